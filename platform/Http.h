#pragma once
// HTTP GETs that never block a frame: Get() queues a request, Poll() (once per frame)
// moves transfers on and calls each completion on the main loop. Every failure is an
// ordinary response with Ok() false.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace corvella {

struct HttpRequest {
    std::string Url;
    double TimeoutSeconds = 10;
    size_t MaxBodyBytes = 1 << 20; // a longer body fails the request
};

enum class HttpError { None, Network, Timeout, BodyTooLarge, Cancelled };

struct HttpResponse {
    int Status = 0;                // 0 when no answer arrived
    HttpError Error = HttpError::None;
    std::string ErrorText;         // empty on success; otherwise what failed and where
    std::map<std::string, std::string> Headers; // names in lower case
    std::string Body;

    bool Ok() const { return Error == HttpError::None && Status >= 200 && Status < 300; }
    // Header value by case-insensitive name; empty when absent.
    std::string Header(const std::string& name) const;
    // Keeps a received header under its lower-case name (the last of a repeated one wins).
    void SetHeader(const std::string& name, std::string value);
};

using HttpCallback = std::function<void(const HttpResponse&)>;
using HttpRequestId = uint64_t;

class Http {
public:
    virtual ~Http() = default;
    virtual HttpRequestId Get(const HttpRequest& request, HttpCallback done) = 0;
    // Drops a request; its callback is never called.
    virtual void Cancel(HttpRequestId id) = 0;
    // Moves transfers on without waiting; calls the callbacks of finished requests.
    virtual void Poll() = 0;
    virtual size_t PendingCount() const = 0;
};

// libcurl multi interface; TLS peers and host names are verified.
std::unique_ptr<Http> MakeCurlHttp();

// A scripted fake for unit tests: responses are queued per URL (or for every URL) and
// delivered on the next Poll, or after a number of polls.
class FakeHttp final : public Http {
public:
    struct Rule {
        std::string UrlPrefix;   // empty matches every URL
        HttpResponse Response;
        int DelayPolls = 0;      // polls before the answer arrives
        bool Repeat = true;      // false: used by one request only
    };
    void AddRule(Rule rule) { rules.push_back(std::move(rule)); }
    void ClearRules() { rules.clear(); }
    const std::vector<std::string>& RequestedUrls() const { return requested; }

    HttpRequestId Get(const HttpRequest& request, HttpCallback done) override;
    void Cancel(HttpRequestId id) override;
    void Poll() override;
    size_t PendingCount() const override { return pending.size(); }

private:
    struct Pending {
        HttpRequestId Id = 0;
        HttpResponse Response;
        int PollsLeft = 0;
        HttpCallback Done;
    };
    std::vector<Rule> rules;
    std::vector<Pending> pending;
    std::vector<std::string> requested;
    HttpRequestId nextId = 1;
};

} // namespace corvella
