#pragma once
// The files the page loads after the first frame (web/page.js): the build lists them in a
// file of the first package, one absolute path a line. Until one lands it is "on its way":
// the game draws its default for it, plays nothing for it and says nothing about it.

#include <string>
#include <string_view>
#include <vector>

namespace corvella {

class LaterFiles {
public:
    // Reads the listing; the files already there (loaded before the start) are not waited for.
    // A missing listing waits for nothing.
    explicit LaterFiles(const std::string& listing);

    bool Waiting(std::string_view path) const;
    // An asset by name ("Sound/put") under the assets folder, with any of the extensions.
    bool WaitingAsset(std::string_view assetsFolder, std::string_view name,
                      std::initializer_list<std::string_view> extensions) const;
    // Drops the files that have landed since; returns whether any did.
    bool Recheck();
    size_t Count() const { return waiting.size(); }

private:
    std::vector<std::string> waiting; // sorted
};

} // namespace corvella
