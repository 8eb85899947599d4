#pragma once
// Runs the real program headless under a script, as a driver would: a fresh data folder per
// test, an offline configuration (the time probes and the deal store point at a closed local
// port, so no test reaches the internet), a fixed seed and a fixed UTC start.

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace corvella::testing {

namespace fs = std::filesystem;
using nlohmann::json;

struct ScriptRun {
    int ExitCode = -1;
    std::vector<json> Answers;
    std::string Raw;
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

    // `launcher` runs before the program in the same shell line (limits, traps), ending in "exec".
    ScriptRun Play(const std::vector<std::string>& lines, const std::string& extra = "",
                   const std::string& launcher = "") {
        fs::path script = folder / "script.jsonl";
        std::ofstream out(script);
        for (const auto& line : lines) out << line << '\n';
        out.close();
        // The time probes and the deal store point at a closed local port: no test reaches
        // the internet, whatever the machine's network.
        fs::path offline = folder / "offline.json";
        std::ofstream(offline) << R"({"HttpGetTimeUrl":["http://127.0.0.1:9/"],"DealStoreUrl":"http://127.0.0.1:9/"})";
        std::string config = extra.find("--config") == std::string::npos ? " --config " + offline.string() : "";
        std::string command = launcher + std::string(CORVELLA_BINARY) + " --headless --script " + script.string() +
                              config + " --data-dir " + (folder / "data").string() + " --assets " +
                              CORVELLA_ASSETS_DIR + " --seed 7 --utc 2026-12-23T10:00:00Z " + extra + " 2>" +
                              (folder / "stderr").string();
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
    std::string Stderr() {
        std::ifstream in(folder / "stderr");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path folder;
};

} // namespace corvella::testing
