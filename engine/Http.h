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
    int Status = 0; // 0 when no answer arrived
    HttpError Error = HttpError::None;
    std::string ErrorText;                      // empty on success; otherwise what failed and where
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
    // Whether the backend wakes a sleeping loop by itself when an answer arrives; otherwise
    // the engine polls while answers are awaited.
    virtual bool WakesOnAnswer() const { return false; }
};

} // namespace corvella
