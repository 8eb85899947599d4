/*
 * Runs the curl client against a real server on the loopback address, and the scripted fake client
 * without any network. Both clients hand their answers to callbacks as the test calls Poll, so
 * each test queues requests first and then polls until the answers it needs have come. The curl
 * tests share a fixture that starts a fresh server per test and fetches its pages by path.
 * Failures are expected as ordinary responses, and callbacks may start or cancel other requests
 * while they run.
 */
#include "backends/curl/CurlHttp.h"
#include "engine/Http.h"
#include "testing/FakeHttp.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace corvella {
namespace {

using namespace std::chrono_literals;

// Serves as body size and as exact cap: 10000 bytes pass a cap of 10000 and fail one of 1000.
constexpr size_t BigBodyBytes = 10000;
constexpr const char* FixedDate = "Sat, 01 Feb 2020 12:00:00 GMT";

// A cpp-httplib server on 127.0.0.1 and a port of the system's choosing, run on its own
// thread. "/slow" answers only once the server is being shut down.
class LocalServer {
public:
    LocalServer() {
        server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Date", FixedDate);
            res.set_header("X-Corvella-Check", "Mixed Case");
            res.set_content("hello, corvella", "text/plain");
        });
        // The handler blocks one server thread until the destructor sets the flag, or for ten
        // seconds at most, so a client with a shorter time-out gives up first.
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(mutex);
            releasedChanged.wait_for(lock, 10s, [this] { return released; });
            res.set_content("late", "text/plain");
        });
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(BigBodyBytes, 'b'), "application/octet-stream");
        });
        // No Content-Length, so only counting the received bytes can catch the size.
        server.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            // Ten writes of 1000 bytes make up the 10000. A failed write means the client has
            // gone, as it does once its cap is passed, and returning false ends the transfer.
            res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
                const std::string chunk(1000, 'c');
                for (size_t sent = 0; sent < BigBodyBytes; sent += chunk.size()) {
                    if (!sink.write(chunk.data(), chunk.size())) {
                        return false;
                    }
                }
                sink.done();
                return true;
            });
        });
        server.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        // Redirects to itself without end, so only the client's own limit on redirects can finish
        // the request.
        server.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        server.Get("/to-file",
                   [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });

        // Binding comes before the thread starts, so the port is already known when a test asks
        // for a URL.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // Waits up to about five seconds for the listening thread to come up; if it doesn't,
        // Running() stays false and SetUp fails the test.
        for (int i = 0; i < 500 && !server.is_running(); ++i) {
            std::this_thread::sleep_for(10ms);
        }
    }
    // The order matters: waiting "/slow" handlers are released first, then the server is stopped,
    // then its thread is joined. Without the release, the shutdown could hang on a sleeping
    // handler until its ten seconds were over.
    ~LocalServer() {
        {
            // The flag changes under the mutex so that a handler between checking it and going to
            // sleep can't miss the notification.
            std::lock_guard<std::mutex> lock(mutex);
            released = true;
        }
        releasedChanged.notify_all();
        server.stop();
        thread.join();
    }
    // The handlers and the thread hold this object's address, so it has to stay where it was
    // built.
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    bool Running() const { return port > 0 && server.is_running(); }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

private:
    httplib::Server server;
    int port = -1;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable releasedChanged;
    // Guarded by the mutex: written by the destructor, read by the "/slow" handlers on server
    // threads.
    bool released = false;
};

// A local port that nothing listens on (bound for a moment, then released).
int ClosedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    // Zeroing the address leaves the port at 0, which asks the system to pick a free one;
    // getsockname then tells which it was. If either call fails the result is -1.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
}

// Polls as the frame loop would, until `done` holds; false if it never does.
bool PollUntil(Http& http, const std::function<bool()>& done) {
    // The steady clock keeps the ten-second limit independent of changes to the system time. The
    // condition is tested before the first Poll, so one that already holds returns true without
    // polling.
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        http.Poll();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class CurlHttpTest : public testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs against a server that
    // never came up.
    void SetUp() override { ASSERT_TRUE(server.Running()); }

    // Turns the callback interface into a plain call: queues one request, polls until its callback
    // has stored the answer, and returns it. After a time-out the failure is recorded and the
    // result is empty, so callers assert on it before reading it.
    std::optional<HttpResponse> Fetch(const std::string& url) {
        std::optional<HttpResponse> answer;
        HttpRequest request;
        request.Url = url;
        http->Get(request, [&](const HttpResponse& response) { answer = response; });
        if (!PollUntil(*http, [&] { return answer.has_value(); })) {
            ADD_FAILURE() << "no answer from " << url;
        }
        return answer;
    }

    LocalServer server;
    std::unique_ptr<Http> http = MakeCurlHttp(); // declared last: its transfers end first
};

TEST_F(CurlHttpTest, SuccessCarriesBodyAndHeaders) {
    std::optional<HttpResponse> response = Fetch(server.Url("/hello"));
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->Ok()) << response->ErrorText;
    EXPECT_EQ(response->Status, 200);
    EXPECT_EQ(response->Error, HttpError::None);
    EXPECT_EQ(response->ErrorText, "");
    EXPECT_EQ(response->Body, "hello, corvella");
    EXPECT_EQ(response->Header("Date"), FixedDate);
    // Header names are looked up without regard to case, while values keep theirs: "Mixed Case"
    // comes back unchanged.
    EXPECT_EQ(response->Header("DATE"), FixedDate);
    EXPECT_EQ(response->Headers.count("x-corvella-check"), 1u);
    EXPECT_EQ(response->Header("x-corvella-check"), "Mixed Case");
    EXPECT_EQ(response->Header("X-Absent"), "");
    // A request leaves the pending count once it has been answered.
    EXPECT_EQ(http->PendingCount(), 0u);
}

TEST_F(CurlHttpTest, RedirectIsFollowedAndOnlyTheFinalHeadersKept) {
    std::optional<HttpResponse> response = Fetch(server.Url("/redirect"));
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->Ok()) << response->ErrorText;
    EXPECT_EQ(response->Body, "hello, corvella");
    EXPECT_EQ(response->Header("Date"), FixedDate);
    EXPECT_EQ(response->Header("Location"), "") << "a header of the redirect itself";
}

TEST_F(CurlHttpTest, EveryFailureIsAnOrdinaryResponse) {
    struct Case {
        const char* Name;
        std::string Url;
        double TimeoutSeconds;
        size_t MaxBodyBytes;
        HttpError Error;
        int Status; // -1: not checked
        std::string TextFragment;
    };
    const std::string closedPort = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/hello";
    // A 404 counts as a completed exchange: its Error is None and only the status and ErrorText
    // show the failure. Error is set when no usable response came, as with a time-out, an
    // oversized body, a refused scheme or a closed port.
    const std::vector<Case> cases = {
        {"not found", server.Url("/missing"), 10, 1 << 20, HttpError::None, 404, "HTTP 404"},
        {"time-out", server.Url("/slow"), 0.3, 1 << 20, HttpError::Timeout, 0, ""},
        {"body at the cap", server.Url("/big"), 10, BigBodyBytes, HttpError::None, 200, ""},
        {"body over the cap", server.Url("/big"), 10, 1000, HttpError::BodyTooLarge, -1, "body"},
        {"chunked body over the cap", server.Url("/big-chunked"), 10, 1000, HttpError::BodyTooLarge, -1, "body"},
        {"redirect loop", server.Url("/loop"), 10, 1 << 20, HttpError::Network, -1, "redirect"},
        {"redirect off the web", server.Url("/to-file"), 10, 1 << 20, HttpError::Network, -1, ""},
        {"not a web address", "file:///etc/hostname", 10, 1 << 20, HttpError::Network, 0, ""},
        {"closed port", closedPort, 10, 1 << 20, HttpError::Network, 0, ""},
    };

    // All at once, as a frame loop with several requests in flight would have them.
    std::vector<std::optional<HttpResponse>> answers(cases.size());
    size_t answered = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        HttpRequest request;
        request.Url = cases[i].Url;
        request.TimeoutSeconds = cases[i].TimeoutSeconds;
        request.MaxBodyBytes = cases[i].MaxBodyBytes;
        // The index is captured by value because the loop variable has moved on by the time the
        // callback runs.
        http->Get(request, [&answers, &answered, i](const HttpResponse& response) {
            answers[i] = response;
            ++answered;
        });
    }
    ASSERT_TRUE(PollUntil(*http, [&] { return answered == cases.size(); }));
    EXPECT_EQ(http->PendingCount(), 0u);

    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& test = cases[i];
        SCOPED_TRACE(test.Name);
        ASSERT_TRUE(answers[i]);
        const HttpResponse& response = *answers[i];
        EXPECT_EQ(response.Error, test.Error) << response.ErrorText;
        if (test.Status >= 0) {
            EXPECT_EQ(response.Status, test.Status);
        }
        // Only the body at the cap meets this, which is why the success branch can expect exactly
        // BigBodyBytes.
        bool expectOk = test.Error == HttpError::None && test.Status == 200;
        EXPECT_EQ(response.Ok(), expectOk);
        if (expectOk) {
            EXPECT_EQ(response.ErrorText, "");
            EXPECT_EQ(response.Body.size(), BigBodyBytes);
        } else {
            // Searching backwards from position 0 can match only at the start, so this checks that
            // the text begins with the method and the requested URL.
            EXPECT_EQ(response.ErrorText.rfind("GET " + test.Url + ": ", 0), 0u) << response.ErrorText;
            EXPECT_NE(response.ErrorText.find(test.TextFragment), std::string::npos) << response.ErrorText;
        }
    }
}

TEST_F(CurlHttpTest, CallbacksMayGetAndCancel) {
    bool slowCalled = false;
    bool secondDone = false;
    HttpRequest slow;
    slow.Url = server.Url("/slow");
    HttpRequestId slowId = http->Get(slow, [&](const HttpResponse&) { slowCalled = true; });

    // Its callback cancels one request and starts another, so the client's list of transfers
    // changes while Poll is still handing out answers.
    HttpRequest first;
    first.Url = server.Url("/hello");
    HttpRequestId firstId = http->Get(first, [&](const HttpResponse& response) {
        EXPECT_TRUE(response.Ok()) << response.ErrorText;
        http->Cancel(slowId);
        HttpRequest second;
        second.Url = server.Url("/redirect");
        http->Get(second, [&](const HttpResponse& again) {
            EXPECT_EQ(again.Body, "hello, corvella");
            secondDone = true;
        });
        // The request being answered no longer counts and the slow one is cancelled, which leaves
        // only the second.
        EXPECT_EQ(http->PendingCount(), 1u);
    });
    ASSERT_TRUE(PollUntil(*http, [&] { return secondDone; }));
    http->Cancel(firstId); // already finished: nothing happens
    // Further polls give a wrongly kept request the chance to call back before the checks below.
    for (int i = 0; i < 10; ++i) {
        http->Poll();
    }
    EXPECT_FALSE(slowCalled);
    EXPECT_EQ(http->PendingCount(), 0u);
}

// Two requests to the same server usually finish in the same Poll; whichever answers first
// cancels the other, so exactly one callback runs.
TEST_F(CurlHttpTest, ACallbackMayCancelARequestThatFinishedAlongsideIt) {
    int calls = 0;
    HttpRequestId ids[2] = {};
    HttpRequest request;
    request.Url = server.Url("/hello");
    for (int i = 0; i < 2; ++i) {
        // Both ids are filled in before the first Poll, so whichever callback runs can name the
        // other request: 1 - i turns 0 into 1 and 1 into 0.
        ids[i] = http->Get(request, [&, i](const HttpResponse&) {
            ++calls;
            http->Cancel(ids[1 - i]);
        });
    }
    ASSERT_TRUE(PollUntil(*http, [&] { return calls > 0; }));
    for (int i = 0; i < 10; ++i) {
        http->Poll();
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(http->PendingCount(), 0u);
}

TEST_F(CurlHttpTest, DestroyingWithRequestsInFlightCallsNothing) {
    bool called = false;
    HttpRequest request;
    request.Url = server.Url("/slow");
    http->Get(request, [&](const HttpResponse&) { called = true; });
    http->Get(request, [&](const HttpResponse&) { called = true; });
    // About 20 ms of polling gets the transfers under way, so the client is destroyed with work in
    // progress and not merely with queued requests.
    for (int i = 0; i < 20; ++i) {
        http->Poll();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(http->PendingCount(), 2u);
    http.reset();
    EXPECT_FALSE(called);
}

TEST(FakeHttp, DelaysAndSingleUseRules) {
    FakeHttp http;
    FakeHttp::Rule deal;
    deal.UrlPrefix = "https://deals.example/data1/";
    deal.Response.Status = 200;
    deal.Response.Body = "deal 7";
    deal.Response.Headers["Date"] = FixedDate;
    // Two polls pass without an answer and the third delivers it.
    deal.DelayPolls = 2;
    // The rule is spent after one answer, so the second request for the same URL finds none.
    deal.Repeat = false;
    http.AddRule(deal);

    std::vector<HttpResponse> answers;
    auto keep = [&](const HttpResponse& response) { answers.push_back(response); };
    http.Get({"https://deals.example/data1/7"}, keep);
    http.Poll();
    http.Poll();
    EXPECT_TRUE(answers.empty()) << "answered before its delay";
    http.Poll();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].Ok());
    EXPECT_EQ(answers[0].Body, "deal 7");
    EXPECT_EQ(answers[0].Header("date"), FixedDate);

    // The rule was used up; with none left the request fails like a dead network.
    http.Get({"https://deals.example/data1/7"}, keep);
    http.Poll();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1].Error, HttpError::Network);
    EXPECT_EQ(answers[1].ErrorText, "no fake rule for https://deals.example/data1/7");
    // Requests are recorded whether or not a rule answered them, in the order they were made.
    EXPECT_EQ(http.RequestedUrls(),
              (std::vector<std::string>{"https://deals.example/data1/7", "https://deals.example/data1/7"}));
}

TEST(FakeHttp, FirstMatchingRuleAnswersAndCallbacksMayGetAndCancel) {
    FakeHttp http;
    FakeHttp::Rule specific;
    specific.UrlPrefix = "https://time.example/";
    specific.Response.Status = 204;
    FakeHttp::Rule everything;
    everything.Response.Status = 503;
    // Rules are tried in the order they were added, so the specific one has to go in before the
    // one that matches everything.
    http.AddRule(specific);
    http.AddRule(everything);

    std::vector<int> statuses;
    auto keep = [&](const HttpResponse& response) { statuses.push_back(response.Status); };
    // Captured by reference, because the id is assigned only after the callback that cancels it
    // has been created.
    HttpRequestId dueTogether = 0;
    http.Get({"https://time.example/now"}, [&](const HttpResponse& response) {
        keep(response);
        http.Cancel(dueTogether);
        http.Get({"https://time.example/again"}, keep); // answered by the next Poll
    });
    http.Get({"https://other.example/"}, keep);
    dueTogether = http.Get({"https://time.example/cancelled-by-a-callback"}, keep);
    HttpRequestId cancelled = http.Get({"https://time.example/later"}, keep);
    http.Cancel(cancelled);
    // Four requests were made and one was cancelled before any Poll.
    EXPECT_EQ(http.PendingCount(), 3u);
    http.Poll();
    // The first callback cancels a request due in this same Poll, so it adds no status. The
    // request made inside that callback waits for the next Poll and is the one still pending.
    EXPECT_EQ(statuses, (std::vector<int>{204, 503}));
    EXPECT_EQ(http.PendingCount(), 1u);
    http.Poll();
    EXPECT_EQ(statuses, (std::vector<int>{204, 503, 204}));
    EXPECT_EQ(http.PendingCount(), 0u);
}

} // namespace
} // namespace corvella
