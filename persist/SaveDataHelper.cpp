/*
 * Moves documents between memory and the preferences store: a write compresses the text, stores it
 * under its key and flushes, and a read runs those layers backwards. A layer that fails is logged
 * and gives none, so to the caller a damaged value looks like a missing one. Open batches are
 * counted in the run's context, and while any is open a write leaves the flush to Commit.
 */
#include "persist/SaveDataHelper.h"

#include "base/Log.h"
#include "engine/Prefs.h"
#include "engine/RunContext.h"
#include "persist/GZipHelper.h"

namespace corvella {

namespace {

Prefs* Store() { return Storage::Current().Store; }

// How many batches are open in this run; saves flush only when none is.
struct OpenBatches {
    int Count = 0;
};

// One count for the current context, so a batch must close under the context it was opened in.
int& BatchCount() { return RunContext::Current().Get<OpenBatches>().Count; }

} // namespace

SaveBatch::SaveBatch() { ++BatchCount(); }

SaveBatch::~SaveBatch() {
    // The result is dropped here; a caller that must know whether the flush held calls Commit
    // itself.
    if (open) Commit();
}

bool SaveBatch::Commit() {
    // The flag makes a batch leave the count once, even when the destructor follows Commit. With
    // two nested batches the inner Commit takes 2 to 1 and returns false without flushing; the
    // outer takes 1 to 0 and flushes both.
    if (open) {
        open = false;
        --BatchCount();
    }
    Prefs* store = Store();
    return store != nullptr && BatchCount() == 0 && store->Flush();
}

bool SaveDataHelper::WriteDocument(const std::string& key, std::string_view document) {
    Prefs* store = Store();
    if (store == nullptr) return false;
    store->Write(key, GZipHelper::Compress(XmlHelper::StringToUTF8Bytes(document)));
    // Inside a batch, true means only that the store was given the value; Commit tells whether it
    // was flushed.
    return BatchCount() > 0 || store->Flush();
}

std::optional<std::string> SaveDataHelper::ReadDocument(const std::string& key) {
    const Prefs* store = Store();
    if (store == nullptr) return std::nullopt;
    std::optional<std::string> stored = store->Read(key);
    if (!stored) return std::nullopt;
    ReadResult<std::string> bytes = GZipHelper::Decompress(*stored);
    if (!bytes) {
        ReportFailure(key, bytes.Error);
        return std::nullopt;
    }
    return XmlHelper::UTF8BytesToString(*bytes.Value);
}

void SaveDataHelper::ReportFailure(const std::string& key, const std::string& error) {
    Log::Error("cannot read stored \"" + key + "\": " + error);
}

bool SaveDataHelper::SaveData(const std::string& key, std::string_view text) {
    return WriteDocument(key, XmlHelper::SerializeStringToString(text));
}

std::optional<std::string> SaveDataHelper::GetString(const std::string& key) {
    std::optional<std::string> document = ReadDocument(key);
    if (!document) return std::nullopt;
    ReadResult<std::string> text = XmlHelper::DeserializeStringToString(*document);
    if (!text) {
        ReportFailure(key, text.Error);
        return std::nullopt;
    }
    return std::move(text.Value);
}

bool SaveDataHelper::ContainKey(const std::string& key) {
    const Prefs* store = Store();
    return store != nullptr && store->Exists(key);
}

void SaveDataHelper::DeleteKey(const std::string& key) {
    Prefs* store = Store();
    if (store != nullptr && store->Exists(key)) store->Delete(key);
}

void SaveDataHelper::DeleteAll() {
    if (Prefs* store = Store()) store->DeleteAll();
}

} // namespace corvella
