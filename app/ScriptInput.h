#pragma once
// A script's input (a file, or standard input when it is a pipe or a terminal) read from
// its descriptor. A read waits for the next bytes or for a stop signal, whichever comes
// first; after a stop signal the stream ends, so a run waiting for its next command
// notices the signal at once.

#include <array>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>

namespace corvella {

class ScriptInputBuffer final : public std::streambuf {
public:
    // Reads fd, closing it at the end when owned.
    ScriptInputBuffer(int fd, bool owned);
    ~ScriptInputBuffer() override;
    ScriptInputBuffer(const ScriptInputBuffer&) = delete;
    ScriptInputBuffer& operator=(const ScriptInputBuffer&) = delete;

protected:
    int_type underflow() override;

private:
    // Waits until fd has bytes (or its end); false when a stop signal came first.
    bool WaitForInput() const;

    int fd;
    bool owned;
    std::array<char, 4096> buffer{};
};

// The script named by --script: "-" is standard input. Null (with the reason in error)
// when it cannot be read.
struct ScriptInput {
    std::unique_ptr<ScriptInputBuffer> Buffer;
    std::unique_ptr<std::istream> Stream;
};
ScriptInput OpenScriptInput(const std::string& name, std::string& error);

} // namespace corvella
