/*
 * Runs HTTP GET requests side by side on one libcurl multi handle. Get builds a Transfer, hands
 * its easy handle to libcurl and returns an id. Poll then drives the transfers, during which
 * OnBody and OnHeader fill the response, lets Finish turn ended ones into results, and calls their
 * callbacks. The transfer table owns a request from Get until its callback or Cancel, and no
 * answer arrives unless Poll keeps being called. Callbacks run only inside Poll, on its caller's
 * thread, and may themselves call Get or Cancel.
 */
#include "backends/curl/CurlHttp.h"
#include "base/Log.h"
#include "engine/Http.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <curl/curl.h>
#include <string_view>

namespace corvella {

namespace {

// A longer chain of redirects ends in a libcurl error, which Finish reports as HttpError::Network.
constexpr long MaxRedirects = 5;

// The static runs the set-up once and keeps its outcome: a failure is logged a single time and not
// tried again.
bool GlobalInit() {
    // libcurl's global set-up is not thread-safe; the first Http is made on the main thread.
    static const bool initialised = [] {
        CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT);
        if (rc != CURLE_OK) {
            Log::Error(std::string("cannot start libcurl: ") + curl_easy_strerror(rc));
        }
        return rc == CURLE_OK;
    }();
    return initialised;
}

// Also strips the line break libcurl leaves at the end of a header line. Text of white space alone
// comes back empty. The casts are needed because std::isspace is undefined for negative char
// values.
std::string Trim(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])) != 0) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])) != 0) {
        --end;
    }
    return std::string(text.substr(begin, end - begin));
}

class CurlHttp final : public Http {
public:
    // A failure leaves multi null and the object usable: Get still returns an id, and Poll reports
    // the error to its callback.
    CurlHttp() {
        if (GlobalInit()) {
            multi = curl_multi_init();
        }
        if (multi == nullptr) {
            Log::Error("cannot start libcurl's transfer queue; every request will fail");
        }
    }
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    ~CurlHttp() override {
        // Easy handles must leave the multi handle before it is cleaned up, so the transfers go
        // first. Callbacks still waiting are not called.
        for (auto& entry : transfers) {
            Release(*entry.second);
        }
        transfers.clear();
        if (multi != nullptr) {
            curl_multi_cleanup(multi);
        }
    }

    HttpRequestId Get(const HttpRequest& request, HttpCallback done) override {
        // Kept on the heap because Start gives libcurl this object's address; moving the pointer
        // into the table leaves the address unchanged.
        auto transfer = std::make_unique<Transfer>();
        transfer->Id = nextId++;
        transfer->Url = request.Url;
        transfer->MaxBodyBytes = request.MaxBodyBytes;
        transfer->Done = std::move(done);
        if (!Start(*transfer, request)) {
            // Reported on the next Poll like any other failure, never from inside Get.
            Release(*transfer);
            transfer->Finished = true;
            transfer->Response.Error = HttpError::Network;
            transfer->Response.ErrorText = "GET " + request.Url + ": cannot start the request";
        }
        HttpRequestId id = transfer->Id;
        transfers.emplace(id, std::move(transfer));
        return id;
    }

    // An unknown id is ignored. That covers a callback cancelling its own request, which Poll has
    // already taken out of the table.
    void Cancel(HttpRequestId id) override {
        auto found = transfers.find(id);
        if (found == transfers.end()) {
            return;
        }
        Release(*found->second);
        transfers.erase(found);
    }

    void Poll() override {
        if (polling) {
            return; // a callback polled again; the outer Poll finishes the round
        }
        polling = true;
        // Finished transfers are collected before any callback runs: a callback may Get or
        // Cancel, which changes both the multi handle and the transfer table.
        std::vector<HttpRequestId> finished;
        // At this point the finished transfers are those Get could not start. Looking after the
        // libcurl messages were read would list the ones ended in this round twice.
        for (auto& entry : transfers) {
            if (entry.second->Finished) {
                finished.push_back(entry.first);
            }
        }
        if (multi != nullptr) {
            int running = 0;
            CURLMcode rc = curl_multi_perform(multi, &running);
            if (rc != CURLM_OK) {
                Log::Error(std::string("libcurl transfers failed: ") + curl_multi_strerror(rc));
            }
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
                if (message->msg != CURLMSG_DONE) {
                    continue;
                }
                Transfer* transfer = nullptr;
                curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
                if (transfer != nullptr) {
                    // The result is copied before Finish runs, since removing the easy handle
                    // there makes the message invalid.
                    transfer->Result = message->data.result;
                    transfer->Finished = true;
                    Finish(*transfer);
                    finished.push_back(transfer->Id);
                }
            }
        }
        // Ids and not pointers are kept, because an earlier callback may have destroyed a later
        // transfer.
        for (HttpRequestId id : finished) {
            auto found = transfers.find(id);
            if (found == transfers.end()) {
                continue; // cancelled by an earlier callback in this round
            }
            // Owning the transfer here keeps its callback and response alive during the call,
            // whatever the callback does to the table. The request no longer counts as pending by
            // then.
            std::unique_ptr<Transfer> transfer = std::move(found->second);
            transfers.erase(found);
            if (transfer->Done) {
                transfer->Done(transfer->Response);
            }
        }
        polling = false;
    }

    size_t PendingCount() const override { return transfers.size(); }

private:
    // Must not be copied or moved once started: libcurl holds pointers to the object and to its
    // ErrorBuffer.
    struct Transfer {
        HttpRequestId Id = 0;
        std::string Url;
        size_t MaxBodyBytes = 0;
        HttpCallback Done;
        CURL* Easy = nullptr;
        bool Finished = false;
        bool BodyTooLarge = false; // the write callback refused more data
        CURLcode Result = CURLE_OK;
        HttpResponse Response;
        char ErrorBuffer[CURL_ERROR_SIZE] = {};
    };

    // On false, an easy handle may be left in the transfer; Get frees it through Release. A
    // time-out of 0.0002 seconds rounds to 0 milliseconds and is raised to 1.
    bool Start(Transfer& transfer, const HttpRequest& request) {
        if (multi == nullptr) {
            return false;
        }
        transfer.Easy = curl_easy_init();
        if (transfer.Easy == nullptr) {
            return false;
        }
        CURL* easy = transfer.Easy;
        // Zero means "no limit" to libcurl, so the shortest time-out is one millisecond.
        long timeoutMs = std::max(1L, std::lround(request.TimeoutSeconds * 1000.0));
        // The chain stops at the first option refused. The protocol list is set for redirects too,
        // so a server cannot send the request on to another scheme. The size option lets libcurl
        // refuse a body whose announced length is too great; OnBody counts the bytes for those
        // that announce none. NOSIGNAL keeps libcurl from using signals for its time-outs.
        bool ok = curl_easy_setopt(easy, CURLOPT_URL, request.Url.c_str()) == CURLE_OK &&
                  curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer) == CURLE_OK &&
                  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.ErrorBuffer) == CURLE_OK &&
                  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs) == CURLE_OK &&
                  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
                  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
                  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, MaxRedirects) == CURLE_OK &&
                  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
                  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
                  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.MaxBodyBytes)) ==
                      CURLE_OK &&
                  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlHttp::OnBody) == CURLE_OK &&
                  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer) == CURLE_OK &&
                  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CurlHttp::OnHeader) == CURLE_OK &&
                  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer) == CURLE_OK;
        if (!ok) {
            return false;
        }
        if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
            return false;
        }
        return true;
    }

    // Detaches and frees the easy handle; safe to call twice.
    void Release(Transfer& transfer) {
        if (transfer.Easy == nullptr) {
            return;
        }
        if (multi != nullptr) {
            // libcurl wants an easy handle removed from its multi handle before it is freed.
            curl_multi_remove_handle(multi, transfer.Easy);
        }
        curl_easy_cleanup(transfer.Easy);
        transfer.Easy = nullptr;
    }

    // Fills the response from the finished easy handle, then frees the handle.
    void Finish(Transfer& transfer) {
        HttpResponse& response = transfer.Response;
        long status = 0;
        // The status has to be read while the easy handle exists; it stays 0 when no answer came.
        curl_easy_getinfo(transfer.Easy, CURLINFO_RESPONSE_CODE, &status);
        response.Status = static_cast<int>(status);
        std::string where = "GET " + transfer.Url + ": ";
        // Tested first because the abort from OnBody reaches libcurl as a write error and would
        // otherwise be reported as a network failure. The part already received is thrown away.
        if (transfer.BodyTooLarge || transfer.Result == CURLE_FILESIZE_EXCEEDED) {
            response.Error = HttpError::BodyTooLarge;
            response.ErrorText = where + "body longer than " + std::to_string(transfer.MaxBodyBytes) + " bytes";
            response.Body.clear();
        } else if (transfer.Result != CURLE_OK) {
            response.Error = transfer.Result == CURLE_OPERATION_TIMEDOUT ? HttpError::Timeout : HttpError::Network;
            // The buffer holds the more exact text for this transfer, but libcurl may leave it
            // empty; the general text for the code then stands in.
            response.ErrorText =
                where + (transfer.ErrorBuffer[0] != '\0' ? std::string(transfer.ErrorBuffer)
                                                         : std::string(curl_easy_strerror(transfer.Result)));
        } else if (!response.Ok()) {
            // libcurl counts a transfer that ended in an HTTP error status as a success, so only
            // the text is added here and the body is kept.
            response.ErrorText = where + "HTTP " + std::to_string(response.Status);
        }
        Release(transfer);
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        size_t bytes = size * count;
        std::string& body = transfer->Response.Body;
        // The body never grows past the limit, so the subtraction cannot wrap, while adding the
        // sizes could. With a limit of 100 and 90 bytes held, 10 more are taken and 11 are
        // refused.
        if (bytes > transfer->MaxBodyBytes - body.size()) {
            transfer->BodyTooLarge = true;
            return 0; // any count other than `bytes` aborts the transfer
        }
        body.append(data, bytes);
        return bytes;
    }

    // Receives every header line of every response, redirects included; a status line
    // starts a new response, so only the last response's headers are kept.
    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        size_t bytes = size * count;
        // libcurl does not end the line with a null character, so its length has to come from the
        // byte count.
        std::string_view line(data, bytes);
        if (line.substr(0, 5) == "HTTP/") {
            transfer->Response.Headers.clear();
            return bytes;
        }
        size_t colon = line.find(':');
        // The blank line that closes the headers has no colon. It must still be reported as
        // consumed, since a smaller count would abort the transfer.
        if (colon == std::string_view::npos) {
            return bytes;
        }
        std::string name = Trim(line.substr(0, colon));
        if (!name.empty()) {
            // Only the first colon divides, so "Time: 10:30" gives the value "10:30".
            transfer->Response.SetHeader(name, Trim(line.substr(colon + 1)));
        }
        return bytes;
    }

    CURLM* multi = nullptr;
    std::map<HttpRequestId, std::unique_ptr<Transfer>> transfers;
    // Starts at 1, which leaves 0 free for callers such as FeedAds to mean no request.
    HttpRequestId nextId = 1;
    bool polling = false;
};

} // namespace

std::unique_ptr<Http> MakeCurlHttp() { return std::make_unique<CurlHttp>(); }

} // namespace corvella
