#pragma once
// The one way records reach the preferences store: document (XmlHelper), UTF-8, bzip2 and
// Base64 (GZipHelper), written under a key and flushed. Uses Storage::Current().Store; with no store
// nothing is written and every key reads as missing.

#include "persist/Storage.h"
#include "persist/XmlHelper.h"

#include <optional>
#include <string>
#include <string_view>

namespace corvella {

// Holds back the flush of every record saved while it lives, so that they reach the store
// together, in one transaction where the store has them: a crash keeps all of them or none.
class SaveBatch {
public:
    SaveBatch();
    ~SaveBatch(); // flushes, if Commit was not called
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;
    // Flushes what the batch holds; false when there is no store or it was not made durable.
    bool Commit();

private:
    bool open = true;
};

class SaveDataHelper {
public:
    // Writes the record under `key` and flushes (inside a SaveBatch, the batch flushes). False
    // when there is no store or the flush failed (the store logs why).
    template <XmlRecord R>
    static bool SaveData(const std::string& key, const R& record) {
        return WriteDocument(key, XmlHelper::SerializeObjectToString(record, Storage::LocalOffsetMinutes()));
    }
    // A plain string record (root element "string"), as the daily deal cache uses.
    static bool SaveData(const std::string& key, std::string_view text);

    // The stored record, or none: none for a missing key, and none (after one error line
    // naming the key and what failed) for a value that does not read back as an R.
    template <XmlRecord R>
    static std::optional<R> Get(const std::string& key) {
        std::optional<std::string> document = ReadDocument(key);
        if (!document) return std::nullopt;
        ReadResult<R> record = XmlHelper::DeserializeStringToObject<R>(*document, Storage::LocalOffsetMinutes());
        if (!record) {
            ReportFailure(key, record.Error);
            return std::nullopt;
        }
        return std::move(record.Value);
    }
    static std::optional<std::string> GetString(const std::string& key);

    static bool ContainKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // The layers under the document, for the templates above.
    static bool WriteDocument(const std::string& key, std::string_view document);
    // The document stored under `key`; none when missing or when a layer fails (logged).
    static std::optional<std::string> ReadDocument(const std::string& key);
    static void ReportFailure(const std::string& key, const std::string& error);
};

} // namespace corvella
