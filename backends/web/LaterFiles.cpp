/*
 * Keeps a sorted list of the files that have not landed yet and answers lookups by binary search;
 * Recheck shortens it as they appear on disk.
 */
#include "backends/web/LaterFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace corvella {

namespace {

// The error code overload does not throw; a failed check counts as not landed.
bool Landed(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

LaterFiles::LaterFiles(const std::string& listing) {
    std::ifstream file(listing);
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.front() == '/' && !Landed(line)) waiting.push_back(line);
    }
    std::sort(waiting.begin(), waiting.end());
}

bool LaterFiles::Waiting(std::string_view path) const {
    return std::binary_search(waiting.begin(), waiting.end(), path, std::less<>());
}

bool LaterFiles::WaitingAsset(std::string_view assetsFolder, std::string_view name,
                              std::initializer_list<std::string_view> extensions) const {
    if (waiting.empty()) return false;
    std::string path = std::string(assetsFolder) + "/" + std::string(name);
    const size_t stem = path.size();
    for (std::string_view extension : extensions) {
        // Cuts the previous extension off again, so each one is tried on the bare name.
        path.resize(stem);
        path += extension;
        if (Waiting(path)) return true;
    }
    return false;
}

bool LaterFiles::Recheck() {
    const size_t before = waiting.size();
    // erase_if keeps the remaining order, which the binary search depends on.
    std::erase_if(waiting, Landed);
    return waiting.size() != before;
}

} // namespace corvella
