/*
 * Runs GET requests through the page's fetch and delivers each answer to its callback from Poll.
 * Get enters a request in the pending table and starts a JavaScript record under the same id; the
 * page's promise chain and timer then fill that record in while the game goes on. Poll looks for
 * records that have left the running state, turns each into an HttpResponse and calls back. The id
 * ties the two tables together, so removing an entry from one must be matched by forgetting it in
 * the other.
 */
#include "backends/web/WebServices.h"

#include "base/Log.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

// The page keeps one record per request in Module.corvellaFetches until C++ takes it:
//   state: 0 running, 1 answered, 2 network failure, 3 time-out, 4 body too large
// The answer's headers come as "name: value" lines, the body as bytes copied into the heap.
EM_JS(void, corvella_fetch_start, (double id, const char* url, double timeoutMs, double maxBytes), {
    var fetches = Module.corvellaFetches || (Module.corvellaFetches = {});
    var record = { state: 0, status: 0, headers: "", body: null, error: "" };
    var controller = typeof AbortController !== "undefined" ? new AbortController() : null;
    record.abort = function() { if (controller) controller.abort(); };
    fetches[id] = record;
    var timer = setTimeout(function() {
        // Whichever ending comes first moves the state away from 0 and wins. The state is set
        // before abort() because aborting rejects the fetch promise, and the catch below would
        // otherwise record a network failure instead of the time-out.
        if (record.state !== 0) return;
        record.state = 3;
        record.error = "timed out after " + timeoutMs + " ms";
        record.abort();
    }, timeoutMs);
    var finish = function(state, error) {
        // The timer is cleared even when the request has already ended; past the state check
        // nothing may change, so a late rejection cannot replace the first result.
        clearTimeout(timer);
        if (record.state !== 0) return;
        record.state = state;
        record.error = error || "";
        // The game's loop may be asleep while it waits: the answer wakes it.
        if (Module._corvella_wake) Module._corvella_wake();
    };
    fetch(UTF8ToString(url), { cache: "no-store", redirect: "follow", signal: controller ? controller.signal : undefined })
        .then(function(response) {
            record.status = response.status;
            var lines = [];
            response.headers.forEach(function(value, name) { lines.push(name + ": " + value); });
            record.headers = lines.join("\n");
            // A missing content-length becomes Number(null), which is 0, and an unreadable one
            // becomes NaN; neither is greater than maxBytes, so both pass here and the real length
            // is checked once the body has arrived.
            var declared = Number(response.headers.get("content-length"));
            if (declared > maxBytes) {
                finish(4, "body longer than " + maxBytes + " bytes");
                record.abort();
                return null;
            }
            return response.arrayBuffer();
        })
        .then(function(buffer) {
            // null means the declared length was already refused; a state other than 0 means the
            // request timed out or was cancelled while the body was loading.
            if (buffer === null || record.state !== 0) return;
            if (buffer.byteLength > maxBytes) {
                finish(4, "body longer than " + maxBytes + " bytes");
                return;
            }
            // The body is stored before the state says answered, since a reader takes that state
            // as leave to fetch the bytes.
            record.body = new Uint8Array(buffer);
            finish(1, "");
        })
        .catch(function(e) { finish(2, String(e && e.message ? e.message : e)); });
});

// An unknown id counts as a network failure, so a request whose record is gone ends at the next
// Poll rather than staying pending.
EM_JS(int, corvella_fetch_state, (double id), {
    var record = (Module.corvellaFetches || {})[id];
    return record ? record.state : 2;
});

EM_JS(int, corvella_fetch_status, (double id), {
    var record = (Module.corvellaFetches || {})[id];
    return record ? record.status : 0;
});

// The caller owns the returned buffer and must free it. One byte is added because lengthBytesUTF8
// leaves out the closing zero.
EM_JS(char*, corvella_fetch_text, (double id, int which), {
    var record = (Module.corvellaFetches || {})[id];
    var value = record ? (which === 0 ? record.headers : record.error) : "";
    var size = lengthBytesUTF8(value) + 1;
    var text = _malloc(size);
    stringToUTF8(value, text, size);
    return text;
});

EM_JS(int, corvella_fetch_body_size, (double id), {
    var record = (Module.corvellaFetches || {})[id];
    return record && record.body ? record.body.length : 0;
});

// Writes as many bytes as corvella_fetch_body_size reports, with no closing zero; the target must
// have that much room.
EM_JS(void, corvella_fetch_copy_body, (double id, char* target), {
    var record = (Module.corvellaFetches || {})[id];
    if (record && record.body) HEAPU8.set(record.body, target);
});

EM_JS(void, corvella_fetch_forget, (double id, int abort), {
    var fetches = Module.corvellaFetches || {};
    var record = fetches[id];
    if (record && abort && record.state === 0) {
        // Leaving state 0 first makes the rejection caused by abort() end quietly in finish, which
        // then only clears the timer and does not wake the loop.
        record.state = 2;
        record.abort();
    }
    delete fetches[id];
});

namespace corvella {

namespace {

// The numbers must stay equal to the states the JavaScript above writes.
enum FetchState { Running = 0, Answered = 1, NetworkFailure = 2, TimedOut = 3, TooLarge = 4 };

std::string TakeText(double id, int which) {
    char* text = corvella_fetch_text(id, which);
    std::string value = text ? std::string(text) : std::string();
    std::free(text);
    return value;
}

class FetchHttp final : public Http {
public:
    // Requests still running are aborted and their callbacks are never called.
    ~FetchHttp() override {
        for (const auto& entry : pending) corvella_fetch_forget(static_cast<double>(entry.first), 1);
    }

    HttpRequestId Get(const HttpRequest& request, HttpCallback done) override {
        HttpRequestId id = nextId++;
        pending[id] = Pending{request.Url, request.MaxBodyBytes, std::move(done)};
        // The page takes whole milliseconds: 2.5 seconds become 2500, while zero, negative or tiny
        // values become 1.
        double timeoutMs = std::max(1.0, std::round(request.TimeoutSeconds * 1000.0));
        corvella_fetch_start(static_cast<double>(id), request.Url.c_str(), timeoutMs,
                             static_cast<double>(request.MaxBodyBytes));
        return id;
    }

    void Cancel(HttpRequestId id) override {
        // Finished and unknown ids are no longer in the table, so cancelling them does nothing.
        if (pending.erase(id) > 0) corvella_fetch_forget(static_cast<double>(id), 1);
    }

    void Poll() override {
        if (polling) return; // a callback polled again; the outer Poll finishes the round
        polling = true;
        // Finished requests are collected before any callback runs: a callback may Get or
        // Cancel, which changes the table.
        std::vector<HttpRequestId> finished;
        for (const auto& entry : pending) {
            if (corvella_fetch_state(static_cast<double>(entry.first)) != Running) finished.push_back(entry.first);
        }
        for (HttpRequestId id : finished) {
            auto found = pending.find(id);
            if (found == pending.end()) continue; // cancelled by an earlier callback in this round
            // The entry leaves the table before its callback runs: a Get inside the callback may
            // rehash the map and invalidate the iterator, and PendingCount should not count a
            // request already being answered.
            Pending request = std::move(found->second);
            pending.erase(found);
            HttpResponse response = Take(id, request);
            if (request.Done) request.Done(response);
        }
        polling = false;
    }

    size_t PendingCount() const override { return pending.size(); }
    bool WakesOnAnswer() const override { return true; }

private:
    struct Pending {
        std::string Url;
        size_t MaxBodyBytes = 0;
        HttpCallback Done;
    };

    // Builds the response and then drops the page's record, so it can run once per id and must
    // read everything before the forget at the end.
    static HttpResponse Take(HttpRequestId id, const Pending& request) {
        const double key = static_cast<double>(id);
        HttpResponse response;
        const int state = corvella_fetch_state(key);
        response.Status = corvella_fetch_status(key);
        std::string headers = TakeText(key, 0);
        size_t start = 0;
        while (start < headers.size()) {
            size_t end = headers.find('\n', start);
            if (end == std::string::npos) end = headers.size();
            std::string line = headers.substr(start, end - start);
            // Splits at the first ": " only, so "x: a: b" gives the name "x" and the value "a: b";
            // a line without that separator is skipped.
            if (size_t colon = line.find(": "); colon != std::string::npos) {
                response.SetHeader(line.substr(0, colon), line.substr(colon + 2));
            }
            start = end + 1;
        }
        const std::string where = "GET " + request.Url + ": ";
        switch (state) {
        case Answered: {
            size_t size = static_cast<size_t>(corvella_fetch_body_size(key));
            response.Body.resize(size);
            if (size > 0) corvella_fetch_copy_body(key, response.Body.data());
            // An HTTP error is still an answer: the body is kept and only ErrorText is filled in,
            // for example with "HTTP 404" after the address.
            if (!response.Ok()) response.ErrorText = where + "HTTP " + std::to_string(response.Status);
            break;
        }
        case TimedOut:
            response.Error = HttpError::Timeout;
            response.ErrorText = where + TakeText(key, 1);
            break;
        case TooLarge:
            response.Error = HttpError::BodyTooLarge;
            response.ErrorText = where + "body longer than " + std::to_string(request.MaxBodyBytes) + " bytes";
            break;
        default:
            response.Error = HttpError::Network;
            response.ErrorText = where + "network failure (" + TakeText(key, 1) + ")";
            break;
        }
        // The request has ended, so there is nothing left to abort.
        corvella_fetch_forget(key, 0);
        return response;
    }

    std::unordered_map<HttpRequestId, Pending> pending;
    HttpRequestId nextId = 1;
    bool polling = false;
};

} // namespace

std::unique_ptr<Http> MakeFetchHttp() { return std::make_unique<FetchHttp>(); }

} // namespace corvella
