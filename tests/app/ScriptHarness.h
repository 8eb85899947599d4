#pragma once
// Runs the real program headless under a script, as a driver would (the whole script at
// once, or line by line on a pipe): a fresh data folder per test, an offline configuration
// (the time probes and the deal store point at a closed local port, so no test reaches the
// internet), a fixed seed and a fixed UTC start.

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvella::testing {

namespace fs = std::filesystem;
using nlohmann::json;

struct ScriptRun {
    int ExitCode = -1;
    std::vector<json> Answers;
    std::string Raw;
};

// The program with its script on a pipe: commands go in one at a time, answers are read
// as they come, and the test may signal the process. Each wait gives up after a minute, so a
// program that hangs fails the test instead of stalling it; the process is killed if the
// test ends before it does.
class LiveScriptRun {
public:
    static constexpr int GiveUpMs = 60'000;

    LiveScriptRun(const std::vector<std::string>& arguments, const fs::path& stderrFile) {
        std::signal(SIGPIPE, SIG_IGN); // a write to a program that ended fails instead
        int input[2];
        int output[2];
        if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        std::vector<char*> argv;
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        close(output[1]);
        toProgram = input[1];
        fromProgram = output[0];
    }
    ~LiveScriptRun() {
        if (pid > 0 && !reaped) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (toProgram >= 0) close(toProgram);
        if (fromProgram >= 0) close(fromProgram);
    }
    LiveScriptRun(const LiveScriptRun&) = delete;
    LiveScriptRun& operator=(const LiveScriptRun&) = delete;

    bool Running() const { return pid > 0 && !reaped; }

    void Send(const std::string& line) {
        std::string text = line + "\n";
        for (size_t at = 0; at < text.size();) {
            ssize_t n = write(toProgram, text.data() + at, text.size() - at);
            if (n <= 0) return;
            at += static_cast<size_t>(n);
        }
    }
    // The next answer line; a discarded value when the program's output ended first.
    json Answer() {
        for (;;) {
            size_t end = pending.find('\n');
            if (end != std::string::npos) {
                std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                return json::parse(line, nullptr, false);
            }
            if (!ReadMore()) return json(json::value_t::discarded);
        }
    }
    json Command(const std::string& line) {
        Send(line);
        return Answer();
    }
    // Waits until the program has taken from the pipe everything written to it, so the last
    // command is being carried out.
    bool WaitUntilRead() const {
        for (int waited = 0; waited < GiveUpMs; ++waited) {
            int unread = 0;
            if (ioctl(toProgram, FIONREAD, &unread) != 0) return false;
            if (unread == 0) return true;
            usleep(1000);
        }
        return false;
    }
    // Waits until the file exists (the program got far enough to make it).
    static bool WaitForFile(const fs::path& file) {
        for (int waited = 0; waited < GiveUpMs; waited += 5) {
            std::error_code error;
            if (fs::exists(file, error)) return true;
            usleep(5000);
        }
        return false;
    }
    void Signal(int signal) const { kill(pid, signal); }
    // The exit status; -1 when a signal ended the process (or it had to be killed).
    int Wait() {
        if (!Running()) return -1;
        for (int waited = 0; waited < GiveUpMs; ++waited) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                reaped = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            usleep(1000);
        }
        return -1;
    }

private:
    bool ReadMore() {
        pollfd ready{fromProgram, POLLIN, 0};
        if (poll(&ready, 1, GiveUpMs) <= 0) return false;
        char buffer[4096];
        ssize_t n = read(fromProgram, buffer, sizeof buffer);
        if (n <= 0) return false;
        pending.append(buffer, static_cast<size_t>(n));
        return true;
    }

    pid_t pid = -1;
    bool reaped = false;
    int toProgram = -1;
    int fromProgram = -1;
    std::string pending;
};

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("corvella-script-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The program, the script, the data folder, the assets, the seed and the clock, offline
    // unless the caller gives its own --config.
    std::vector<std::string> Arguments(const std::string& script, bool offlineConfig = true) {
        std::vector<std::string> arguments = {CORVELLA_BINARY, "--headless", "--script", script};
        if (offlineConfig) {
            // The time probes and the deal store point at a closed local port: no test reaches
            // the internet, whatever the machine's network.
            fs::path offline = folder / "offline.json";
            std::ofstream(offline)
                << R"({"HttpGetTimeUrl":["http://127.0.0.1:9/"],"DealStoreUrl":"http://127.0.0.1:9/"})";
            arguments.insert(arguments.end(), {"--config", offline.string()});
        }
        arguments.insert(arguments.end(), {"--data-dir", (folder / "data").string(), "--assets", CORVELLA_ASSETS_DIR,
                                           "--seed", "7", "--utc", "2026-12-23T10:00:00Z"});
        return arguments;
    }

    // `launcher` runs before the program in the same shell line (limits, traps), ending in "exec".
    ScriptRun Play(const std::vector<std::string>& lines, const std::string& extra = "",
                   const std::string& launcher = "") {
        fs::path script = folder / "script.jsonl";
        std::ofstream out(script);
        for (const auto& line : lines) out << line << '\n';
        out.close();
        std::string command = launcher;
        for (const std::string& argument : Arguments(script.string(), extra.find("--config") == std::string::npos))
            command += argument + " ";
        command += extra + " 2>" + (folder / "stderr").string();
        ScriptRun run;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return run;
        std::array<char, 4096> buffer{};
        while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) run.Raw.append(buffer.data(), n);
        int status = pclose(pipe);
        run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        size_t start = 0;
        while (start < run.Raw.size()) {
            size_t end = run.Raw.find('\n', start);
            if (end == std::string::npos) end = run.Raw.size();
            run.Answers.push_back(json::parse(run.Raw.substr(start, end - start), nullptr, false));
            start = end + 1;
        }
        return run;
    }
    // The program reading its script from a pipe, as a driver runs it; standard error goes to
    // the file Stderr() reads. `windowed` leaves --headless out (SDL's dummy driver gives the
    // window).
    std::unique_ptr<LiveScriptRun> Start(bool windowed = false) {
        std::vector<std::string> arguments = Arguments("-");
        if (windowed) arguments.erase(arguments.begin() + 1);
        return std::make_unique<LiveScriptRun>(arguments, folder / "stderr");
    }
    std::string Stderr() {
        std::ifstream in(folder / "stderr");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path folder;
};

} // namespace corvella::testing
