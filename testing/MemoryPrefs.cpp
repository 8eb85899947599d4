/*
 * Implements Prefs over one map, so values last as long as the object and each MakeMemoryPrefs
 * call starts empty.
 */
#include "testing/MemoryPrefs.h"
#include "engine/Prefs.h"

#include <map>

namespace corvella {

namespace {

class MemoryPrefs final : public Prefs {
public:
    bool Exists(const std::string& key) const override { return values.count(key) != 0; }

    std::optional<std::string> Read(const std::string& key) const override {
        auto found = values.find(key);
        // Keeps a missing key apart from a stored empty string, which comes back as a value.
        if (found == values.end()) {
            return std::nullopt;
        }
        return found->second;
    }

    void Write(const std::string& key, const std::string& value) override { values[key] = value; }
    // A key that is not there is no error.
    void Delete(const std::string& key) override { values.erase(key); }
    void DeleteAll() override { values.clear(); }
    bool Flush() override { return true; }

private:
    std::map<std::string, std::string> values;
};

} // namespace

std::unique_ptr<Prefs> MakeMemoryPrefs() { return std::make_unique<MemoryPrefs>(); }

} // namespace corvella
