/*
 * Sends each line to standard error while echo is on, and stores a separate copy in every live
 * LogCapture. Captures add themselves to a shared list when constructed and leave it when
 * destroyed, so Write needs no knowledge of who listens.
 */
#include "base/Log.h"

#include <algorithm>
#include <cstdio>

namespace corvella {

namespace {
bool echoLines = true;
std::vector<LogCapture*>& Captures() {
    // Made on first use, so a capture may be constructed during static initialisation.
    static std::vector<LogCapture*> captures;
    return captures;
}
} // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::SetEcho(bool echo) { echoLines = echo; }

void Log::Write(LogLevel level, std::string_view text) {
    if (echoLines) {
        // The view need not end in a null character, so its length is passed explicitly.
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
    }
    for (LogCapture* capture : Captures()) {
        capture->lines.push_back({level, std::string(text)});
    }
}

LogCapture::LogCapture() { Captures().push_back(this); }

LogCapture::~LogCapture() {
    auto& captures = Captures();
    // Removal is by address, so captures may end in any order.
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

std::vector<LogLine> LogCapture::Take() {
    std::vector<LogLine> taken;
    taken.swap(lines);
    return taken;
}

bool LogCapture::Contains(std::string_view fragment) const {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const LogLine& line) { return line.Text.find(fragment) != std::string::npos; });
}

} // namespace corvella
