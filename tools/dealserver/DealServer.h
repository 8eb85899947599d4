#pragma once
// A small local web server for tests and local play: serves a deal-store folder under a base
// address (GET <base>data2/data1/17 answers with the file's text), answers time probes with
// a "Date" header, and can misbehave on request: latency, an error status, connections
// closed before the body, empty, malformed or oversized bodies, a skewed, fixed, missing or
// garbled Date. Switches can change while it runs. Only regular files inside the folder are
// served; any path that leaves it is refused.
// With a site folder it also serves a web page from "/" (the browser build: its page, program
// and data), so the page, the deal store and the time probe share one origin.
// With an ads folder it serves the native-ad feed and its pictures under "/ads/" (feed.json,
// tea_icon.png ...; the query, such as the game's "?unit=...", does not choose the file), with
// misbehaviour of their own: latency, an error status, a dropped connection, an empty,
// malformed or oversized feed or picture, and pictures failing while the feed is fine. The
// ads folder keeps to the store's rule: regular files inside it only, no link leads out.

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

// How one kind of request (deal downloads, time probes or ad files) is answered.
struct AnswerSwitches {
    int LatencyMs = 0; // wait before answering
    int Status = 0;    // 0: answer normally; otherwise this status with a short body
    bool Drop = false; // send the status line and headers, then close before the body
};

struct DealServerSwitches {
    AnswerSwitches Deals;
    AnswerSwitches Time;
    AnswerSwitches Ads;               // the ad feed and its pictures
    BodyMode Body = BodyMode::Normal; // deal bodies
    // Ad feed and picture bodies. Each keeps its file's Content-Type, so a client meets the
    // fault in the bytes: Malformed is an HTML page (not JSON, not a PNG or JPEG); Oversized
    // is the file's own bytes padded far past 1 MiB (a feed stays valid JSON).
    BodyMode AdBody = BodyMode::Normal;
    int AdImagesStatus = 0;           // non-zero: every ad file but a .json feed answers with this status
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
    std::string AdsRoot;  // empty: "/ads/" answers 404; else this folder is served there
    DealServerSwitches Switches;
};

struct ServedRequest {
    std::string Path; // as requested, with the query
    int Status = 0;   // as answered; -1: dropped before the body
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
    std::string AdsUrl() const; // "http://127.0.0.1:PORT/ads/"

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
    // The Content-Type an ad file is sent with: JSON, PNG or JPEG by its extension (any case),
    // else "application/octet-stream".
    static std::string AdContentTypeOf(const std::string& path);
    // The body mode a switch names ("normal", "empty", "malformed", "oversized"), or nothing.
    static std::optional<BodyMode> BodyModeNamed(const std::string& name);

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
