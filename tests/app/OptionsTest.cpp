#include "app/AppConfig.h"
#include "app/Options.h"

#include <gtest/gtest.h>

namespace corvella {

TEST(OptionsTest, ReadsTheAutomationOptions) {
    OptionsResult result = ParseOptions({"--headless", "--script", "-", "--size", "1080x2340", "--dt", "0.02",
                                         "--seed", "42", "--utc", "2026-12-23T10:00:00Z", "--tz-offset", "-300",
                                         "--language", "French", "--render-every-frame", "--data-dir", "/tmp/x"});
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
        {"--size"}, {"--size", "720"}, {"--size", "0x0"}, {"--size", "720x1280x3"}, {"--dt", "0"},
        {"--dt", "fast"}, {"--seed", "-1"}, {"--tz-offset", "9999"}, {"--script"}, {"--bogus"},
    };
    for (const auto& arguments : bad) {
        EXPECT_NE(ParseOptions(arguments).Error, "") << arguments[0] << (arguments.size() > 1 ? " " + arguments[1] : "");
    }
}

TEST(AppConfigTest, OverridesKnownSettingsAndReportsTheRest) {
    AppConfig config;
    AppConfigResult result = ApplyConfigText(
        R"({"DealStoreUrl":"http://127.0.0.1:8080/","HttpGetTimeUrl":["http://127.0.0.1:8080/time"],"Colour":"red",
            "DragThresholdPixels":"far"})",
        config);
    EXPECT_EQ(result.Error, "");
    EXPECT_EQ(config.DealStoreUrl, "http://127.0.0.1:8080/");
    ASSERT_EQ(config.HttpGetTimeUrl.size(), 1u);
    EXPECT_FLOAT_EQ(config.DragThresholdPixels, 10); // wrong type: kept
    EXPECT_EQ(result.Warnings.size(), 2u);

    EXPECT_NE(ApplyConfigText("[1,2]", config).Error, "");
    EXPECT_NE(ApplyConfigText("{not json", config).Error, "");
    // An address that is not a web address (file:, ftp:) never reaches the network code.
    ApplyConfigText(R"({"DealStoreUrl":"file:///etc/"})", config);
    EXPECT_EQ(config.DealStoreUrl, "http://127.0.0.1:8080/");
}

} // namespace corvella
