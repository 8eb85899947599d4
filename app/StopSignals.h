#pragma once
// SIGINT, SIGTERM and SIGHUP (the terminal closing) end a desktop run the way the
// platform's quit does: the game saves every record, then the process ends with status
// 128 + the signal's number, as a shell reports a process that signal ended. The handler
// only notes the signal and writes a byte to a pipe; the loops look at the note between
// frames, and a script read waits on the pipe beside its input, so a read that blocks ends
// at once. A second signal while the game saves changes nothing: the save finishes.

namespace corvella {

class Application;

// Installs the handlers; call before SDL starts, and tell SDL to leave the signals alone.
// False (with errno set) when they cannot be installed.
bool CatchStopSignals();
// The first stop signal caught; 0 before any.
int StopSignal();
// The read end of the handler's pipe, readable once a stop signal came; -1 before
// CatchStopSignals.
int StopSignalFd();

// Saves and ends the game as its quit does, logging the signal; returns the exit status.
int QuitForStopSignal(Application& app);

} // namespace corvella
