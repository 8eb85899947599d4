// Every picture, sound and template the game asks for by name exists in the assets, so a
// typo is a failing test rather than a blank on the table or a silent effect.

#include "engine/ResourceLoader.h"
#include "engine/RunContext.h"
#include "shell/PanelManager.h"
#include "shell/ShellPanels.h"
#include "table/TableConfig.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace corvella {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every string literal matched by `pattern` (its first group) in the game's sources.
std::set<std::string> NamesInSources(const std::regex& pattern) {
    std::set<std::string> names;
    for (const char* folder : {"core", "shell", "table", "persist", "daily", "deals", "promo"}) {
        fs::path root = fs::path(CORVELLA_SOURCE_DIR) / folder;
        if (!fs::exists(root)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
            std::string text = ReadFile(entry.path());
            for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) {
                names.insert((*it)[1].str());
            }
        }
    }
    return names;
}

void CollectTemplateSprites(const nlohmann::json& node, std::set<std::string>& sprites) {
    if (!node.is_object()) return;
    if (auto image = node.find("image"); image != node.end() && image->is_object()) {
        if (auto sprite = image->find("sprite"); sprite != image->end() && sprite->is_string() && !sprite->get<std::string>().empty())
            sprites.insert(sprite->get<std::string>());
    }
    if (auto children = node.find("children"); children != node.end() && children->is_array()) {
        for (const auto& child : *children) CollectTemplateSprites(child, sprites);
    }
}

class AssetNamesTest : public ::testing::Test {
protected:
    RunContext context;
    ResourceLoader resources{CORVELLA_ASSETS_DIR};
};

TEST_F(AssetNamesTest, EveryPictureATemplateNamesExists) {
    size_t templates = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(CORVELLA_ASSETS_DIR) / "UI")) {
        if (entry.path().extension() != ".json") continue;
        ++templates;
        nlohmann::json document = nlohmann::json::parse(ReadFile(entry.path()), nullptr, false, true);
        ASSERT_FALSE(document.is_discarded()) << entry.path();
        std::set<std::string> sprites;
        CollectTemplateSprites(document, sprites);
        for (const std::string& sprite : sprites) EXPECT_TRUE(resources.HasSprite(sprite)) << entry.path().filename() << ": " << sprite;
    }
    EXPECT_GE(templates, 3u);
}

TEST_F(AssetNamesTest, EveryPictureTheCodeBuildsByNameExists) {
    // Card faces of both styles, the backs the settings offer, the table pictures.
    for (size_t style = 0; style < Config::CardFaceList.size(); ++style) {
        for (const char* suit : {"heart", "diamond", "spade", "club"}) {
            for (int number = 1; number <= 13; ++number) {
                std::string sprite = std::string(Config::CardTextureList[style]) + "/" + Config::CardFaceList[style] +
                                     "_" + suit + std::to_string(number);
                EXPECT_TRUE(resources.HasSprite(sprite)) << sprite;
            }
        }
    }
    for (const char* sprite : {"GamePlay/bg_cardback_0", "GamePlay/bg_cardback_1", "GamePlay/bg_cardback_2",
                               "GamePlay/bg_cardback_3", "GamePlay/background_0", "GamePlay/bg_4", "GamePlay/bg_4_h",
                               "GamePlay/bg_5", "GamePlay/bg_5_h", "GamePlay/cardEffect", "GamePlay/cardEffect_empty"}) {
        EXPECT_TRUE(resources.HasSprite(sprite)) << sprite;
    }
    // Whole sprite names written in the code.
    for (const std::string& sprite : NamesInSources(std::regex(R"re("((?:GamePlay|Setting|DailyChallenge|Common)/[A-Za-z0-9_]+)")re"))) {
        if (sprite.back() == '_') continue; // a prefix the code completes
        EXPECT_TRUE(resources.HasSprite(sprite)) << sprite;
    }
}

TEST_F(AssetNamesTest, EverySoundTheCodePlaysExists) {
    std::set<std::string> sounds = NamesInSources(std::regex(R"re(Play(?:Sound)?\("([a-z0-9_]+)"\))re"));
    EXPECT_GE(sounds.size(), 5u);
    for (int note = 1; note <= 10; ++note) sounds.insert("piano" + std::to_string(note)); // the rising scale
    for (const std::string& sound : sounds) {
        EXPECT_FALSE(resources.AudioClipFile("Sound/" + sound).empty()) << sound;
    }
}

TEST_F(AssetNamesTest, EveryDialogWithAClassHasItsTemplate) {
    RegisterShellPanels();
    for (const char* name : {"AlertPanel", "LoadingPanel"}) {
        ASSERT_TRUE(PanelManager::IsRegistered(name)) << name;
        EXPECT_TRUE(fs::exists(fs::path(CORVELLA_ASSETS_DIR) / "UI" / (std::string(name) + ".json"))) << name;
    }
}

} // namespace
} // namespace corvella
