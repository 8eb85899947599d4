/*
 * Keeps key and value texts in a map in place of real storage and leaves the map and its counters
 * public, so a test can look at both what was stored and how often.
 */
#pragma once
// A store in memory that counts its writes and flushes, for the window's memory.

#include "engine/Prefs.h"

#include <map>
#include <optional>
#include <string>

namespace corvella {

class CountingPrefs final : public Prefs {
public:
    bool Exists(const std::string& key) const override { return values.count(key) != 0; }
    std::optional<std::string> Read(const std::string& key) const override {
        auto found = values.find(key);
        return found == values.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    void Write(const std::string& key, const std::string& value) override {
        values[key] = value;
        // Rewriting an unchanged value counts too, while deletions are not counted.
        ++writes;
    }
    void Delete(const std::string& key) override { values.erase(key); }
    void DeleteAll() override { values.clear(); }
    bool Flush() override {
        ++flushes;
        // Nothing is buffered here, so a flush has no way to fail.
        return true;
    }

    std::map<std::string, std::string> values;
    int writes = 0;
    int flushes = 0;
};

} // namespace corvella
