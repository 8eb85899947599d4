#include "app/StopSignals.h"

#include "app/Application.h"
#include "base/Log.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace corvella {

namespace {

constexpr std::array<int, 3> StopSignals = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t caught = 0;
int pipeEnds[2] = {-1, -1};

// Async-signal-safe: one flag and one write to a non-blocking pipe. Only the first signal
// is kept; the pipe stays readable once written, so a full pipe loses nothing.
extern "C" void NoteStopSignal(int signal) {
    const int savedErrno = errno;
    if (caught == 0) caught = signal;
    const char byte = 1;
    [[maybe_unused]] ssize_t written = write(pipeEnds[1], &byte, 1);
    errno = savedErrno;
}

bool MakeSignalPipe() {
    if (pipe(pipeEnds) != 0) return false;
    for (int end : pipeEnds) {
        if (fcntl(end, F_SETFD, FD_CLOEXEC) != 0) return false;
        if (fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK) != 0) return false;
    }
    return true;
}

std::string SignalName(int signal) {
    switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "signal " + std::to_string(signal);
    }
}

} // namespace

bool CatchStopSignals() {
    if (pipeEnds[0] >= 0) return true;
    if (!MakeSignalPipe()) return false;
    struct sigaction action {};
    action.sa_handler = NoteStopSignal;
    // One handler at a time: a second stop signal waits until the first is noted.
    sigemptyset(&action.sa_mask);
    for (int signal : StopSignals) sigaddset(&action.sa_mask, signal);
    // Other blocking calls (the store's file writes) carry on as if nothing happened; the
    // loops and the script read notice the signal themselves.
    action.sa_flags = SA_RESTART;
    for (int signal : StopSignals) {
        if (sigaction(signal, &action, nullptr) != 0) return false;
    }
    return true;
}

int StopSignal() { return caught; }

int StopSignalFd() { return pipeEnds[0]; }

int QuitForStopSignal(Application& app) {
    const int signal = StopSignal();
    Log::Info(SignalName(signal) + ": saving the game and ending, as a quit does");
    app.Quit();
    return 128 + signal;
}

} // namespace corvella
