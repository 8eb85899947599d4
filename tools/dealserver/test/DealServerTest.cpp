#include "dealserver/DealServer.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace corvella {

namespace fs = std::filesystem;

namespace {

// A store folder with one deal per draw count, and a secret file next to it.
class DealServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        base = fs::temp_directory_path() / ("dealserver-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base);
        fs::create_directories(base / "store" / "data2" / "data1");
        fs::create_directories(base / "store" / "data2" / "data3");
        std::ofstream(base / "store" / "data2" / "data1" / "17") << "deal one";
        std::ofstream(base / "store" / "data2" / "data3" / "5") << "deal three";
        std::ofstream(base / "secret") << "secret";
        fs::create_symlink(base / "secret", base / "store" / "data2" / "link");
    }
    void TearDown() override {
        server.reset();
        fs::remove_all(base);
    }

    DealServer& Start(DealServerSwitches switches = {}, const std::string& basePath = "/store/",
                      const std::string& site = "") {
        DealServerOptions options;
        options.Root = (base / "store").string();
        options.BasePath = basePath;
        options.Site = site;
        options.Switches = switches;
        server = std::make_unique<DealServer>(options);
        std::string error;
        EXPECT_TRUE(server->Start(&error)) << error;
        return *server;
    }

    httplib::Result Get(const std::string& path, const std::string& acceptEncoding = "") {
        httplib::Client client("127.0.0.1", server->Port());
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
    EXPECT_EQ(Get("/data2/data1/17")->status, 404); // outside the base address

    httplib::Result probe = Get("/time?t=4711");
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->status, 200);
    std::string date = probe->get_header_value("Date");
    EXPECT_EQ(date.size(), 29u) << date;
    EXPECT_EQ(date.substr(date.size() - 4), " GMT");
    std::vector<ServedRequest> requests = s.Requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests.back().Path, "/time?t=4711");
    EXPECT_EQ(requests[2].Status, 404);
}

TEST_F(DealServerTest, ServesAWebPageBesideTheStoreFromOneOrigin) {
    fs::create_directories(base / "site");
    std::ofstream(base / "site" / "index.html") << "<!doctype html>page";
    std::ofstream(base / "site" / "corvella.wasm") << "wasm bytes";
    std::ofstream(base / "site" / "corvella.wasm.br") << "brotli bytes";
    std::ofstream(base / "site" / "corvella.wasm.gz") << "gzip bytes";
    std::ofstream(base / "site" / "corvella.data") << "data bytes";
    std::ofstream(base / "site" / "manifest.webmanifest") << "{}";
    Start({}, "/deals/", (base / "site").string());

    struct Case {
        const char* Path;
        const char* Accept;
        const char* Type;
        const char* Encoding;
        const char* Body;
    };
    const Case cases[] = {
        {"/", "", "text/html; charset=utf-8", "", "<!doctype html>page"},
        {"/index.html?v=2", "", "text/html; charset=utf-8", "", "<!doctype html>page"},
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
        EXPECT_EQ(result->body, c.Body) << c.Path << " " << c.Accept;
    }
    EXPECT_TRUE(Get("/time")->has_header("Date"));

    // A copy the browser holds is confirmed, not sent again; another encoding is another copy.
    httplib::Result first = Get("/corvella.wasm", "br");
    std::string tag = first->get_header_value("ETag");
    ASSERT_FALSE(tag.empty());
    EXPECT_NE(tag, Get("/corvella.wasm", "gzip")->get_header_value("ETag"));
    httplib::Client client("127.0.0.1", server->Port());
    client.set_decompress(false);
    httplib::Result again = client.Get("/corvella.wasm", {{"Accept-Encoding", "br"}, {"If-None-Match", tag}});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 304);
    EXPECT_TRUE(again->body.empty());

    for (const char* path : {"/missing.js", "/../secret", "/%2e%2e/secret", "/site/index.html"}) {
        httplib::Result result = Get(path);
        ASSERT_TRUE(result) << path;
        EXPECT_EQ(result->status, 404) << path;
    }
}

TEST_F(DealServerTest, NeverServesAnythingOutsideTheFolder) {
    Start();
    for (const char* path :
         {"/store/../secret", "/store/data2/../../secret", "/store/%2e%2e/secret", "/store/data2/link", "/store/data2",
          "/store//data2/data1/17", "/store/./data2/data1/17", "/store/data2\\data1\\17"}) {
        httplib::Result result = Get(path);
        ASSERT_TRUE(result) << path;
        EXPECT_EQ(result->status, 404) << path;
        EXPECT_EQ(result->body.find("secret"), std::string::npos) << path;
    }
    EXPECT_FALSE(DealServer::SafeFilePath((base / "store").string(), "data2/link"));
    EXPECT_TRUE(DealServer::SafeFilePath((base / "store").string(), "data2/data1/17"));
}

TEST_F(DealServerTest, MisbehavesOnRequest) {
    DealServer& s = Start();
    DealServerSwitches switches;

    switches.Body = BodyMode::Empty;
    s.SetSwitches(switches);
    EXPECT_EQ(Get("/store/data2/data1/17")->body, "");
    switches.Body = BodyMode::Malformed;
    s.SetSwitches(switches);
    EXPECT_NE(Get("/store/data2/data1/17")->body.find("<html>"), std::string::npos);
    switches.Body = BodyMode::Oversized;
    s.SetSwitches(switches);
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
    EXPECT_FALSE(dropped && dropped->body == "deal one");
    switches.Deals.Drop = false;

    switches.Time.LatencyMs = 300;
    s.SetSwitches(switches);
    auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(Get("/time")->status, 200);
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(290));
}

TEST_F(DealServerTest, DatesCanBeFixedSkewedMissingOrGarbled) {
    EXPECT_EQ(DealServer::HttpDate(1583105400), "Sun, 01 Mar 2020 23:30:00 GMT");
    DealServerSwitches switches;
    switches.FixedDate = 1583105400;
    switches.DateSkewSeconds = 3600;
    DealServer& s = Start(switches);
    EXPECT_EQ(Get("/time")->get_header_value("Date"), "Mon, 02 Mar 2020 00:30:00 GMT");
    switches.Date = DateMode::Missing;
    s.SetSwitches(switches);
    EXPECT_FALSE(Get("/time")->has_header("Date"));
    switches.Date = DateMode::Garbage;
    s.SetSwitches(switches);
    EXPECT_EQ(Get("/time")->get_header_value("Date"), "yesterday, around noon");
}

} // namespace corvella
