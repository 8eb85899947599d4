#include "persist/SaveDataHelper.h"

#include "base/Log.h"
#include "engine/Prefs.h"
#include "persist/GZipHelper.h"

namespace corvella {

bool SaveDataHelper::WriteDocument(const std::string& key, std::string_view document) {
    if (Storage::Store == nullptr) return false;
    Storage::Store->Write(key, GZipHelper::Compress(XmlHelper::StringToUTF8Bytes(document)));
    return Storage::Store->Flush();
}

std::optional<std::string> SaveDataHelper::ReadDocument(const std::string& key) {
    if (Storage::Store == nullptr) return std::nullopt;
    std::optional<std::string> stored = Storage::Store->Read(key);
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

bool SaveDataHelper::ContainKey(const std::string& key) { return Storage::Store != nullptr && Storage::Store->Exists(key); }

void SaveDataHelper::DeleteKey(const std::string& key) {
    if (Storage::Store != nullptr && Storage::Store->Exists(key)) Storage::Store->Delete(key);
}

void SaveDataHelper::DeleteAll() {
    if (Storage::Store != nullptr) Storage::Store->DeleteAll();
}

} // namespace corvella
