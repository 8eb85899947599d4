#pragma once
// A small local web server for tests and local play: serves a deal-store folder under a base
// address (GET <base>data2/data1/17 answers with the file's text), answers time probes with
// a "Date" header, and can misbehave on request: latency, an error status, connections
// closed before the body, empty, malformed or oversized bodies, a skewed, fixed, missing or
// garbled Date. Switches can change while it runs. Only regular files inside the folder are
// served; any path that leaves it is refused.
// With a site folder it also serves a web page from "/" (the browser build: its page, program
// and data), so the page, the deal store and the time probe share one origin.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace corvella {

enum class BodyMode { Normal, Empty, Malformed, Oversized };
enum class DateMode { Normal, Missing, Garbage };

// How one kind of request (deal downloads or time probes) is answered.
struct AnswerSwitches {
    int LatencyMs = 0; // wait before answering
    int Status = 0;    // 0: answer normally; otherwise this status with a short body
    bool Drop = false; // send the status line and headers, then close before the body
};

struct DealServerSwitches {
    AnswerSwitches Deals;
    AnswerSwitches Time;
    BodyMode Body = BodyMode::Normal; // deal bodies
    DateMode Date = DateMode::Normal; // the Date header of every answer
    int64_t DateSkewSeconds = 0;      // added to the clock for the Date header
    std::optional<int64_t> FixedDate; // Unix seconds to report instead of the clock
};

struct DealServerOptions {
    std::string Root;               // the store folder (holds data2/...)
    std::string BasePath = "/";     // path of the store's base address, starting and ending with "/"
    std::string TimePath = "/time"; // the plain time probe
    std::string Host = "127.0.0.1";
    int Port = 0;         // 0: any free port
    bool Control = false; // GET /__control?key=value changes switches (for manual runs)
    std::string Site;     // empty: no page; else this folder is served from "/"
    DealServerSwitches Switches;
};

struct ServedRequest {
    std::string Path; // as requested, with the query
    int Status = 0;
    std::chrono::steady_clock::time_point At;
};

class DealServer {
public:
    explicit DealServer(DealServerOptions options);
    ~DealServer();
    DealServer(const DealServer&) = delete;
    DealServer& operator=(const DealServer&) = delete;

    // Binds and starts serving on a thread; returns once it accepts connections. On failure
    // returns false and says why in `error`.
    bool Start(std::string* error = nullptr);
    void Stop();

    int Port() const { return port; }
    std::string Origin() const;  // "http://127.0.0.1:PORT"
    std::string BaseUrl() const; // the store's base address, ending with "/"
    std::string TimeUrl() const;

    DealServerSwitches Switches() const;
    void SetSwitches(const DealServerSwitches& switches);
    // Requests answered so far, oldest first.
    std::vector<ServedRequest> Requests() const;
    void ClearRequests();

    // "Sun, 01 Mar 2020 23:30:00 GMT" for Unix seconds.
    static std::string HttpDate(int64_t unixSeconds);
    // The file under `root` that `relative` (slash-separated) names, or nothing when the path
    // is not a plain relative path to a regular file inside root.
    static std::optional<std::string> SafeFilePath(const std::string& root, const std::string& relative);
    // The Content-Type a site file is sent with, by its extension ("application/wasm" for
    // ".wasm"); "application/octet-stream" for anything unknown.
    static std::string ContentTypeOf(const std::string& path);

private:
    void Install();
    void Record(const std::string& path, int status);
    std::string DateHeader(const DealServerSwitches& switches) const;
    bool ApplyControl(const std::string& key, const std::string& value);
    void InstallSite();

    DealServerOptions options;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex; // guards switches and requests
    DealServerSwitches switches;
    std::vector<ServedRequest> requests;
};

} // namespace corvella
