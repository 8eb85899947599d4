#pragma once
// The table with a real network: a deal store on a loopback port (cpp-httplib) that can hold
// an answer back, fail with a status, send any body or be away, and an assets folder whose
// local deal files are the test's own (every other asset is the game's), so the test can
// tell which deal was played.

#include "TableFixture.h"

#include "backends/curl/CurlHttp.h"
#include "core/DealSource.h"
#include "model/DealConfig.h"
#include "persist/SaveDataHelper.h"
#include "shell/AlertPanel.h"
#include "shell/GameSettings.h"
#include "shell/LanguageService.h"
#include "shell/LoadingPanel.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <regex>
#include <thread>

namespace corvella::testing {

// A deal text made from a seed: the 52 cards in a shuffled order, canonical form.
inline std::string SeededDeal(uint32_t seed) {
    std::vector<CardRecord> deal;
    for (int suit = 0; suit < 4; ++suit)
        for (int number = 1; number <= 13; ++number) deal.push_back({number, static_cast<CardSuit>(suit)});
    std::mt19937 shuffle(seed);
    std::shuffle(deal.begin(), deal.end(), shuffle);
    return CardRecordListToString(deal);
}
// What the store serves as deal {number} of the draw count, and the local files' deals.
inline std::string StoreDeal(int draw, int number) { return SeededDeal(static_cast<uint32_t>(draw * 100000 + number)); }
inline std::string LocalDeal(int draw, int number) {
    return SeededDeal(static_cast<uint32_t>(9000000 + draw * 1000 + number));
}

// The deal store under "/deals/": data2/data{draw}/{number}.
class DealStore {
public:
    struct Behaviour {
        int Status = 200;
        std::optional<std::string> Body; // none: the deal the address names
        bool Hold = false;               // the answer waits until Release()

        static Behaviour Held() { return {200, std::nullopt, true}; }
        static Behaviour WithStatus(int status) { return {status, std::nullopt, false}; }
        static Behaviour WithBody(std::string body) { return {200, std::move(body), false}; }
    };

    DealStore() {
        server.Get(R"(/deals/data2/data(\d+)/(\d+))", [this](const httplib::Request& request,
                                                             httplib::Response& response) {
            Behaviour behaviour;
            {
                std::unique_lock<std::mutex> lock(mutex);
                paths.push_back(request.path);
                behaviour = current;
                if (behaviour.Hold) changed.wait(lock, [this] { return released || stopping; });
            }
            response.status = behaviour.Status;
            response.set_content(behaviour.Body
                                     ? *behaviour.Body
                                     : StoreDeal(std::stoi(request.matches[1]), std::stoi(request.matches[2])),
                                 "text/plain");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        for (int i = 0; i < 500 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~DealStore() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        server.stop();
        thread.join();
    }
    DealStore(const DealStore&) = delete;
    DealStore& operator=(const DealStore&) = delete;

    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port) + "/deals/"; }
    void Set(Behaviour behaviour) {
        std::lock_guard<std::mutex> lock(mutex);
        current = std::move(behaviour);
        released = false;
    }
    void Release() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            released = true;
        }
        changed.notify_all();
    }
    std::vector<std::string> Paths() {
        std::lock_guard<std::mutex> lock(mutex);
        return paths;
    }

private:
    httplib::Server server;
    int port = -1;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable changed;
    Behaviour current;
    std::vector<std::string> paths;
    bool released = false;
    bool stopping = false;
};

// A loopback port nothing listens on, and one that accepts connections and never answers.
inline int ClosedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

class SilentListener {
public:
    SilentListener() {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 && listen(fd, 8) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port = ntohs(address.sin_port);
    }
    ~SilentListener() { close(fd); }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    int Port() const { return port; }

private:
    int fd = -1;
    int port = -1;
};

namespace fs = std::filesystem;

// The game's assets with the test's own local deal files (SaveData/Draw1/0..99,
// SaveData/Draw3/0..19, each LocalDeal(draw, number), or all `damaged` when given).
inline fs::path DealAssetsFolder(const std::string& name) {
    return fs::temp_directory_path() / ("corvella-" + name + "-" + std::to_string(::getpid()));
}
inline fs::path DealAssets(const std::string& name, const std::optional<std::string>& damaged = std::nullopt) {
    fs::path folder = DealAssetsFolder(name);
    if (fs::exists(folder / "SaveData")) return folder;
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(CORVELLA_ASSETS_DIR)) {
        if (entry.path().filename() == "SaveData") continue;
        fs::create_symlink(entry.path(), folder / entry.path().filename());
    }
    for (auto [draw, count] : {std::pair{1, Config::Draw1LocalCount}, std::pair{3, Config::Draw3LocalCount}}) {
        fs::path files = folder / "SaveData" / ("Draw" + std::to_string(draw));
        fs::create_directories(files);
        for (int number = 0; number < count; ++number)
            std::ofstream(files / std::to_string(number)) << damaged.value_or(LocalDeal(draw, number)) << '\n';
    }
    return folder;
}

class DealSourceTest : public TableTest {
protected:
    DealSourceTest() {
        UseAssets(goodAssets);
        GameSettings::Current().DealStoreUrl = store.BaseUrl();
        PermanentData::Instance().FirstPlayGame = true; // no first deal: the table waits
    }
    ~DealSourceTest() override { engine.reset(); }
    static void TearDownTestSuite() {
        std::error_code ignored;
        fs::remove_all(DealAssetsFolder("deal-assets"), ignored);
        fs::remove_all(DealAssetsFolder("damaged-deal-assets"), ignored);
    }

    // A new engine on the real network and these assets, with the long-lived services; call
    // before Open().
    void UseAssets(ResourceLoader& assets) {
        services.Network = network.get();
        services.Resources = &assets;
        StartEngine();
    }

    // Frames of no time until the condition holds (a real socket answers meanwhile).
    bool FramesUntil(const std::function<bool()>& condition) {
        for (int i = 0; i < 3000 && !condition(); ++i) {
            Frame(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    }
    // Frames of real time, for waits that the network's own time-out ends.
    bool RealFramesUntil(const std::function<bool()>& condition, double seconds = 3) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition() && std::chrono::steady_clock::now() < end) {
            Frame(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        return condition();
    }
    static bool Loading() { return LoadingPanel::Instance() != nullptr; }
    std::string Deal() const { return CardRecordListToString(Game().CardRecordList); }
    size_t CardsOnTable() const {
        size_t count = table->WashedCardsList.size() + table->OpenCardsList.size();
        for (const auto& column : table->DealCardTotalList) count += column.size();
        for (const auto& foundation : table->CollectCardTotalList) count += foundation.size();
        return count;
    }
    int Shuffles() const { return static_cast<int>(std::count(audio.Played.begin(), audio.Played.end(), "shuffle")); }
    // The local file (draw, number) a deal text is; none when it is no local file.
    static std::optional<std::pair<int, int>> LocalFileOf(const std::string& deal) {
        for (auto [draw, count] : {std::pair{1, Config::Draw1LocalCount}, std::pair{3, Config::Draw3LocalCount}})
            for (int number = 0; number < count; ++number)
                if (LocalDeal(draw, number) == deal) return std::pair{draw, number};
        return std::nullopt;
    }
    // The draw count and deal number of a store path.
    static std::pair<int, int> StorePathParts(const std::string& path) {
        std::smatch match;
        EXPECT_TRUE(std::regex_match(path, match, std::regex(R"(/deals/data2/data(\d+)/(\d+))"))) << path;
        return match.empty() ? std::pair{0, -1} : std::pair{std::stoi(match[1]), std::stoi(match[2])};
    }
    static std::string AlertText(AlertPanelDesc desc) {
        return LanguageService::Instance().GetFromFile("UI", std::string("Alert.") + AlertPanelDescName(desc),
                                                       AlertPanelDescFallback(desc));
    }
    static std::string ShownAlert() {
        AlertPanel* alert = AlertPanel::Existing();
        return alert && alert->DescText() ? alert->DescText()->Value : std::string();
    }
    void CloseAlert() {
        if (AlertPanel* alert = AlertPanel::Existing()) alert->OnClick();
        Frame(0);
    }

    DealStore store;
    std::unique_ptr<Http> network = MakeCurlHttp();
    ResourceLoader goodAssets{DealAssets("deal-assets").string()};
};

} // namespace corvella::testing
