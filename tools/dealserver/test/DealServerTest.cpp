/*
 * Runs a real DealServer on the loopback address and talks to it over HTTP, so routing, decoding
 * and headers are tested together with the server's own code. The fixture builds a temporary
 * folder, a test adds what it needs and starts the server on a free port, and Get sends one
 * request from a new client. Results are checked in the answer, in the request log and in the
 * switches. A server must be started before Get is called, because Get asks it for its port.
 * Handlers copy the switches at each request, so a test can change them between two requests
 * without a restart.
 */
#include "dealserver/DealServer.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

namespace corvella {

namespace fs = std::filesystem;

namespace {

const std::string Feed = R"({"ads": [{"headline": "Lantern Tea", "icon": "tea_icon.png"}]})";
// The length is given because the bytes hold NULs: without it the string would end after the
// 8-byte signature and lose the 8 bytes that follow.
const std::string Png = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
// Ten bytes with a NUL as the fifth, so the length is needed here too.
const std::string Jpeg = std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10);

// Whether a body could be what its name promises: a JSON feed, or a PNG or JPEG picture.
bool LooksLikeItsFormat(const std::string& body, bool feed) {
    // A feed is judged by its first character after white space, which is enough to tell JSON from
    // the HTML page of a malformed body. An empty body is no feed.
    if (feed) {
        size_t first = body.find_first_not_of(" \t\r\n");
        return first != std::string::npos && (body[first] == '{' || body[first] == '[');
    }
    return body.starts_with("\x89PNG\r\n\x1a\n") || body.starts_with("\xFF\xD8\xFF");
}

// A store folder with one deal per draw count, and a secret file next to it.
class DealServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        base = fs::temp_directory_path() / ("dealserver-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same name may have left when it ended before
        // TearDown.
        fs::remove_all(base);
        fs::create_directories(base / "store" / "data2" / "data1");
        fs::create_directories(base / "store" / "data2" / "data3");
        // Each stream is a temporary that is closed at the end of its statement, so the text is on
        // disk before a server reads it.
        std::ofstream(base / "store" / "data2" / "data1" / "17") << "deal one";
        std::ofstream(base / "store" / "data2" / "data3" / "5") << "deal three";
        std::ofstream(base / "secret") << "secret";
        // The link's name is a plain one and passes the checks on the path's parts; it is refused
        // because its resolved target lies outside the store.
        fs::create_symlink(base / "secret", base / "store" / "data2" / "link");
    }
    void TearDown() override {
        // Destroying the server joins its thread, so no request is reading the folder while it is
        // removed.
        server.reset();
        fs::remove_all(base);
    }

    // The reference returned is good until TearDown or until another server is started in the same
    // test.
    DealServer& Start(DealServerSwitches switches = {}, const std::string& basePath = "/store/",
                      const std::string& site = "") {
        DealServerOptions options;
        options.BasePath = basePath;
        options.Site = site;
        options.Switches = switches;
        return StartWith(options);
    }

    // Sets the store folder itself, whatever Root the caller filled in. The port stays 0, so the
    // system picks a free one.
    DealServer& StartWith(DealServerOptions options) {
        options.Root = (base / "store").string();
        server = std::make_unique<DealServer>(options);
        std::string error;
        // An ASSERT would need a function that returns void, so a failed start is reported here
        // and the test goes on.
        EXPECT_TRUE(server->Start(&error)) << error;
        return *server;
    }

    // An ads folder with a feed, pictures of each kind, a file of no known kind and a link
    // to the secret file.
    std::string MakeAds() {
        fs::create_directories(base / "ads" / "photos");
        std::ofstream(base / "ads" / "feed.json") << Feed;
        std::ofstream(base / "ads" / "tea_icon.png", std::ios::binary) << Png;
        // The upper-case extension is there to show that an ad's type is found whatever the case
        // of its name.
        std::ofstream(base / "ads" / "photos" / "tea_main.JPG", std::ios::binary) << Jpeg;
        std::ofstream(base / "ads" / "photos" / "tea_side.jpeg", std::ios::binary) << Jpeg;
        std::ofstream(base / "ads" / "notes.txt") << "notes";
        fs::create_symlink(base / "secret", base / "ads" / "link.png");
        return (base / "ads").string();
    }

    DealServer& StartWithAds(DealServerSwitches switches = {}) {
        DealServerOptions options;
        options.AdsRoot = MakeAds();
        options.BasePath = "/store/";
        options.Switches = switches;
        return StartWith(options);
    }

    // The result is empty when no complete answer came, so it must be tested before it is
    // dereferenced.
    httplib::Result Get(const std::string& path, const std::string& acceptEncoding = "") {
        httplib::Client client("127.0.0.1", server->Port());
        // Well above the 300 ms the latency tests switch on, so a slow answer is not taken for a
        // failed one.
        client.set_read_timeout(5, 0);
        if (acceptEncoding.empty()) return client.Get(path.c_str());
        client.set_decompress(false); // the test reads the bytes as sent
        return client.Get(path.c_str(), {{"Accept-Encoding", acceptEncoding}});
    }

    fs::path base;
    std::unique_ptr<DealServer> server;
};

} // namespace

TEST_F(DealServerTest, ServesTheStoreUnderItsBaseAddressWithADate) {
    DealServer& s = Start();
    EXPECT_EQ(s.BaseUrl(), "http://127.0.0.1:" + std::to_string(s.Port()) + "/store/");
    httplib::Result deal = Get("/store/data2/data1/17");
    ASSERT_TRUE(deal);
    EXPECT_EQ(deal->status, 200);
    EXPECT_EQ(deal->body, "deal one");
    EXPECT_TRUE(deal->has_header("Date"));
    EXPECT_EQ(Get("/store/data2/data3/5")->body, "deal three");
    EXPECT_EQ(Get("/store/data2/data1/18")->status, 404);
    // No route matches this path, so the error handler answers it and adds it to the log, which
    // the count below relies on.
    EXPECT_EQ(Get("/data2/data1/17")->status, 404); // outside the base address

    httplib::Result probe = Get("/time?t=4711");
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->status, 200);
    std::string date = probe->get_header_value("Date");
    // The fixed width of the format, as in "Sun, 01 Mar 2020 23:30:00 GMT".
    EXPECT_EQ(date.size(), 29u) << date;
    EXPECT_EQ(date.substr(date.size() - 4), " GMT");
    std::vector<ServedRequest> requests = s.Requests();
    // Three deals, the path outside the base address and the probe, in the order sent. The server
    // records a request before its answer goes out, so the log is complete once the client has the
    // answer. Index 2 is the deal that does not exist.
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests.back().Path, "/time?t=4711");
    EXPECT_EQ(requests[0].Status, 200);
    EXPECT_EQ(requests[2].Status, 404);
}

TEST_F(DealServerTest, ServesAWebPageBesideTheStoreFromOneOrigin) {
    fs::create_directories(base / "site");
    std::ofstream(base / "site" / "index.html") << "<!doctype html>page";
    std::ofstream(base / "site" / "corvella.js") << "script";
    // The stored copies are plain text, not compressed data, so the body shows which copy was
    // sent. This works because Get turns decompression off when it names an encoding.
    std::ofstream(base / "site" / "corvella.js.br") << "brotli script";
    std::ofstream(base / "site" / "corvella.wasm") << "wasm bytes";
    std::ofstream(base / "site" / "corvella.wasm.br") << "brotli bytes";
    std::ofstream(base / "site" / "corvella.wasm.gz") << "gzip bytes";
    std::ofstream(base / "site" / "corvella.data") << "data bytes";
    std::ofstream(base / "site" / "manifest.webmanifest") << "{}";
    Start({}, "/deals/", (base / "site").string());

    // An empty Accept names no encoding, an empty Encoding expects the header to be absent, and a
    // null Body stands for bytes compressed on the fly, which are not compared.
    struct Case {
        const char* Path;
        const char* Accept;
        const char* Type;
        const char* Encoding;
        const char* Body;
    };
    // The server tries "br" before "gzip" whatever their order in the header, so "gzip, br" gets
    // the .br copy. For the script with "gzip" alone there is no .gz file, and the library
    // compresses the original.
    const Case cases[] = {
        {"/", "", "text/html; charset=utf-8", "", "<!doctype html>page"},
        {"/index.html?v=2", "", "text/html; charset=utf-8", "", "<!doctype html>page"},
        {"/index.html", "gzip", "text/html; charset=utf-8", "gzip", nullptr},          // compressed here, on the fly
        {"/corvella.js", "gzip, br", "application/javascript", "br", "brotli script"}, // stored copies win
        {"/corvella.js", "gzip", "application/javascript", "gzip", nullptr},
        {"/corvella.wasm", "", "application/wasm", "", "wasm bytes"},
        {"/corvella.wasm", "gzip, deflate, br", "application/wasm", "br", "brotli bytes"},
        {"/corvella.wasm", "gzip", "application/wasm", "gzip", "gzip bytes"},
        {"/corvella.data", "gzip, br", "application/octet-stream", "", "data bytes"}, // no stored copy
        {"/manifest.webmanifest", "", "application/manifest+json", "", "{}"},
        {"/deals/data2/data1/17", "", "text/plain", "", "deal one"},
    };
    for (const Case& c : cases) {
        httplib::Result result = Get(c.Path, c.Accept);
        ASSERT_TRUE(result) << c.Path;
        EXPECT_EQ(result->status, 200) << c.Path;
        EXPECT_EQ(result->get_header_value("Content-Type"), c.Type) << c.Path;
        EXPECT_EQ(result->get_header_value("Content-Encoding"), c.Encoding) << c.Path << " " << c.Accept;
        if (c.Body) {
            EXPECT_EQ(result->body, c.Body) << c.Path << " " << c.Accept;
        }
        // The site's route sets Vary; the deal comes from the store's route and is left out.
        if (!std::string_view(c.Path).starts_with("/deals/")) {
            EXPECT_EQ(result->get_header_value("Vary"), "Accept-Encoding") << c.Path << " " << c.Accept;
        }
    }
    EXPECT_TRUE(Get("/time")->has_header("Date"));

    // A copy the browser holds is confirmed, not sent again; another encoding is another copy.
    httplib::Result first = Get("/corvella.wasm", "br");
    std::string tag = first->get_header_value("ETag");
    ASSERT_FALSE(tag.empty());
    // The tag joins the size sent, the original file's time and the encoding: 12 bytes and "br"
    // against 10 bytes and "gzip" here. The encoding would keep the tags apart even if the sizes
    // were equal.
    EXPECT_NE(tag, Get("/corvella.wasm", "gzip")->get_header_value("ETag"));
    httplib::Client client("127.0.0.1", server->Port());
    client.set_decompress(false);
    // The encoding must be the same as before, since it is part of the tag and the server compares
    // the tags as whole strings.
    httplib::Result again = client.Get("/corvella.wasm", {{"Accept-Encoding", "br"}, {"If-None-Match", tag}});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 304);
    EXPECT_TRUE(again->body.empty());

    // The secret file lies next to the site folder, so ".." would reach it if it were followed.
    // "%2e%2e" is decoded to ".." before the route sees it. The last path fails because the
    // folder's own name is not part of the address.
    for (const char* path : {"/missing.js", "/../secret", "/%2e%2e/secret", "/site/index.html"}) {
        httplib::Result result = Get(path);
        ASSERT_TRUE(result) << path;
        EXPECT_EQ(result->status, 404) << path;
    }
}

TEST_F(DealServerTest, NeverServesAnythingOutsideTheFolder) {
    Start();
    // The cases meet different rules: ".." plain and encoded, a link that leads out, a folder
    // instead of a file, an empty part from "//", a "." part and backslashes. Some of them would
    // name an existing file if the path were simply joined to the root.
    for (const char* path :
         {"/store/../secret", "/store/data2/../../secret", "/store/%2e%2e/secret", "/store/data2/link", "/store/data2",
          "/store//data2/data1/17", "/store/./data2/data1/17", "/store/data2\\data1\\17"}) {
        httplib::Result result = Get(path);
        ASSERT_TRUE(result) << path;
        EXPECT_EQ(result->status, 404) << path;
        EXPECT_EQ(result->body.find("secret"), std::string::npos) << path;
    }
    // Asks the path check directly, without the HTTP library's handling of the address in between.
    // The root is resolved as well as the file, so a temporary folder that is itself reached
    // through a link still passes the second check.
    EXPECT_FALSE(DealServer::SafeFilePath((base / "store").string(), "data2/link"));
    EXPECT_TRUE(DealServer::SafeFilePath((base / "store").string(), "data2/data1/17"));
}

TEST_F(DealServerTest, MisbehavesOnRequest) {
    DealServer& s = Start();
    // SetSwitches replaces the whole set, so each fault is turned off in this copy before the next
    // one is sent; otherwise they would add up.
    DealServerSwitches switches;

    switches.Body = BodyMode::Empty;
    s.SetSwitches(switches);
    EXPECT_EQ(Get("/store/data2/data1/17")->body, "");
    switches.Body = BodyMode::Malformed;
    s.SetSwitches(switches);
    EXPECT_NE(Get("/store/data2/data1/17")->body.find("<html>"), std::string::npos);
    switches.Body = BodyMode::Oversized;
    s.SetSwitches(switches);
    // The server repeats an 8-byte piece until it has 20 * 1024 bytes, so 20480 bytes arrive
    // against the 16384 asked for.
    EXPECT_GT(Get("/store/data2/data1/17")->body.size(), 16u * 1024);
    switches.Body = BodyMode::Normal;

    switches.Deals.Status = 503;
    s.SetSwitches(switches);
    EXPECT_EQ(Get("/store/data2/data1/17")->status, 503);
    EXPECT_EQ(Get("/time")->status, 200); // time probes have their own switches
    switches.Deals.Status = 0;

    switches.Deals.Drop = true;
    s.SetSwitches(switches);
    httplib::Result dropped = Get("/store/data2/data1/17");
    // The client may report a failure or hand over an answer; the test asks only that the deal's
    // text did not get through.
    EXPECT_FALSE(dropped && dropped->body == "deal one");
    switches.Deals.Drop = false;

    switches.Time.LatencyMs = 300;
    s.SetSwitches(switches);
    auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(Get("/time")->status, 200);
    // The bound is 10 ms below the switched wait, which leaves room for small timing differences.
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(290));
}

TEST_F(DealServerTest, DatesCanBeFixedSkewedMissingOrGarbled) {
    // 1583020800 is midnight at the start of that Sunday, and 84600 seconds more make 23:30.
    EXPECT_EQ(DealServer::HttpDate(1583105400), "Sun, 01 Mar 2020 23:30:00 GMT");
    DealServerSwitches switches;
    switches.FixedDate = 1583105400;
    // The hour is added to the fixed time, giving 1583109000. That crosses midnight, so the
    // weekday and the day of the month must change too.
    switches.DateSkewSeconds = 3600;
    DealServer& s = Start(switches);
    EXPECT_EQ(Get("/time")->get_header_value("Date"), "Mon, 02 Mar 2020 00:30:00 GMT");
    // The fixed time and the skew stay set from here on, which shows that the missing and garbled
    // modes win over them.
    switches.Date = DateMode::Missing;
    s.SetSwitches(switches);
    EXPECT_FALSE(Get("/time")->has_header("Date"));
    switches.Date = DateMode::Garbage;
    s.SetSwitches(switches);
    EXPECT_EQ(Get("/time")->get_header_value("Date"), "yesterday, around noon");
}

TEST_F(DealServerTest, ServesTheAdFeedAndItsPicturesByTheirNames) {
    // A decoy in the page's folder: "/ads/" belongs to the ads folder even beside a site.
    fs::create_directories(base / "site" / "ads");
    std::ofstream(base / "site" / "ads" / "feed.json") << "the page's copy";
    // BasePath stays "/", so the store's route would match "/ads/..." as well as the site's. The
    // ads win because their route is registered before both.
    DealServerOptions options;
    options.AdsRoot = MakeAds();
    options.Site = (base / "site").string();
    DealServer& s = StartWith(options);
    EXPECT_EQ(s.AdsUrl(), "http://127.0.0.1:" + std::to_string(s.Port()) + "/ads/");

    struct Case {
        const char* Path;
        const char* Type;
        // A std::string, because the pictures hold NUL bytes at which a C string comparison would
        // stop.
        std::string Body;
    };
    // The ads have a type table of their own: it has no entry for .txt, so the notes go out as
    // plain bytes, although a site file of that name would be sent as text. The query has no part
    // in choosing the file.
    const Case cases[] = {
        {"/ads/feed.json", "application/json", Feed},
        {"/ads/feed.json?unit=ca-app-pub%2F42", "application/json", Feed},
        {"/ads/tea_icon.png?unit=7", "image/png", Png},
        {"/ads/photos/tea_main.JPG", "image/jpeg", Jpeg},
        {"/ads/photos/tea_side.jpeg", "image/jpeg", Jpeg},
        {"/ads/notes.txt", "application/octet-stream", "notes"},
    };
    for (const Case& c : cases) {
        httplib::Result result = Get(c.Path);
        ASSERT_TRUE(result) << c.Path;
        EXPECT_EQ(result->status, 200) << c.Path;
        EXPECT_EQ(result->get_header_value("Content-Type"), c.Type) << c.Path;
        EXPECT_EQ(result->body, c.Body) << c.Path;
        EXPECT_TRUE(result->has_header("Date")) << c.Path;
    }
    EXPECT_EQ(Get("/ads/tea_main.png")->status, 404);
    std::vector<ServedRequest> requests = s.Requests();
    // One entry for each case and one for the missing picture. The error handler also sees that
    // 404 but leaves it alone because it already has a body, so it is not recorded twice.
    ASSERT_EQ(requests.size(), std::size(cases) + 1);
    EXPECT_EQ(requests[1].Path, "/ads/feed.json?unit=ca-app-pub%2F42");
    EXPECT_EQ(requests[1].Status, 200);
    EXPECT_EQ(requests.back().Status, 404);
}

TEST_F(DealServerTest, AdsNeverLeaveTheirFolder) {
    StartWithAds();
    // The first and last paths would lead to existing files if ".." were followed, so their 404
    // comes from the rule and not from a missing file. "/ads/" leaves an empty name, which is
    // refused as well.
    for (const char* path :
         {"/ads/../secret", "/ads/%2e%2e/secret", "/ads/link.png", "/ads/photos", "/ads/", "/ads//feed.json",
          "/ads/./feed.json", "/ads/photos\\tea_main.JPG", "/ads/../store/data2/data1/17"}) {
        httplib::Result result = Get(path);
        ASSERT_TRUE(result) << path;
        EXPECT_EQ(result->status, 404) << path;
        EXPECT_EQ(result->body.find("secret"), std::string::npos) << path;
    }
}

TEST_F(DealServerTest, AdsMisbehaveOnRequest) {
    // Undelivered is for an answer cut off before its body; the other values describe a body that
    // arrived.
    enum class Expect { Original, Empty, NotItsFormat, PaddedPast1MiB, ErrorText, Undelivered };
    // The statuses are checked against the request log too, where -1 marks a dropped connection.
    struct Case {
        const char* What;
        std::function<void(DealServerSwitches&)> Misbehave;
        int FeedStatus;
        Expect Feed;
        int PictureStatus;
        Expect Picture;
    };
    // With failing pictures the expected text is "error 404", not the "not found" of a missing
    // file, so the row proves that the switch answered. The last row turns on the deals' faults
    // and expects the ads untouched.
    const Case cases[] = {
        {"empty bodies", [](DealServerSwitches& s) { s.AdBody = BodyMode::Empty; }, 200, Expect::Empty, 200,
         Expect::Empty},
        {"malformed bodies", [](DealServerSwitches& s) { s.AdBody = BodyMode::Malformed; }, 200, Expect::NotItsFormat,
         200, Expect::NotItsFormat},
        {"oversized bodies", [](DealServerSwitches& s) { s.AdBody = BodyMode::Oversized; }, 200, Expect::PaddedPast1MiB,
         200, Expect::PaddedPast1MiB},
        {"an error status", [](DealServerSwitches& s) { s.Ads.Status = 503; }, 503, Expect::ErrorText, 503,
         Expect::ErrorText},
        {"failing pictures only", [](DealServerSwitches& s) { s.AdImagesStatus = 404; }, 200, Expect::Original, 404,
         Expect::ErrorText},
        {"dropped connections", [](DealServerSwitches& s) { s.Ads.Drop = true; }, -1, Expect::Undelivered, -1,
         Expect::Undelivered},
        {"the deals' switches",
         [](DealServerSwitches& s) {
             s.Deals.Status = 500;
             s.Deals.Drop = true;
             s.Body = BodyMode::Malformed;
         },
         200, Expect::Original, 200, Expect::Original},
    };
    DealServer& s = StartWithAds();
    // An ASSERT that fails in here leaves just this lambda, so the remaining cases still run; the
    // trace names the case and the path in their messages.
    auto check = [&](const Case& c, const char* path, const std::string& original, int status, Expect expect) {
        SCOPED_TRACE(std::string(c.What) + " " + path);
        bool feed = original == Feed;
        httplib::Result result = Get(path);
        // Guards the call to back() below, which needs a log that is not empty.
        ASSERT_FALSE(s.Requests().empty());
        EXPECT_EQ(s.Requests().back().Status, status);
        if (expect == Expect::Undelivered) {
            EXPECT_FALSE(result && result->body == original);
            return;
        }
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, status);
        const std::string& body = result->body;
        switch (expect) {
        case Expect::Original: EXPECT_EQ(body, original); break;
        case Expect::Empty: EXPECT_EQ(body, ""); break;
        case Expect::NotItsFormat: EXPECT_FALSE(LooksLikeItsFormat(body, feed)) << body; break;
        case Expect::PaddedPast1MiB:
            // The server pads both files to 4 MiB, so this bound holds with room to spare and is
            // itself past 1 MiB.
            EXPECT_GT(body.size(), 2u * 1024 * 1024);
            EXPECT_TRUE(body.starts_with(original));
            if (feed) {
                EXPECT_EQ(body.find_first_not_of(' ', original.size()), std::string::npos); // still JSON
            }
            break;
        case Expect::ErrorText: EXPECT_EQ(body, "error " + std::to_string(status)); break;
        // Dealt with by the return above; it is listed so that the switch names each value.
        case Expect::Undelivered: break;
        }
        // The type follows the requested name even when the bytes are wrong, so a malformed
        // picture is an HTML page sent as image/png. Error answers are plain text and are not
        // checked here.
        if (status == 200) {
            EXPECT_EQ(result->get_header_value("Content-Type"), feed ? "application/json" : "image/png");
        }
    };
    for (const Case& c : cases) {
        // Starts from the defaults for each case, so one case's fault does not reach the next.
        DealServerSwitches switches;
        c.Misbehave(switches);
        s.SetSwitches(switches);
        check(c, "/ads/feed.json?unit=7", Feed, c.FeedStatus, c.Feed);
        check(c, "/ads/tea_icon.png", Png, c.PictureStatus, c.Picture);
    }

    DealServerSwitches switches;
    switches.Ads.Status = 503;
    switches.AdBody = BodyMode::Empty;
    s.SetSwitches(switches);
    EXPECT_EQ(Get("/store/data2/data1/17")->body, "deal one"); // the ads' switches leave deals alone
    EXPECT_EQ(Get("/time")->status, 200);

    // Clears the 503 and the empty body, either of which would spoil the timing check that
    // follows.
    switches = {};
    switches.Ads.LatencyMs = 300;
    s.SetSwitches(switches);
    auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(Get("/ads/feed.json")->status, 200);
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(290));
}

TEST_F(DealServerTest, TheControlAddressSwitchesTheAds) {
    DealServerOptions options;
    options.AdsRoot = MakeAds();
    options.Control = true;
    DealServer& s = StartWith(options);

    httplib::Result set =
        Get("/__control?ad-latency=5&ad-status=502&ad-drop=1&ad-body=oversized&ad-image-status=410&body=empty");
    ASSERT_TRUE(set);
    // The control address does not go through the switches it changes, so it still answers 200
    // with an error status or a drop in force.
    EXPECT_EQ(set->status, 200) << set->body;
    DealServerSwitches now = s.Switches();
    EXPECT_EQ(now.Ads.LatencyMs, 5);
    EXPECT_EQ(now.Ads.Status, 502);
    EXPECT_TRUE(now.Ads.Drop);
    EXPECT_EQ(now.AdBody, BodyMode::Oversized);
    EXPECT_EQ(now.AdImagesStatus, 410);
    // The plain "body" key sets the deals' bodies alone, which is why the ads' mode above differs
    // from it.
    EXPECT_EQ(now.Body, BodyMode::Empty);
    EXPECT_EQ(now.Deals.Status, 0); // each kind keeps its own
    EXPECT_FALSE(now.Time.Drop);

    // The unprefixed forms set every kind of answer.
    EXPECT_EQ(Get("/__control?latency=7&status=500&drop=0")->status, 200);
    // The general keys overwrite what the ad- forms set before: 5 ms becomes 7, 502 becomes 500
    // and the drop is turned off.
    now = s.Switches();
    for (const AnswerSwitches* kind : {&now.Deals, &now.Time, &now.Ads}) {
        EXPECT_EQ(kind->LatencyMs, 7);
        EXPECT_EQ(kind->Status, 500);
        EXPECT_FALSE(kind->Drop);
    }

    httplib::Result refused = Get("/__control?ad-body=garbled");
    ASSERT_TRUE(refused);
    // One pair that is not understood makes the whole answer a 400, and its text lists the refused
    // pairs.
    EXPECT_EQ(refused->status, 400);
    EXPECT_NE(refused->body.find("ad-body=garbled"), std::string::npos);
    // Still the value from the first control request: the general keys do not touch the bodies,
    // and a refused name changes nothing.
    EXPECT_EQ(s.Switches().AdBody, BodyMode::Oversized);
}

TEST_F(DealServerTest, WithoutAnAdsFolderAdsAreNotFound) {
    // A store at "/" holding an "ads" folder of its own still does not answer for the ads.
    fs::create_directories(base / "store" / "ads");
    std::ofstream(base / "store" / "ads" / "feed.json") << Feed;
    DealServerSwitches switches;
    // Shows that the ads' switches are not consulted without an ads folder: if they were, the
    // answers below would be 503.
    switches.Ads.Status = 503;
    DealServer& s = Start(switches, "/");
    EXPECT_EQ(Get("/data2/data1/17")->body, "deal one");
    for (const char* path : {"/ads/feed.json", "/ads/feed.json?unit=7", "/ads/"}) {
        httplib::Result result = Get(path);
        ASSERT_TRUE(result) << path;
        EXPECT_EQ(result->status, 404) << path;
        // The ads route just sets the 404 here; the error handler then adds the text and the Date
        // and writes the log entry checked next.
        EXPECT_TRUE(result->has_header("Date")) << path;
        EXPECT_EQ(s.Requests().back().Path, path);
        EXPECT_EQ(s.Requests().back().Status, 404);
    }
}

} // namespace corvella
