#include "shell/LanguageService.h"

#include <gtest/gtest.h>

namespace corvella::testing {
namespace {

TEST(LanguageServiceTest, FormatFillsNumberedPlaceholdersAndLeavesTheRest) {
    struct Case {
        const char* Text;
        std::vector<std::string> Args;
        const char* Expected;
    };
    const Case cases[] = {
        {"Moves: {0}", {""}, "Moves: "},
        {"{1} of {0}", {"12", "3"}, "3 of 12"},
        {"{2} stays", {"a"}, "{2} stays"},
        {"{x} {} {0", {"a"}, "{x} {} {0"},
        {"plain", {"a"}, "plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(LanguageService::Format(c.Text, c.Args), c.Expected);
    }
}

TEST(LanguageServiceTest, LookupsWithoutLanguageFilesAnswerTheirFallback) {
    LanguageService::Refresh();
    LanguageService& service = LanguageService::Instance();
    EXPECT_EQ(service.Language(), "English");
    EXPECT_EQ(service.GetFromFile("UI", "Alert.DailyNetError", "fallback"), "fallback");
    EXPECT_EQ(service.GetFromFileWithourArgs("UI", "Play.Moves"), "");
    EXPECT_EQ(service.GetStringByKey("Play.Moves", "Moves"), "Moves");
}

} // namespace
} // namespace corvella::testing
