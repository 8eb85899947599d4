#pragma once
// The platform log: error, warning and information lines. Lines go to standard error and
// to any capture that is listening (tests, the automation `state` answer).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace corvella {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel Level = LogLevel::Info;
    std::string Text;
};

class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Standard error is on by default; tests that capture lines may turn it off.
    static void SetEcho(bool echo);
    static const char* LevelName(LogLevel level);
};

// Collects every line written while it lives (captures nest; each sees all lines).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines; }
    std::vector<LogLine> Take(); // returns the lines so far and forgets them
    bool Contains(std::string_view fragment) const;

private:
    friend class Log;
    std::vector<LogLine> lines;
};

} // namespace corvella
