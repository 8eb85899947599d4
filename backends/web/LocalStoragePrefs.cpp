/*
 * Stores preferences in the page's localStorage, with a map in memory for values the browser
 * refuses. A write tries the browser first and falls back to the map; reads look in the map first,
 * and Flush offers its contents to the browser again. An entry in the map therefore means that
 * storage lacks the newest value for that key, and an empty map is what makes the store durable.
 */
#include "backends/web/WebServices.h"

#include "base/Log.h"

#include <emscripten.h>

#include <cstdlib>
#include <iterator>
#include <map>

// Strings cross as UTF-8; the JavaScript side allocates returned strings with malloc and the
// C++ side frees them. Storage calls can throw (storage switched off, quota): each is caught
// and reported as a failure.
EM_JS(char*, corvella_storage_read, (const char* key), {
    try {
        var value = window.localStorage.getItem(UTF8ToString(key));
        // A null pointer means no such key, while an empty value comes back as a buffer holding
        // just the closing zero, so the two stay distinct.
        if (value === null) return 0;
        var size = lengthBytesUTF8(value) + 1;
        var text = _malloc(size);
        stringToUTF8(value, text, size);
        return text;
    } catch (e) {
        // A read that throws looks the same to the caller as a missing key.
        return 0;
    }
});

EM_JS(int, corvella_storage_write, (const char* key, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(int, corvella_storage_remove, (const char* key), {
    try {
        window.localStorage.removeItem(UTF8ToString(key));
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(int, corvella_storage_remove_prefixed, (const char* prefix), {
    try {
        var start = UTF8ToString(prefix);
        // Names are gathered before any is removed, because removing an item during the walk may
        // shift the indices and make it skip keys.
        var doomed = [];
        for (var i = 0; i < window.localStorage.length; i++) {
            var name = window.localStorage.key(i);
            if (name !== null && name.indexOf(start) === 0) doomed.push(name);
        }
        doomed.forEach(function(name) { window.localStorage.removeItem(name); });
        return 1;
    } catch (e) {
        return 0;
    }
});

namespace corvella {

namespace {

class LocalStoragePrefs final : public Prefs {
public:
    explicit LocalStoragePrefs(std::string keyPrefix) : prefix(std::move(keyPrefix)) {}

    bool Exists(const std::string& key) const override { return Read(key).has_value(); }

    std::optional<std::string> Read(const std::string& key) const override {
        // The map goes first because storage may still hold an older value for this key.
        if (auto kept = unsaved.find(key); kept != unsaved.end()) return kept->second;
        char* text = corvella_storage_read((prefix + key).c_str());
        if (!text) return std::nullopt;
        std::string value(text);
        std::free(text);
        return value;
    }

    void Write(const std::string& key, const std::string& value) override {
        if (corvella_storage_write((prefix + key).c_str(), value.c_str())) {
            // An older refused value must go now, or the next Flush would write it over the newer
            // one.
            unsaved.erase(key);
            return;
        }
        // Kept in memory so this run reads what it wrote; Flush then reports the loss.
        if (unsaved.empty()) Log::Error("the browser refused to store '" + key + "' (storage full or switched off)");
        // The error above is logged only while the map is empty, so a run of refused writes gives
        // one line, not one per key.
        unsaved[key] = value;
    }

    void Delete(const std::string& key) override {
        // Without this, Read would still find the refused value and Flush could bring the deleted
        // key back.
        unsaved.erase(key);
        if (!corvella_storage_remove((prefix + key).c_str())) Log::Error("the browser refused to delete '" + key + "'");
    }

    void DeleteAll() override {
        unsaved.clear();
        if (!corvella_storage_remove_prefixed(prefix.c_str()))
            Log::Error("the browser refused to clear the saved data");
    }

    bool Flush() override {
        // Space may have come free since: the refused values get another try.
        for (auto it = unsaved.begin(); it != unsaved.end();) {
            // Either branch yields the next entry: erase returns the one after the removed
            // element, and a value refused again stays for a later try.
            it = corvella_storage_write((prefix + it->first).c_str(), it->second.c_str()) ? unsaved.erase(it)
                                                                                          : std::next(it);
        }
        if (unsaved.empty()) return true;
        Log::Error(std::to_string(unsaved.size()) + " saved values could not be stored in the browser");
        return false;
    }

    bool Durable() const override { return unsaved.empty(); }

private:
    std::string prefix;
    std::map<std::string, std::string> unsaved; // written, but refused by the browser
};

} // namespace

std::unique_ptr<Prefs> MakeLocalStoragePrefs(const std::string& prefix) {
    return std::make_unique<LocalStoragePrefs>(prefix);
}

} // namespace corvella
