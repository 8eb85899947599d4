#include "app/ScriptInput.h"

#include "app/StopSignals.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvella {

ScriptInputBuffer::ScriptInputBuffer(int input, bool ownsInput) : fd(input), owned(ownsInput) {}

ScriptInputBuffer::~ScriptInputBuffer() {
    if (owned) close(fd);
}

bool ScriptInputBuffer::WaitForInput() const {
    std::array<pollfd, 2> watched = {pollfd{fd, POLLIN, 0}, pollfd{StopSignalFd(), POLLIN, 0}};
    const nfds_t count = watched[1].fd >= 0 ? 2 : 1;
    for (;;) {
        if (StopSignal() != 0) return false;
        if (poll(watched.data(), count, -1) < 0) {
            if (errno == EINTR) continue;
            return true; // the read that follows reports the trouble as the end
        }
        if (count == 2 && watched[1].revents != 0) return false;
        if (watched[0].revents != 0) return true; // bytes, the end, or an error the read reports
    }
}

ScriptInputBuffer::int_type ScriptInputBuffer::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (!WaitForInput()) return traits_type::eof();
    ssize_t got = 0;
    do {
        got = read(fd, buffer.data(), buffer.size());
    } while (got < 0 && errno == EINTR);
    if (got <= 0) return traits_type::eof();
    setg(buffer.data(), buffer.data(), buffer.data() + got);
    return traits_type::to_int_type(*gptr());
}

ScriptInput OpenScriptInput(const std::string& name, std::string& error) {
    ScriptInput input;
    if (name == "-") {
        input.Buffer = std::make_unique<ScriptInputBuffer>(STDIN_FILENO, false);
    } else {
        // Not blocking in open: a named pipe would wait there for its writer, deaf to a stop
        // signal; the reads then wait in poll instead.
        const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            error = "cannot read script " + name + ": " + std::strerror(errno);
            return input;
        }
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        // A folder opens, and would read as an empty script.
        struct stat status {};
        if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
            close(fd);
            error = "cannot read script " + name + ": it is a folder";
            return input;
        }
        input.Buffer = std::make_unique<ScriptInputBuffer>(fd, true);
    }
    input.Stream = std::make_unique<std::istream>(input.Buffer.get());
    return input;
}

} // namespace corvella
