#pragma once
// The preferences store: string key to string value. Writes are visible to reads at once;
// Flush makes everything written so far durable (a crash after Flush loses nothing).

#include <memory>
#include <optional>
#include <string>

namespace corvella {

class Prefs {
public:
    virtual ~Prefs() = default;
    virtual bool Exists(const std::string& key) const = 0;
    // Empty when the key is absent.
    virtual std::optional<std::string> Read(const std::string& key) const = 0;
    virtual void Write(const std::string& key, const std::string& value) = 0;
    virtual void Delete(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    // Returns false (and logs why) when the data could not be made durable. What was not
    // made durable is kept and tried again at the next Flush.
    virtual bool Flush() = 0;

    // False while what is written is not reaching durable storage: the store could not be
    // opened or written at the last try. The player is told once.
    virtual bool Durable() const { return true; }
    // Where the store found at start was kept when it could not be read and a fresh one was
    // made in its place; empty when that did not happen.
    virtual std::string SetAsidePath() const { return {}; }
};

} // namespace corvella
