#include "app/AppConfig.h"
#include "app/Options.h"
#include "app/PlatformFactory.h"
#include "base/Version.h"
#include "engine/ResourceLoader.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace corvella {

TEST(OptionsTest, ReadsTheAutomationOptions) {
    OptionsResult result = ParseOptions({"--headless", "--script", "-", "--size", "1080x2340", "--dt", "0.02", "--seed",
                                         "42", "--utc", "2026-12-23T10:00:00Z", "--tz-offset", "-300", "--language",
                                         "French", "--render-every-frame", "--data-dir", "/tmp/x"});
    ASSERT_EQ(result.Error, "");
    const Options& o = result.Values;
    EXPECT_TRUE(o.Headless);
    EXPECT_EQ(o.Script, "-");
    EXPECT_EQ(o.Width, 1080);
    EXPECT_EQ(o.Height, 2340);
    EXPECT_DOUBLE_EQ(o.Dt, 0.02);
    EXPECT_EQ(o.Seed, 42u);
    EXPECT_EQ(o.TzOffsetMinutes, -300);
    EXPECT_EQ(o.Language, "French");
    EXPECT_TRUE(o.RenderEveryFrame);
}

TEST(OptionsTest, RejectsMissingAndMalformedValues) {
    const std::vector<std::vector<std::string>> bad = {
        {"--size"},
        {"--size", "720"},
        {"--size", "0x0"},
        {"--size", "720x1280x3"},
        {"--dt", "0"},
        {"--dt", "fast"},
        {"--seed", "-1"},
        {"--tz-offset", "9999"},
        {"--script"},
        {"--bogus"},
        // Past the ends of each range: a frame too short for a step ever to end (or not a number at
        // all), a screen side too small or too large, a seed past 64 bits, an offset past UTC+-14 h.
        {"--dt", "1e-300"},
        {"--dt", "0.00009"},
        {"--dt", "1.01"},
        {"--dt", "nan"},
        {"--dt", "inf"},
        {"--utc", "garbage"},
        {"--utc", "2026-13-40T99:00:00Z"},
        {"--size", "63x64"},
        {"--size", "64x16385"},
        {"--seed", "18446744073709551616"},
        {"--tz-offset", "841"},
        {"--tz-offset", "-841"},
        // A density no screen has, or not a number.
        {"--dpi"},
        {"--dpi", "47.9"},
        {"--dpi", "1000.5"},
        {"--dpi", "0"},
        {"--dpi", "-160"},
        {"--dpi", "high"},
        {"--dpi", "160dpi"},
        {"--dpi", "nan"},
        {"--dpi", "inf"},
    };
    for (const auto& arguments : bad) {
        EXPECT_NE(ParseOptions(arguments).Error, "")
            << arguments[0] << (arguments.size() > 1 ? " " + arguments[1] : "");
    }
}

TEST(OptionsTest, AcceptsBothEndsOfEachRange) {
    const std::vector<std::vector<std::string>> good = {
        {"--dt", "0.0001"},      {"--dt", "1"},          {"--size", "64x16384"},
        {"--size", "16384x64"},  {"--seed", "0"},        {"--seed", "18446744073709551615"},
        {"--tz-offset", "-840"}, {"--tz-offset", "840"}, {"--dpi", "48"},
        {"--dpi", "1000"},       {"--dpi", "440.5"},
    };
    for (const auto& arguments : good) {
        EXPECT_EQ(ParseOptions(arguments).Error, "") << arguments[0] << " " << arguments[1];
    }
}

// --dpi wins; a script without it sees a screen 360 dp across its short side, whatever the
// machine; a player's window is left to report its display's.
TEST(OptionsTest, TheDensityOfARun) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<double> want;
    };
    const std::vector<Case> cases = {
        {{"--headless", "--script", "-"}, 320.0},
        {{"--headless", "--script", "-", "--size", "1080x2340"}, 480.0},
        {{"--headless", "--script", "-", "--size", "2340x1080"}, 480.0},
        {{"--headless", "--script", "-", "--dpi", "200"}, 200.0},
        {{"--script", "-"}, 320.0},
        {{"--dpi", "110"}, 110.0},
        {{}, std::nullopt},
        {{"--size", "400x700"}, std::nullopt},
    };
    for (const Case& c : cases) {
        OptionsResult parsed = ParseOptions(c.arguments);
        ASSERT_EQ(parsed.Error, "");
        EXPECT_EQ(DpiForRun(parsed.Values), c.want) << ::testing::PrintToString(c.arguments);
    }
    OptionsResult bad = ParseOptions({"--dpi", "5"});
    EXPECT_NE(bad.Error.find("--dpi"), std::string::npos) << bad.Error;
}

TEST(OptionsTest, TheScreenOfARunHasItsDensity) {
    namespace fs = std::filesystem;
    fs::path folder = fs::temp_directory_path() / ("corvella-dpi-" + std::to_string(::getpid()));
    for (const auto& [arguments, want] : std::vector<std::pair<std::vector<std::string>, float>>{
             {{"--headless", "--script", "-", "--size", "1080x1920"}, 480.0f},
             {{"--headless", "--script", "-", "--dpi", "72"}, 72.0f},
             {{}, 96.0f}, // until the window reads its display's
         }) {
        std::vector<std::string> all = arguments;
        all.insert(all.end(), {"--data-dir", folder.string()});
        PlatformResult made = MakePlatform(ParseOptions(all).Values, CORVELLA_ASSETS_DIR);
        ASSERT_EQ(made.Error, "");
        EXPECT_FLOAT_EQ(made.Services.Display->Dpi(), want) << ::testing::PrintToString(arguments);
    }
    fs::remove_all(folder);
}

namespace {

struct ProgramRun {
    std::string Out;
    int ExitCode = -1;
};

// The game's program with these arguments; standard error is left out of Out.
ProgramRun RunProgram(const std::string& arguments) {
    ProgramRun run;
    FILE* pipe = popen((std::string(CORVELLA_BINARY) + " " + arguments + " 2>/dev/null").c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) run.Out.append(buffer.data(), n);
    int status = pclose(pipe);
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace

// What a player or a packager types first: each answer on standard output, status 0, no game
// started (no window, no store); a wrong option still fails with 2 and starts nothing.
TEST(OptionsTest, HelpAndVersionAnswerAndExit) {
    ProgramRun version = RunProgram("--version");
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_EQ(version.Out, std::string("corvella ") + GameVersion + "\n");
    EXPECT_EQ(version.Out, VersionText());

    for (const char* help : {"--help", "-h", "--seed 3 --help"}) {
        ProgramRun run = RunProgram(help);
        EXPECT_EQ(run.ExitCode, 0) << help;
        EXPECT_EQ(run.Out, HelpText()) << help;
    }
    // Every option the parser reads is explained, with the place the data is kept.
    const std::string help = HelpText();
    for (const char* option : {"--headless", "--script", "--data-dir", "--assets", "--config", "--size", "--dt",
                               "--seed", "--utc", "--tz-offset", "--language", "--dpi", "--render-every-frame",
                               "--help", "--version", "~/.local/share/corvella", "Exit status"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }

    ProgramRun wrong = RunProgram("--version --bogus");
    EXPECT_EQ(wrong.ExitCode, 2);
    EXPECT_EQ(wrong.Out, "");
}

// An installed game finds the assets of its own tree (bin/../share/corvella/assets) before any
// other, and a build tree's program the folder beside it; a folder without the table scene is
// not taken for assets.
TEST(OptionsTest, FindsTheAssetsOfTheInstalledTree) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("corvella-install-" + std::to_string(::getpid()));
    fs::remove_all(root);
    auto makeAssets = [](const fs::path& folder) {
        fs::create_directories(folder / "UI");
        std::ofstream(folder / "UI" / "GamePlay.json") << "{}";
    };
    fs::create_directories(root / "usr" / "bin");
    std::ofstream(root / "usr" / "bin" / "corvella") << "";
    fs::create_directories(root / "usr" / "share" / "corvella" / "assets");
    const fs::path installed = root / "usr" / "share" / "corvella" / "assets";
    const std::string program = (root / "usr" / "bin" / "corvella").string();

    EXPECT_NE(fs::path(FindAssetsDirectory({}, program)), fs::weakly_canonical(installed)); // no table scene yet
    makeAssets(installed);
    EXPECT_EQ(fs::weakly_canonical(FindAssetsDirectory({}, program)), fs::weakly_canonical(installed));

    makeAssets(root / "usr" / "bin" / "assets");
    EXPECT_EQ(fs::weakly_canonical(FindAssetsDirectory({}, program)), fs::weakly_canonical(root / "usr/bin/assets"));

    Options given;
    given.AssetsDir = "/somewhere/else";
    EXPECT_EQ(FindAssetsDirectory(given, program), "/somewhere/else");
    fs::remove_all(root);
}

// The program's own file even when started by a bare name, as a shell's PATH look-up does.
TEST(OptionsTest, TheProgramFileIsTheRunningImage) {
    namespace fs = std::filesystem;
    EXPECT_EQ(fs::path(ProgramFile("corvella")), fs::read_symlink("/proc/self/exe"));
}

TEST(AppConfigTest, OverridesKnownSettingsAndReportsTheRest) {
    AppConfig config;
    AppConfigResult result = ApplyConfigText(
        R"({"DealStoreUrl":"http://127.0.0.1:8080/","HttpGetTimeUrl":["http://127.0.0.1:8080/time"],"Colour":"red",
            "DragThresholdPixels":"far","DailyDownloadTimeoutSeconds":0,"SupportEmail":"nobody"})",
        config);
    EXPECT_EQ(result.Error, "");
    EXPECT_EQ(config.DealStoreUrl, "http://127.0.0.1:8080/");
    ASSERT_EQ(config.HttpGetTimeUrl.size(), 1u);
    EXPECT_FLOAT_EQ(config.DragThresholdPixels, 10); // wrong type: kept
    EXPECT_DOUBLE_EQ(config.DailyDownloadTimeoutSeconds, 10);
    EXPECT_EQ(config.SupportEmail, GameSettings().SupportEmail);
    EXPECT_EQ(result.Warnings.size(), 4u);

    EXPECT_NE(ApplyConfigText("[1,2]", config).Error, "");
    EXPECT_NE(ApplyConfigText("{not json", config).Error, "");
    // An address that is not a web address (file:, ftp:) never reaches the network code.
    ApplyConfigText(R"({"DealStoreUrl":"file:///etc/","AmazonAppStoreUrl":"ftp://x/"})", config);
    EXPECT_EQ(config.DealStoreUrl, "http://127.0.0.1:8080/");
    EXPECT_EQ(config.AmazonAppStoreUrl, GameSettings().AmazonAppStoreUrl);
}

TEST(AppConfigTest, TheShippedSettingsAreTheDefaultsAndTheOverridesWinOverThem) {
    ResourceLoader assets(CORVELLA_ASSETS_DIR);
    std::optional<std::string> shipped = assets.LoadText(SettingsResource);
    ASSERT_TRUE(shipped.has_value());
    GameSettings fromFile;
    SettingsResult read = ApplySettingsText(*shipped, fromFile);
    EXPECT_EQ(read.Error, "");
    EXPECT_TRUE(read.Warnings.empty());
    const GameSettings defaults;
    EXPECT_EQ(fromFile.DealStoreUrl, defaults.DealStoreUrl);
    EXPECT_EQ(fromFile.HttpGetTimeUrl, defaults.HttpGetTimeUrl);
    EXPECT_DOUBLE_EQ(fromFile.DailyDownloadTimeoutSeconds, 10);
    // Three web sites over HTTPS and one plain-HTTP time endpoint.
    ASSERT_EQ(fromFile.HttpGetTimeUrl.size(), 4u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(fromFile.HttpGetTimeUrl[i].rfind("https://", 0), 0u);
    EXPECT_EQ(fromFile.HttpGetTimeUrl[3].rfind("http://", 0), 0u);
    EXPECT_TRUE(fromFile.HttpGetTimeUrl[3].ends_with("/time"));

    // --config is applied before the assets are known; its members still win over the file.
    namespace fs = std::filesystem;
    fs::path folder = fs::temp_directory_path() / ("corvella-settings-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "Settings.json")
        << R"({"DealStoreUrl":"https://file.example/","DailyDownloadTimeoutSeconds":4,
        "Unknown":1})";
    AppConfig config;
    ApplyConfigText(R"({"DealStoreUrl":"http://127.0.0.1:9/"})", config);
    ResourceLoader custom(folder.string());
    std::vector<std::string> warnings;
    GameSettings run = SettingsForRun(config, &custom, warnings);
    EXPECT_EQ(run.DealStoreUrl, "http://127.0.0.1:9/");
    EXPECT_DOUBLE_EQ(run.DailyDownloadTimeoutSeconds, 4);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Unknown"), std::string::npos);
    fs::remove_all(folder);
}

} // namespace corvella
