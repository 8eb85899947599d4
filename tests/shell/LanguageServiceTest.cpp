/*
 * Checks how a language is chosen, how texts are looked up and filled and how they reach Text
 * components, then holds the shipped language files to the keys the game asks for. Most tests
 * write a small asset tree into a temporary folder. Use() rebuilds the service from such a tree
 * and a system language, and tests read through the reference from the latest call. Warnings are
 * part of the expected results: they are read from the captured log, which Take() empties between
 * steps.
 */
#include "base/Log.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/ResourceLoader.h"
#include "engine/RunContext.h"
#include "engine/System.h"
#include "engine/Text.h"
#include "shell/AlertPanel.h"
#include "shell/CurrentLanguage.h"
#include "shell/LanguageService.h"
#include "shell/LanguageText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace corvella::testing {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// An assets folder of its own, removed afterwards.
class TempAssets {
public:
    // The process id keeps test processes that run side by side apart, and the counter keeps
    // folders within one process apart. The language choice test, for example, holds four trees at
    // once.
    TempAssets() {
        static int counter = 0;
        root = fs::temp_directory_path() /
               ("corvella-lang-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::create_directories(root);
    }
    // The error_code overload does not throw when removal fails; an exception leaving a destructor
    // would end the program.
    ~TempAssets() {
        std::error_code error;
        fs::remove_all(root, error);
    }
    // Parent folders are made first, because ofstream does not create directories. Writing to the
    // same path again replaces the file, which the template test relies on.
    void Write(const std::string& path, const std::string& text) const {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path, std::ios::binary) << text;
    }
    std::string Root() const { return root.string(); }

private:
    fs::path root;
};

class LanguageServiceTest : public ::testing::Test {
protected:
    // Warnings are provoked on purpose here, so the echo is off while a test runs and on again
    // afterwards; the tests read them from the capture instead.
    LanguageServiceTest() { Log::SetEcho(false); }
    ~LanguageServiceTest() override { Log::SetEcho(true); }

    // The service made afresh from these assets and this system language.
    static LanguageService& Use(const std::string& assets, const std::string& systemLanguage) {
        ResourceLoader loader(assets);
        System device;
        device.SystemLanguage = systemLanguage;
        // The platform is set before Refresh, so that the rebuilt service reads this folder and
        // this system language and not those of the case before.
        LanguageService::UsePlatform(&loader, &device);
        LanguageService::Refresh();
        return LanguageService::Instance();
    }

    // English and Chinese offered, English the default; a French folder the
    // configuration does not name.
    static void WriteTwoLanguages(const TempAssets& assets) {
        assets.Write("LocalizationConfig.json",
                     R"({"English": "English", "Chinese": "Chinese", "Default": "English"})");
        assets.Write("Localization/English/UI.json", R"({"Probe": "english"})");
        assets.Write("Localization/Chinese/UI.json", R"({"Probe": "chinese"})");
        assets.Write("Localization/French/UI.json", R"({"Probe": "french"})");
    }

    RunContext context; // the service and the language names are the test's own
    LogCapture log;
};

TEST_F(LanguageServiceTest, SystemLanguageNamesTheLanguageTheConfigurationChoosesFrom) {
    struct Case {
        const char* System;
        const char* Language;
        bool Chinese;
    };
    const Case cases[] = {
        {"ChineseSimplified", "Chinese", true},
        {"ChineseTraditional", "Traditional", true},
        {"French", "French", false},
        {"English", "English", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.System);
        // Only the two Chinese names are changed: ChineseSimplified becomes Chinese and
        // ChineseTraditional becomes Traditional, and both count as Chinese. An empty name stays
        // empty at this level; choosing a default is left to the service.
        CurrentLanguage::SetSystemLanguage(c.System);
        EXPECT_EQ(CurrentLanguage::Language(), c.Language);
        EXPECT_EQ(CurrentLanguage::IsChineseLanguage(), c.Chinese);
    }
}

TEST_F(LanguageServiceTest, LanguageIsChosenFromTheConfigurationAndTheSystemLanguage) {
    // Four trees cover the sources of the choice: English as the default, French as the default,
    // no configuration, and a configuration that is a JSON array instead of an object. The last
    // two must end at English although the system asks for Chinese.
    TempAssets two;
    WriteTwoLanguages(two);
    TempAssets frenchDefault;
    frenchDefault.Write("LocalizationConfig.json",
                        R"({"Default": "French", "English": "English", "French": "French"})");
    frenchDefault.Write("Localization/English/UI.json", R"({"Probe": "english"})");
    frenchDefault.Write("Localization/French/UI.json", R"({"Probe": "french"})");
    TempAssets noConfiguration;
    noConfiguration.Write("Localization/English/UI.json", R"({"Probe": "english"})");
    noConfiguration.Write("Localization/Chinese/UI.json", R"({"Probe": "chinese"})");
    TempAssets badConfiguration;
    badConfiguration.Write("LocalizationConfig.json", R"(["Chinese"])");
    badConfiguration.Write("Localization/English/UI.json", R"({"Probe": "english"})");
    const std::string shipped = CORVELLA_ASSETS_DIR;

    struct Case {
        std::string Assets;
        const char* System;
        const char* Language;
        const char* Probe; // "" : not looked up
    };
    // The system language wins if the configuration offers it, otherwise the default does. With
    // frenchDefault, English gives English because it is offered, while Japanese gives French.
    const Case cases[] = {
        {two.Root(), "ChineseSimplified", "Chinese", "chinese"},
        {two.Root(), "French", "English", "english"}, // shipped files the configuration does not name
        {two.Root(), "ChineseTraditional", "English", "english"},
        {two.Root(), "", "English", "english"},
        {frenchDefault.Root(), "Japanese", "French", "french"},
        {frenchDefault.Root(), "English", "English", "english"},
        {noConfiguration.Root(), "ChineseSimplified", "English", "english"},
        {badConfiguration.Root(), "Chinese", "English", "english"},
        {shipped, "ChineseSimplified", "Chinese", ""},
        {shipped, "ChineseTraditional", "Traditional", ""},
        {shipped, "French", "French", ""},
        {shipped, "German", "German", ""},
        {shipped, "Spanish", "Spanish", ""},
        {shipped, "English", "English", ""},
        {shipped, "Japanese", "English", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Assets + " / " + c.System);
        LanguageService& service = Use(c.Assets, c.System);
        EXPECT_EQ(service.Language(), c.Language);
        // Group names are the file names without their extension, so UI.json gives UI.
        EXPECT_EQ(service.Files, (Strings{"UI"}));
        if (*c.Probe) {
            // The text shows which folder was really read, which the language name alone would
            // not.
            EXPECT_EQ(service.GetFromFile("UI", "Probe", "fallback"), c.Probe);
        }
    }
    // Comes from the badConfiguration row. Without this check a silent fall back to English would
    // pass too.
    EXPECT_TRUE(log.Contains("LocalizationConfig is not a JSON object"));
}

TEST_F(LanguageServiceTest, SettingALanguageTheConfigurationDoesNotOfferFallsBackToEnglish) {
    TempAssets assets;
    WriteTwoLanguages(assets);
    LanguageService& service = Use(assets.Root(), "ChineseSimplified");
    // A leading English comes first, then the configuration's values in file order: English,
    // Chinese, and the English of the Default entry. Repeats are kept, so code that needs distinct
    // names must make a set, as the last test does.
    EXPECT_EQ(service.Languages, (Strings{"English", "English", "Chinese", "English"}));

    // The language is Chinese before this call, so finding English afterwards proves a real switch
    // and not a refused call that changed nothing.
    service.SetLanguage("French");
    EXPECT_TRUE(log.Contains("Invalid Language French"));
    EXPECT_EQ(service.Language(), "English");
    EXPECT_EQ(service.GetFromFile("UI", "Probe", ""), "english");
}

TEST_F(LanguageServiceTest, PlaceholdersAreFilledFromTheArguments) {
    struct Case {
        const char* Text;
        std::vector<std::string> Args;
        const char* Expected;
    };
    // Placeholders may come in any order and repeat: "{1} of {0}" with 12 and 3 gives "3 of 12".
    // An empty argument still counts and removes its mark. An index beyond the arguments, a name
    // or nothing between the braces, and an unclosed brace all stay as written.
    const Case cases[] = {
        {"Moves: {0}", {""}, "Moves: "},   {"{1} of {0}", {"12", "3"}, "3 of 12"}, {"{0}{0}", {"a"}, "aa"},
        {"{2} stays", {"a"}, "{2} stays"}, {"{x} {} {0", {"a"}, "{x} {} {0"},      {"plain", {"a"}, "plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(LanguageService::Format(c.Text, c.Args), c.Expected);
    }

    TempAssets assets;
    assets.Write("LocalizationConfig.json", R"({"Default": "English"})");
    assets.Write("Localization/English/UI.json",
                 R"({"Play.Moves": "Moves: ", "Tail": "Moves {0}", "Hint": "Hint {0} of {1}"})");
    LanguageService& service = Use(assets.Root(), "English");
    EXPECT_EQ(service.GetFromFileWithourArgs("UI", "Play.Moves"), "Moves: ");
    // This lookup blanks the placeholder, so "Moves {0}" becomes "Moves " with its trailing space,
    // ready for a number to be appended.
    EXPECT_EQ(service.GetFromFileWithourArgs("UI", "Tail"), "Moves ");
    EXPECT_EQ(service.GetFromFile("UI", "Hint", "", {"2", "5"}), "Hint 2 of 5");
    EXPECT_EQ(service.GetFromFile("UI", "Hint", ""), "Hint {0} of {1}"); // no arguments: as stored
}

TEST_F(LanguageServiceTest, MissingTextsAnswerTheFallbackWithAWarning) {
    TempAssets assets;
    assets.Write("LocalizationConfig.json", R"({"English": "English", "Chinese": "Chinese"})");
    assets.Write("Localization/English/A.json", R"({"Shared": "from A", "OnlyA": "a"})");
    assets.Write("Localization/English/B.json", R"({"Shared": "from B"})");
    LanguageService& service = Use(assets.Root(), "English");
    EXPECT_EQ(service.Files, (Strings{"A", "B"}));
    // A is loaded before B, and the first text of a repeated key wins the lookup without a group.
    // B keeps its own text, which the lookup by group still returns.
    EXPECT_TRUE(log.Contains("Duplicate string : B : Shared"));
    EXPECT_EQ(service.GetStringByKey("Shared", ""), "from A");
    EXPECT_EQ(service.GetFromFile("B", "Shared", ""), "from B");
    // Drops the warnings from loading, so that those checked below come from the lookups.
    log.Take();

    struct Case {
        const char* Group;
        const char* Key;
        const char* Warning;
    };
    // OnlyA exists in group A alone. Asking for it in a group that does not exist and in B must
    // both fail, because a lookup by group does not search the other groups.
    const Case cases[] = {
        {"UI", "OnlyA", "Localization File Not Found : UI"},
        {"B", "OnlyA", "Localization Key Not Found : OnlyA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Warning);
        EXPECT_EQ(service.GetFromFile(c.Group, c.Key, "fallback", {"x"}), "fallback");
        // This call takes no fallback, so a missing text comes back empty.
        EXPECT_EQ(service.GetFromFileWithourArgs(c.Group, c.Key), "");
        EXPECT_TRUE(log.Contains(c.Warning));
        log.Take();
    }
    EXPECT_EQ(service.GetStringByKey("Nowhere", "fallback"), "fallback");
    EXPECT_TRUE(log.Contains("Localization Key Not Found English : Nowhere "));

    // A configured language without files: every lookup answers its fallback.
    LanguageService& chinese = Use(assets.Root(), "ChineseSimplified");
    EXPECT_EQ(chinese.Language(), "Chinese");
    EXPECT_TRUE(log.Contains("Localization Files Not Found : Chinese"));
    // OnlyA does have an English text, but the lookup does not borrow from another language; the
    // caller's fallback is the answer.
    EXPECT_EQ(chinese.GetFromFile("A", "OnlyA", "fallback"), "fallback");
}

TEST_F(LanguageServiceTest, TemplateTextsComeFromTheEnginesAssetsAndSystemLanguage) {
    TempAssets assets;
    WriteTwoLanguages(assets);
    // Replaces the Chinese file written by the call above, so Probe has to be repeated beside
    // Greeting.
    assets.Write("Localization/Chinese/UI.json", R"({"Probe": "chinese", "Greeting": "你好，{0}"})");
    ResourceLoader loader(assets.Root());
    System device;
    device.SystemLanguage = "ChineseSimplified";
    Services services;
    services.Resources = &loader;
    services.Device = &device;
    // Declared after the loader, the device and the services, so it is destroyed before them; the
    // services hold only the addresses of the first two.
    Engine engine(services);

    // Makes a node as a template describes it: a text of its own plus the file and key to look up.
    // It adds no LanguageText, because attaching that component is what the test is about.
    auto textNode = [&](const char* name, const char* key) {
        Node* node = engine.Root().AddChild(name);
        Text* text = node->AddComponent<Text>();
        text->Value = "template";
        text->LocalizationFile = "UI";
        text->LocalizationKey = key;
        return text;
    };
    Text* known = textNode("Known", "Probe");
    Text* unknown = textNode("Unknown", "NoSuchKey");
    Text* byCode = textNode("ByCode", "Probe");
    // Gives the texts below the root their LanguageText and looks the keys up at once; the values
    // are checked before any frame has run.
    LanguageText::AttachAll(engine.Root());
    EXPECT_EQ(known->Value, "chinese");
    // A missing key leaves the template's own text in place and is reported in the log.
    EXPECT_EQ(unknown->Value, "template");
    EXPECT_TRUE(log.Contains("Localization Key Not Found : NoSuchKey"));

    LanguageText* component = byCode->GetNode()->GetComponent<LanguageText>();
    ASSERT_NE(component, nullptr);
    // The Text still names Probe as its key, so a second lookup in the next frame would put
    // "chinese" back over the greeting.
    component->SetText("UI", "Greeting", {"Ann"});
    engine.Frame(1.0 / 60); // the template lookup does not run again over a text set by code
    EXPECT_EQ(byCode->Value, "你好，Ann");

    // Added by code: looked up on its first frame step.
    Text* later = textNode("Later", "Probe");
    LanguageText* added = later->GetNode()->AddComponent<LanguageText>();
    // File and key must be in place before the frame below, since that frame does the lookup.
    added->File = "UI";
    added->Key = "Probe";
    engine.Frame(1.0 / 60);
    EXPECT_EQ(later->Value, "chinese");

    // Another system language on the platform: the next template is read in it.
    device.SystemLanguage = "German";
    // No Refresh is needed after the device changes. This configuration does not offer German, so
    // the new text falls back to English.
    Text* english = textNode("English", "Probe");
    LanguageText::AttachAll(*english->GetNode());
    EXPECT_EQ(english->Value, "english");
}

// --- The shipped language files -------------------------------------------------------

using Json = nlohmann::json;
using KeyText = std::map<std::string, std::string>;

// Gathers the distinct numbered marks, braces included: "{1} of {0}, {1}" gives {0} and {1}. Order
// and repeats are lost in the set, so a translation may move its placeholders about. Marks without
// digits, such as {x}, do not match.
std::set<std::string> PlaceholdersOf(const std::string& text) {
    std::set<std::string> found;
    static const std::regex placeholder(R"(\{\d+\})");
    for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it) found.insert(it->str());
    return found;
}

// A file that cannot be opened gives an empty string and no error. For a template this surfaces in
// the JSON parse, which rejects empty input.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// (group, key) of every text a UI template names.
void CollectTemplateKeys(const Json& value, std::set<std::pair<std::string, std::string>>& keys) {
    // An object counts if it has both members as strings, wherever it sits in the template. One
    // that lacks either is passed over, but its children are still searched.
    if (value.is_object()) {
        auto file = value.find("file");
        auto key = value.find("key");
        if (file != value.end() && key != value.end() && file->is_string() && key->is_string()) {
            keys.emplace(file->get<std::string>(), key->get<std::string>());
        }
    }
    // True for objects and arrays; the loop over an object yields its values. Plain values end the
    // recursion.
    if (value.is_structured()) {
        for (const Json& child : value) CollectTemplateKeys(child, keys);
    }
}

// (group, key) of every lookup with literal group and key in the game's sources.
std::set<std::pair<std::string, std::string>> CodeKeys(const fs::path& sourceRoot) {
    // Searches the source as plain text, so it finds only calls whose first two arguments are
    // string literals, with spaces or line breaks allowed between them. In GetFromFile("UI",
    // "Play.Moves") the second capture is UI and the third Play.Moves. Keys put together at run
    // time escape it, which is why the test lists those by hand.
    static const std::regex lookup(
        R"re((GetFromFile|GetFromFileWithourArgs|SetText)\s*\(\s*"([^"]+)"\s*,\s*"([^"]+)")re");
    static const std::regex anyGroup(R"re(GetStringByKey\s*\(\s*"([^"]+)")re");
    std::set<std::pair<std::string, std::string>> keys;
    // Every folder the game's texts may be asked for from; a missing one is a fault of this
    // list, not a reason to scan nothing.
    for (const char* folder : {"engine", "persist", "shell", "table", "daily", "core", "dialogs", "app"}) {
        std::error_code error;
        if (!fs::is_directory(sourceRoot / folder, error)) {
            // Marks the test as failed and carries on. A fatal assertion could not be used here,
            // because it returns without a value.
            ADD_FAILURE() << "no source folder " << (sourceRoot / folder);
            continue;
        }
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sourceRoot / folder)) {
            std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
            // Kept in a variable because the regex iterators point into it; a temporary would be
            // gone before the matches are read.
            std::string text = ReadAll(entry.path());
            for (std::sregex_iterator it(text.begin(), text.end(), lookup), end; it != end; ++it) {
                keys.emplace((*it)[2].str(), (*it)[3].str());
            }
            for (std::sregex_iterator it(text.begin(), text.end(), anyGroup), end; it != end; ++it) {
                // The call names no group, so its key is filed under UI and has to exist there.
                keys.emplace("UI", (*it)[1].str());
            }
        }
    }
    return keys;
}

TEST_F(LanguageServiceTest, EveryShippedLanguageHoldsEveryKeyTheGameUses) {
    const fs::path assets = CORVELLA_ASSETS_DIR;
    LanguageService& service = Use(assets.string(), "English");
    ASSERT_EQ(service.Language(), "English");
    // A copy, not a reference: SetLanguage in the loop further down refills StringsByFile, and
    // English must remain to compare with.
    const std::map<std::string, KeyText> english = service.StringsByFile;
    ASSERT_TRUE(english.count("UI"));

    // Keys built at run time, with the placeholders their callers fill.
    std::map<std::string, std::set<std::string>> required = {
        {"Play.HintDesc", {"{0}", "{1}"}},
        {"Play.Score", {}},
        {"Play.Time", {}},
        {"Play.Moves", {}},
        {"UI.Play", {}},
        {"GameOver.Replay", {}},
        {"DailyChallenge.Title", {}},
        {"DailyChallenge.DateShow", {"{0}", "{1}", "{2}"}},
        {"DailyChallenge.TodayComplete", {}},
        {"DailyChallenge.TodayNotComplete", {}},
        {"DailyChallenge.Tip", {"{0}"}},
        {"DailyChallenge.Tip1", {}},
        {"DailyChallenge.Tip2", {}},
        {"MonthPanel.Title", {}},
        {"MonthPanel.CupFinish", {}},
        {"MonthPanel.CupNotFinish0", {"{0}", "{1}", "{2}"}},
        {"MonthPanel.CupNotFinish1", {"{0}", "{1}"}},
        {"MonthPanel.DoingStatus0", {}},
    };
    for (int month = 1; month <= 12; ++month) required["DailyChallenge.Month" + std::to_string(month)] = {};
    for (int cup = 1; cup <= 3; ++cup) required["MonthPanel.Cup" + std::to_string(cup)] = {};
    for (AlertPanelDesc desc : {AlertPanelDesc::VegasErrorAlert, AlertPanelDesc::DailyNetError,
                                AlertPanelDesc::DailyDataError, AlertPanelDesc::WaitForTimeAlert}) {
        // Gives keys such as Alert.DailyNetError. A new alert has to be added to the list above by
        // hand to be covered.
        required[std::string("Alert.") + AlertPanelDescName(desc)] = {};
    }
    for (const auto& [key, placeholders] : required) {
        SCOPED_TRACE(key);
        auto text = english.at("UI").find(key);
        ASSERT_NE(text, english.at("UI").end());
        // Equality guards both ways: a missing mark would lose a value, and an extra one would
        // stay visible, since Format leaves an index without an argument as written.
        EXPECT_EQ(PlaceholdersOf(text->second), placeholders);
    }

    // The source folders lie beside the assets folder, so its parent is the root of the scan.
    std::set<std::pair<std::string, std::string>> used = CodeKeys(assets.parent_path());
    // With a pattern that matches nothing, the loop over the used keys would have no source keys
    // to check and pass.
    EXPECT_TRUE(used.count({"UI", "Play.HintDesc"})) << "the source scan found nothing";
    for (const fs::directory_entry& entry : fs::directory_iterator(assets / "UI")) {
        if (entry.path().extension() != ".json") continue;
        // The arguments after the text mean no callback, a discarded value instead of an exception
        // on bad input, and comments allowed.
        Json document = Json::parse(ReadAll(entry.path()), nullptr, false, true);
        ASSERT_FALSE(document.is_discarded()) << entry.path();
        CollectTemplateKeys(document, used);
    }
    EXPECT_TRUE(used.count({"UI", "Alert.Ok"})) << "the template scan found nothing";
    for (const auto& [group, key] : used) {
        SCOPED_TRACE(group + " : " + key);
        // The count comes first because at() throws for an unknown group.
        EXPECT_TRUE(english.count(group) && english.at(group).count(key));
    }

    // Every language: the same groups and keys as English, the same placeholders per text,
    // and files that load without a warning.
    std::set<std::string> languages(service.Languages.begin(), service.Languages.end());
    EXPECT_EQ(languages, (std::set<std::string>{"English", "Chinese", "Traditional", "French", "German", "Spanish"}));
    for (const std::string& language : languages) {
        SCOPED_TRACE(language);
        // Drops earlier messages, so the empty log below speaks for this language's loading alone.
        log.Take();
        service.SetLanguage(language);
        EXPECT_EQ(service.Language(), language);
        // The message after << is evaluated only on failure, so front() is not called on an empty
        // list.
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().Text;
        // Equal counts, together with finding each English group below, mean that the groups are
        // the same.
        ASSERT_EQ(service.StringsByFile.size(), english.size());
        for (const auto& [group, texts] : english) {
            ASSERT_TRUE(service.StringsByFile.count(group));
            const KeyText& translated = service.StringsByFile.at(group);
            for (const auto& [key, text] : texts) {
                SCOPED_TRACE(key);
                auto found = translated.find(key);
                ASSERT_NE(found, translated.end());
                EXPECT_FALSE(found->second.empty());
                EXPECT_EQ(PlaceholdersOf(found->second), PlaceholdersOf(text));
            }
            // The loop above finds keys the translation lacks; this one finds keys that only the
            // translation has.
            for (const auto& [key, text] : translated)
                EXPECT_TRUE(texts.count(key)) << "only in " << language << ": " << key;
        }
    }
}

} // namespace
} // namespace corvella::testing
