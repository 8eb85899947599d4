#include "dealserver/DealServer.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace corvella {

namespace {

constexpr const char* MalformedBody = "<html><body><h1>Service temporarily unavailable</h1></body></html>";

// What the request log records of a request: the path with its query as sent.
std::string TargetOf(const httplib::Request& req) { return req.target.empty() ? req.path : req.target; }

std::string OversizedBody() {
    std::string body;
    while (body.size() < 20 * 1024) body += "1|Heart_";
    return body;
}

// The file's own bytes, padded far past what a client takes (1 MiB for a picture, less for a
// feed): a feed padded with spaces stays valid JSON and a picture keeps its first bytes, so
// only the size is wrong.
std::string PaddedPastLimits(std::string bytes, char padding) {
    constexpr size_t size = 4 * 1024 * 1024;
    if (bytes.size() < size) bytes.append(size - bytes.size(), padding);
    return bytes;
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool ParseInt(const std::string& text, int64_t& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0') return false;
    value = parsed;
    return true;
}

// Answers the ad file `relative` names inside `root` as the switches say. A file's type comes
// from the requested name; everything but a .json feed counts as a picture.
void FillAd(const std::string& root, const std::string& relative, const DealServerSwitches& now,
            httplib::Response& res) {
    std::string type = DealServer::AdContentTypeOf(relative);
    bool feed = type == "application/json";
    if (!feed && now.AdImagesStatus != 0) {
        res.status = now.AdImagesStatus;
        res.set_content("error " + std::to_string(now.AdImagesStatus), "text/plain");
        return;
    }
    std::optional<std::string> file = DealServer::SafeFilePath(root, relative);
    std::optional<std::string> bytes = file ? ReadFile(*file) : std::nullopt;
    if (!bytes) {
        res.status = 404;
        res.set_content("not found", "text/plain");
        return;
    }
    switch (now.AdBody) {
    case BodyMode::Normal: break;
    case BodyMode::Empty: bytes->clear(); break;
    case BodyMode::Malformed: *bytes = MalformedBody; break;
    case BodyMode::Oversized: *bytes = PaddedPastLimits(std::move(*bytes), feed ? ' ' : '\0'); break;
    }
    res.set_content(*bytes, type.c_str());
}

} // namespace

DealServer::DealServer(DealServerOptions serverOptions)
    : options(std::move(serverOptions)), switches(options.Switches) {
    if (options.BasePath.empty() || options.BasePath.front() != '/') options.BasePath = "/" + options.BasePath;
    if (options.BasePath.back() != '/') options.BasePath += '/';
}

DealServer::~DealServer() { Stop(); }

std::string DealServer::HttpDate(int64_t unixSeconds) {
    static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[utc.tm_wday], utc.tm_mday,
                  months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

std::optional<std::string> DealServer::SafeFilePath(const std::string& root, const std::string& relative) {
    namespace fs = std::filesystem;
    if (relative.empty() || relative.size() > 512) return std::nullopt;
    fs::path path = root;
    size_t start = 0;
    for (;;) {
        size_t slash = relative.find('/', start);
        std::string part = relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == ".." ||
            part.find_first_of(std::string("\\:\0", 3)) != std::string::npos) {
            return std::nullopt;
        }
        path /= part;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    std::error_code error;
    fs::path canonicalRoot = fs::canonical(root, error);
    if (error) return std::nullopt;
    fs::path canonicalFile = fs::canonical(path, error);
    if (error || !fs::is_regular_file(canonicalFile, error)) return std::nullopt;
    // A link inside the folder may still point outside it.
    std::string rootText = canonicalRoot.string() + "/";
    if (canonicalFile.string().compare(0, rootText.size(), rootText) != 0) return std::nullopt;
    return canonicalFile.string();
}

std::string DealServer::DateHeader(const DealServerSwitches& s) const {
    if (s.Date == DateMode::Garbage) return "yesterday, around noon";
    int64_t now = s.FixedDate ? *s.FixedDate : static_cast<int64_t>(std::time(nullptr));
    return HttpDate(now + s.DateSkewSeconds);
}

void DealServer::Record(const std::string& path, int status) {
    std::lock_guard<std::mutex> lock(mutex);
    requests.push_back({path, status, std::chrono::steady_clock::now()});
}

DealServerSwitches DealServer::Switches() const {
    std::lock_guard<std::mutex> lock(mutex);
    return switches;
}

void DealServer::SetSwitches(const DealServerSwitches& newSwitches) {
    std::lock_guard<std::mutex> lock(mutex);
    switches = newSwitches;
}

std::vector<ServedRequest> DealServer::Requests() const {
    std::lock_guard<std::mutex> lock(mutex);
    return requests;
}

void DealServer::ClearRequests() {
    std::lock_guard<std::mutex> lock(mutex);
    requests.clear();
}

std::string DealServer::Origin() const { return "http://" + options.Host + ":" + std::to_string(port); }
std::string DealServer::BaseUrl() const { return Origin() + options.BasePath; }
std::string DealServer::TimeUrl() const { return Origin() + options.TimePath; }
std::string DealServer::AdsUrl() const { return Origin() + "/ads/"; }

std::optional<BodyMode> DealServer::BodyModeNamed(const std::string& name) {
    if (name == "normal") return BodyMode::Normal;
    if (name == "empty") return BodyMode::Empty;
    if (name == "malformed") return BodyMode::Malformed;
    if (name == "oversized") return BodyMode::Oversized;
    return std::nullopt;
}

bool DealServer::ApplyControl(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex);
    int64_t number = 0;
    bool isNumber = ParseInt(value, number);
    std::optional<BodyMode> body = BodyModeNamed(value);
    // The unprefixed latency, status and drop set every kind of answer.
    AnswerSwitches& deals = switches.Deals;
    AnswerSwitches& probes = switches.Time;
    AnswerSwitches& ads = switches.Ads;
    if (key == "latency" && isNumber) deals.LatencyMs = probes.LatencyMs = ads.LatencyMs = static_cast<int>(number);
    else if (key == "deal-latency" && isNumber) deals.LatencyMs = static_cast<int>(number);
    else if (key == "time-latency" && isNumber) probes.LatencyMs = static_cast<int>(number);
    else if (key == "ad-latency" && isNumber) ads.LatencyMs = static_cast<int>(number);
    else if (key == "status" && isNumber) deals.Status = probes.Status = ads.Status = static_cast<int>(number);
    else if (key == "deal-status" && isNumber) deals.Status = static_cast<int>(number);
    else if (key == "time-status" && isNumber) probes.Status = static_cast<int>(number);
    else if (key == "ad-status" && isNumber) ads.Status = static_cast<int>(number);
    else if (key == "drop" && isNumber) deals.Drop = probes.Drop = ads.Drop = number != 0;
    else if (key == "deal-drop" && isNumber) deals.Drop = number != 0;
    else if (key == "time-drop" && isNumber) probes.Drop = number != 0;
    else if (key == "ad-drop" && isNumber) ads.Drop = number != 0;
    else if (key == "ad-image-status" && isNumber) switches.AdImagesStatus = static_cast<int>(number);
    else if (key == "skew" && isNumber) switches.DateSkewSeconds = number;
    else if (key == "fixed" && isNumber) switches.FixedDate = number;
    else if (key == "fixed" && value == "none") switches.FixedDate.reset();
    else if (key == "body" && body) switches.Body = *body;
    else if (key == "ad-body" && body) switches.AdBody = *body;
    else if (key == "date" && value == "normal") switches.Date = DateMode::Normal;
    else if (key == "date" && value == "missing") switches.Date = DateMode::Missing;
    else if (key == "date" && value == "garbage") switches.Date = DateMode::Garbage;
    else return false;
    return true;
}

void DealServer::Install() {
    // Waits, stamps the Date and then either misbehaves as switched or lets `fill` answer.
    auto answer = [this](AnswerSwitches DealServerSwitches::*kind, const httplib::Request& req, httplib::Response& res,
                         const auto& fill) {
        DealServerSwitches now = Switches();
        const AnswerSwitches& a = now.*kind;
        if (a.LatencyMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(a.LatencyMs));
        if (now.Date != DateMode::Missing) res.set_header("Date", DateHeader(now));
        std::string target = TargetOf(req);
        if (a.Drop) {
            // The client gets the status line and headers of a 64-byte answer, then the
            // connection closes.
            res.set_content_provider(64, "text/plain", [](size_t, size_t, httplib::DataSink&) { return false; });
            Record(target, -1);
            return;
        }
        if (a.Status != 0) {
            res.status = a.Status;
            res.set_content("error " + std::to_string(a.Status), "text/plain");
        } else {
            fill(now, res);
        }
        // The library makes an unset status 200 only after the handler returns.
        if (res.status == -1) res.status = 200;
        Record(target, res.status);
    };

    server->Get(options.TimePath, [answer](const httplib::Request& req, httplib::Response& res) {
        answer(&DealServerSwitches::Time, req, res,
               [](const DealServerSwitches&, httplib::Response& r) { r.set_content("ok", "text/plain"); });
    });
    if (options.Control) {
        server->Get("/__control", [this](const httplib::Request& req, httplib::Response& res) {
            std::string refused;
            for (const auto& [key, value] : req.params) {
                if (!ApplyControl(key, value)) refused += (refused.empty() ? "" : ", ") + key + "=" + value;
            }
            res.status = refused.empty() ? 200 : 400;
            res.set_content(refused.empty() ? "ok" : "not understood: " + refused, "text/plain");
        });
    }
    // Before the store: a store at "/" would take these paths too.
    server->Get("/ads/(.*)", [this, answer](const httplib::Request& req, httplib::Response& res) {
        if (options.AdsRoot.empty()) {
            res.status = 404; // the error handler below answers and records it
            return;
        }
        std::string relative = req.matches.size() > 1 ? std::string(req.matches[1]) : std::string();
        answer(&DealServerSwitches::Ads, req, res,
               [&](const DealServerSwitches& now, httplib::Response& r) { FillAd(options.AdsRoot, relative, now, r); });
    });
    std::string base;
    for (char c : options.BasePath) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) base += '\\';
        base += c;
    }
    server->Get(base + "(.+)", [this, answer](const httplib::Request& req, httplib::Response& res) {
        std::string relative = req.matches.size() > 1 ? std::string(req.matches[1]) : std::string();
        answer(&DealServerSwitches::Deals, req, res, [&](const DealServerSwitches& now, httplib::Response& r) {
            std::optional<std::string> file = SafeFilePath(options.Root, relative);
            std::optional<std::string> text = file ? ReadFile(*file) : std::nullopt;
            if (!text) {
                r.status = 404;
                r.set_content("not found", "text/plain");
                return;
            }
            switch (now.Body) {
            case BodyMode::Normal: r.set_content(*text, "text/plain"); break;
            case BodyMode::Empty: r.set_content("", "text/plain"); break;
            case BodyMode::Malformed: r.set_content(MalformedBody, "text/html"); break;
            case BodyMode::Oversized: r.set_content(OversizedBody(), "text/plain"); break;
            }
        });
    });
    if (!options.Site.empty()) InstallSite();
    // Anything else: not found, still with a Date (a time probe may read any answer).
    server->set_error_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (!res.body.empty()) return; // answered (and recorded) by a route above
        DealServerSwitches now = Switches();
        if (now.Date != DateMode::Missing && !res.has_header("Date")) res.set_header("Date", DateHeader(now));
        res.set_content("not found", "text/plain");
        Record(TargetOf(req), res.status);
    });
}

std::string DealServer::ContentTypeOf(const std::string& path) {
    static const std::pair<const char*, const char*> types[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "application/javascript"},
        {".wasm", "application/wasm"},
        {".data", "application/octet-stream"},
        {".json", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".ico", "image/x-icon"},
        {".css", "text/css"},
        {".txt", "text/plain; charset=utf-8"},
    };
    for (const auto& [extension, type] : types) {
        if (path.ends_with(extension)) return type;
    }
    return "application/octet-stream";
}

std::string DealServer::AdContentTypeOf(const std::string& path) {
    std::string name = path;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    static const std::pair<const char*, const char*> types[] = {
        {".json", "application/json"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
    };
    for (const auto& [extension, type] : types) {
        if (name.ends_with(extension)) return type;
    }
    return "application/octet-stream";
}

void DealServer::InstallSite() {
    // Registered after the store and the time probe, so those keep their paths.
    server->Get("/(.*)", [this](const httplib::Request& req, httplib::Response& res) {
        std::string relative = req.matches.size() > 1 ? std::string(req.matches[1]) : std::string();
        if (relative.empty() || relative.back() == '/') relative += "index.html";
        std::optional<std::string> file = SafeFilePath(options.Site, relative);
        std::optional<std::string> body = file ? ReadFile(*file) : std::nullopt;
        if (!body) {
            res.status = 404;
            res.set_content("not found", "text/plain");
            Record(TargetOf(req), res.status);
            return;
        }
        std::string type = ContentTypeOf(*file);
        // A stored .br or .gz copy is sent when the browser takes it, whatever the type: the
        // server library would compress the program's script itself at its highest quality,
        // which takes longer than the whole download. Without a stored copy the library
        // compresses text, scripts, JSON and SVG on the fly.
        std::string accepted = req.get_header_value("Accept-Encoding");
        for (const auto& [encoding, suffix] : {std::pair<const char*, const char*>{"br", ".br"}, {"gzip", ".gz"}}) {
            if (accepted.find(encoding) == std::string::npos) continue;
            std::optional<std::string> packed = ReadFile(*file + suffix);
            if (!packed) continue;
            body = std::move(packed);
            res.set_header("Content-Encoding", encoding);
            break;
        }
        // Either way the answer depends on what the browser accepts: a cache between must not
        // hand a compressed copy to a client that cannot read it.
        res.set_header("Vary", "Accept-Encoding");
        // The service worker keeps the offline copy; the server always asks to revalidate,
        // and a copy the browser already holds (the worker's install fetches the files the
        // page just loaded) is confirmed with a 304 instead of sent again.
        res.set_header("Cache-Control", "no-cache");
        std::error_code ignored;
        auto stamp = std::filesystem::last_write_time(*file, ignored).time_since_epoch().count();
        std::string tag = "\"" + std::to_string(body->size()) + "-" + std::to_string(stamp) + "-" +
                          res.get_header_value("Content-Encoding") + "\"";
        res.set_header("ETag", tag);
        DealServerSwitches now = Switches();
        if (now.Date != DateMode::Missing) res.set_header("Date", DateHeader(now));
        if (req.get_header_value("If-None-Match") == tag) {
            res.status = 304;
            Record(TargetOf(req), res.status);
            return;
        }
        if (res.has_header("Content-Encoding")) {
            // Sent as it is stored: the library compresses only bodies set as content.
            auto stored = std::make_shared<std::string>(std::move(*body));
            res.set_content_provider(stored->size(), type.c_str(),
                                     [stored](size_t offset, size_t length, httplib::DataSink& sink) {
                                         return sink.write(stored->data() + offset, length);
                                     });
        } else {
            res.set_content(*body, type.c_str());
        }
        Record(TargetOf(req), res.status);
    });
}

bool DealServer::Start(std::string* error) {
    if (server) return true;
    server = std::make_unique<httplib::Server>();
    Install();
    if (options.Port == 0) {
        port = server->bind_to_any_port(options.Host);
    } else {
        port = server->bind_to_port(options.Host, options.Port) ? options.Port : -1;
    }
    if (port <= 0) {
        if (error) *error = "cannot listen on " + options.Host + ":" + std::to_string(options.Port);
        server.reset();
        port = 0;
        return false;
    }
    thread = std::thread([this] { server->listen_after_bind(); });
    // This library version has no way to wait until the loop runs: poll.
    for (int i = 0; i < 2000 && !server->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!server->is_running()) {
        if (error) *error = "the server did not start";
        Stop();
        return false;
    }
    return true;
}

void DealServer::Stop() {
    if (!server) return;
    server->stop();
    if (thread.joinable()) thread.join();
    server.reset();
}

} // namespace corvella
