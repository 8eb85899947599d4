// Every picture, sound and template the game asks for by name exists in the assets, and every
// template names only pictures, texts and behaviours that exist, so a typo is a failing test
// rather than a blank on the table, an untranslated label or a silent effect.
//
// The code's names are read from the sources of every folder the game is built from, with
// the comments left out (they cite names as examples): the string literals and the named
// string constants passed to the calls that look names up, and whole sprite names anywhere.

#include "engine/ResourceLoader.h"
#include "table/TableConfig.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace corvella {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const fs::path sourceRoot = CORVELLA_SOURCE_DIR;
const fs::path assetsRoot = CORVELLA_ASSETS_DIR;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Templates and language files carry comments, which the game's reader allows too.
Json ReadJson(const fs::path& path) { return Json::parse(ReadFile(path), nullptr, false, true); }

// ---- The game's sources -------------------------------------------------------------------

// The text with its // and /* */ comments left out; string and character literals are kept
// whole, so a "//" inside one is not taken for a comment.
std::string WithoutComments(const std::string& text) {
    std::string code;
    code.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            size_t end = i + 1;
            while (end < text.size() && text[end] != c && text[end] != '\n') end += text[end] == '\\' ? 2 : 1;
            code.append(text, i, end - i + 1);
            i = end;
        } else if (text.compare(i, 2, "//") == 0) {
            i = text.find('\n', i);
            if (i == std::string::npos) break;
            code += '\n';
        } else if (text.compare(i, 2, "/*") == 0) {
            i = text.find("*/", i + 2);
            if (i == std::string::npos) break;
            code += ' ';
            ++i;
        } else {
            code += c;
        }
    }
    return code;
}

// The folders the game is built from: app and every folder it reaches in the layer graph
// written in docs/ARCHITECTURE.md. A folder the graph names that is missing or holds no
// sources fails the test, so the scan cannot quietly read nothing.
std::vector<fs::path> GameFolders() {
    const std::string document = ReadFile(sourceRoot / "docs" / "ARCHITECTURE.md");
    std::smatch block;
    if (!std::regex_search(document, block, std::regex("```layers\n([^`]*)```"))) {
        ADD_FAILURE() << "docs/ARCHITECTURE.md has no layers block";
        return {};
    }
    std::map<std::string, std::vector<std::string>> below;
    std::istringstream lines(block[1].str());
    for (std::string line; std::getline(lines, line);) {
        line = line.substr(0, line.find('#'));
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::istringstream folder(line.substr(0, colon)), reached(line.substr(colon + 1));
        std::string name;
        folder >> name;
        for (std::string other; reached >> other;) below[name].push_back(other);
        below.try_emplace(name);
    }
    std::set<std::string> game;
    std::function<void(const std::string&)> reach = [&](const std::string& name) {
        if (!game.insert(name).second) return;
        for (const std::string& other : below[name]) reach(other);
    };
    reach("app");

    std::vector<fs::path> folders;
    for (const std::string& name : game) {
        const fs::path folder = sourceRoot / name;
        bool hasSources = false;
        if (fs::is_directory(folder)) {
            for (const auto& entry : fs::recursive_directory_iterator(folder)) {
                hasSources = hasSources || entry.path().extension() == ".cpp" || entry.path().extension() == ".h";
            }
        }
        if (hasSources) folders.push_back(folder);
        else ADD_FAILURE() << name << " is in the layer graph but holds no sources";
    }
    return folders;
}

// The code of every source file of the game, comments left out, and the string constants
// it declares (`constexpr const char* Name = "…"`) by name.
struct GameSources {
    std::vector<std::string> Files;
    std::map<std::string, std::set<std::string>> Constants;
};

GameSources ReadGameSources() {
    static const std::regex constant(R"re(constexpr\s+const\s+char\s*\*\s*(\w+)\s*=\s*"([^"]*)")re");
    GameSources sources;
    for (const fs::path& folder : GameFolders()) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
            const std::string& code = sources.Files.emplace_back(WithoutComments(ReadFile(entry.path())));
            for (std::sregex_iterator it(code.begin(), code.end(), constant), end; it != end; ++it) {
                sources.Constants[(*it)[1].str()].insert((*it)[2].str());
            }
        }
    }
    return sources;
}

// The top-level arguments of the call whose "(" is at open, as written.
std::vector<std::string> CallArguments(const std::string& code, size_t open) {
    std::vector<std::string> arguments(1);
    int depth = 0;
    for (size_t i = open + 1; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"' || c == '\'') {
            size_t end = i + 1;
            while (end < code.size() && code[end] != c) end += code[end] == '\\' ? 2 : 1;
            arguments.back().append(code, i, end - i + 1);
            i = end;
            continue;
        }
        if (c == '(' || c == '[' || c == '{') ++depth;
        if ((c == ')' || c == ']' || c == '}') && depth-- == 0) break;
        if (c == ',' && depth == 0) arguments.emplace_back();
        else arguments.back() += c;
    }
    return arguments;
}

// The names an argument stands for: its literals and the string constants it names. A
// literal or constant the code completes ("piano" + n) is a prefix, not a name.
std::set<std::string> NamesIn(const std::string& argument, const GameSources& sources) {
    static const std::regex token(R"re("([^"\\]*)"|\b[A-Za-z_]\w*(?:::\w+)*)re");
    static const std::regex completed(R"(^\)?\s*\+)");
    std::set<std::string> names;
    for (std::sregex_iterator it(argument.begin(), argument.end(), token), end; it != end; ++it) {
        if (std::regex_search(it->suffix().str(), completed)) continue;
        if ((*it)[1].matched) {
            names.insert((*it)[1].str());
            continue;
        }
        const std::string word = it->str();
        auto constant = sources.Constants.find(word.substr(word.find_last_of(':') + 1));
        if (constant != sources.Constants.end()) names.insert(constant->second.begin(), constant->second.end());
    }
    return names;
}

// The names one call passes, by argument position.
using CallNames = std::vector<std::set<std::string>>;

// What every call of the functions (a regex alternation) passes.
std::vector<CallNames> NamesPassedTo(const GameSources& sources, const std::string& functions) {
    const std::regex call("\\b(?:" + functions + ")\\s*\\(");
    std::vector<CallNames> calls;
    for (const std::string& code : sources.Files) {
        for (std::sregex_iterator it(code.begin(), code.end(), call), end; it != end; ++it) {
            const auto open = static_cast<size_t>(it->position() + it->length() - 1);
            CallNames& arguments = calls.emplace_back();
            for (const std::string& argument : CallArguments(code, open))
                arguments.push_back(NamesIn(argument, sources));
        }
    }
    return calls;
}

// The names passed as the first argument of the functions.
std::set<std::string> FirstNamesPassedTo(const GameSources& sources, const std::string& functions) {
    std::set<std::string> names;
    for (const CallNames& arguments : NamesPassedTo(sources, functions))
        names.insert(arguments[0].begin(), arguments[0].end());
    return names;
}

// ---- The assets ---------------------------------------------------------------------------

// The atlases: the folders of Sprites/.
std::set<std::string> Atlases() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(assetsRoot / "Sprites")) {
        if (entry.is_directory()) names.insert(entry.path().filename().string());
    }
    return names;
}

// The templates by name: the JSON files of UI/.
std::set<std::string> Templates() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(assetsRoot / "UI")) {
        if (entry.path().extension() == ".json") names.insert(entry.path().stem().string());
    }
    return names;
}

// What one template names: pictures, texts by (group, key) and behaviours by type.
struct TemplateNames {
    std::set<std::string> Sprites;
    std::set<std::pair<std::string, std::string>> Texts;
    std::set<std::string> Components;
};

void CollectTemplateNames(const Json& node, TemplateNames& names) {
    if (!node.is_object()) return;
    auto string = [](const Json& object, const char* member) -> std::string {
        auto found = object.find(member);
        return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    if (auto image = node.find("image"); image != node.end() && image->is_object()) {
        if (std::string sprite = string(*image, "sprite"); !sprite.empty()) names.Sprites.insert(sprite);
    }
    if (auto text = node.find("text"); text != node.end() && text->is_object()) {
        if (std::string key = string(*text, "key"); !key.empty()) names.Texts.emplace(string(*text, "file"), key);
    }
    if (auto components = node.find("components"); components != node.end() && components->is_array()) {
        for (const Json& component : *components) {
            names.Components.insert(component.is_string() ? component.get<std::string>() : string(component, "type"));
        }
    }
    if (auto children = node.find("children"); children != node.end() && children->is_array()) {
        for (const Json& child : *children) CollectTemplateNames(child, names);
    }
}

// Every shipped language's texts: language → group → its JSON object.
std::map<std::string, std::map<std::string, Json>> ShippedTexts() {
    std::map<std::string, std::map<std::string, Json>> texts;
    const Json config = ReadJson(assetsRoot / "LocalizationConfig.json");
    EXPECT_TRUE(config.is_object()) << "LocalizationConfig.json";
    for (const auto& [member, language] : config.items()) {
        if (!language.is_string() || texts.count(language.get<std::string>())) continue;
        const fs::path folder = assetsRoot / "Localization" / language.get<std::string>();
        std::map<std::string, Json>& groups = texts[language.get<std::string>()];
        if (!fs::is_directory(folder)) {
            ADD_FAILURE() << "no language files for " << member << ": " << folder;
            continue;
        }
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() == ".json") groups[entry.path().stem().string()] = ReadJson(entry.path());
        }
    }
    return texts;
}

class AssetNamesTest : public ::testing::Test {
protected:
    ResourceLoader resources{assetsRoot.string()};
    GameSources sources = ReadGameSources();
};

TEST_F(AssetNamesTest, EveryTemplateNamesPicturesTextsAndBehavioursThatExist) {
    const auto languages = ShippedTexts();
    EXPECT_FALSE(languages.empty()) << "the language configuration names no languages";
    const std::set<std::string> behaviours = FirstNamesPassedTo(sources, "RegisterComponent");
    EXPECT_TRUE(behaviours.count("ScaleEffect")) << "the scan found no behaviour registrations";

    for (const std::string& name : Templates()) {
        SCOPED_TRACE(name);
        const Json document = ReadJson(assetsRoot / "UI" / (name + ".json"));
        ASSERT_TRUE(document.is_object());
        TemplateNames names;
        CollectTemplateNames(document, names);
        for (const std::string& sprite : names.Sprites) EXPECT_TRUE(resources.HasSprite(sprite)) << sprite;
        for (const auto& [group, key] : names.Texts) {
            for (const auto& [language, groups] : languages) {
                auto file = groups.find(group);
                EXPECT_TRUE(file != groups.end() && file->second.contains(key))
                    << language << ": " << group << " : " << key;
            }
        }
        for (const std::string& type : names.Components) EXPECT_TRUE(behaviours.count(type)) << "behaviour " << type;
    }
}

TEST_F(AssetNamesTest, EveryLanguageHasExactlyTheTextsOfTheDefaultLanguage) {
    // Texts the code asks for by key are not all named by a template; a language that lacks
    // one shows the fallback, and a key only one language has is a misspelt one.
    const auto languages = ShippedTexts();
    const Json config = ReadJson(assetsRoot / "LocalizationConfig.json");
    const std::string fallback = config.is_object() ? config.value("Default", "English") : "English";
    auto reference = languages.find(fallback);
    ASSERT_NE(reference, languages.end()) << "no texts for the default language " << fallback;
    for (const auto& [language, groups] : languages) {
        EXPECT_EQ(groups.size(), reference->second.size()) << language << ": the text groups differ";
        for (const auto& [group, texts] : reference->second) {
            auto file = groups.find(group);
            if (file == groups.end()) continue;
            for (const auto& [key, value] : texts.items())
                EXPECT_TRUE(file->second.contains(key)) << language << " lacks " << group << " : " << key;
            for (const auto& [key, value] : file->second.items())
                EXPECT_TRUE(texts.contains(key)) << language << " alone has " << group << " : " << key;
        }
    }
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
    for (const char* sprite :
         {"GamePlay/bg_cardback_0", "GamePlay/bg_cardback_1", "GamePlay/bg_cardback_2", "GamePlay/bg_cardback_3",
          "GamePlay/background_0", "GamePlay/bg_4", "GamePlay/bg_4_h", "GamePlay/bg_5", "GamePlay/bg_5_h",
          "GamePlay/cardEffect", "GamePlay/cardEffect_empty"}) {
        EXPECT_TRUE(resources.HasSprite(sprite)) << sprite;
    }

    // Whole sprite names written anywhere in the code, in any atlas; a name the code
    // completes ("Setting/btn_" + part) is a prefix.
    std::string atlases;
    for (const std::string& atlas : Atlases()) {
        if (!atlases.empty()) atlases += '|';
        atlases += atlas;
    }
    const std::regex whole("\"((?:" + atlases + ")/[A-Za-z0-9_]+)\"(\\)?\\s*\\+)?");
    std::set<std::string> sprites;
    for (const std::string& code : sources.Files) {
        for (std::sregex_iterator it(code.begin(), code.end(), whole), end; it != end; ++it) {
            if (!(*it)[2].matched) sprites.insert((*it)[1].str());
        }
    }
    // Names looked up in an atlas: SpriteGet(loader, atlas, name).
    for (const auto& arguments : NamesPassedTo(sources, "SpriteGet")) {
        if (arguments.size() < 3) continue;
        for (const std::string& atlas : arguments[1]) {
            for (const std::string& sprite : arguments[2]) sprites.insert(atlas + "/" + sprite);
        }
    }
    EXPECT_TRUE(sprites.count("Setting/btn_on") && sprites.count("GamePlay/card_blank")) << "the scan found nothing";
    for (const std::string& sprite : sprites) EXPECT_TRUE(resources.HasSprite(sprite)) << sprite;
}

TEST_F(AssetNamesTest, EverySoundTheCodePlaysExists) {
    std::set<std::string> sounds;
    for (std::string sound : FirstNamesPassedTo(sources, "PlaySound|Play|PlayOneShot")) {
        if (sound.rfind("Sound/", 0) == 0) sound.erase(0, 6); // a clip already resolved
        sounds.insert(sound);
    }
    EXPECT_TRUE(sounds.count("button")) << "the scan found nothing";
    for (int note = 1; note <= 10; ++note) sounds.insert("piano" + std::to_string(note)); // the rising scale
    for (const std::string& sound : sounds) {
        EXPECT_FALSE(resources.AudioClipFile("Sound/" + sound).empty()) << sound;
    }
}

TEST_F(AssetNamesTest, EveryTemplateTheCodeOpensExistsAndEveryTemplateIsOpened) {
    // Dialogs the table already asks for that are not made yet: opening one logs and opens
    // nothing. Each leaves this list when its template and class arrive.
    const std::set<std::string> notMadeYet = {};
    const std::set<std::string> templates = Templates();
    const std::set<std::string> registered = FirstNamesPassedTo(sources, "Register<\\w+>");
    const std::set<std::string> opened =
        FirstNamesPassedTo(sources, "Open(?:<\\w+>)?|OpenUnder|OpenPanel|OpenPicker|ShowOrOpen|FindOpen|Instantiate");
    EXPECT_TRUE(registered.count("AlertPanel") && registered.count("SettingPanel")) << "the scan found nothing";
    EXPECT_TRUE(opened.count("GamePlay") && opened.count("CardElement")) << "the scan found nothing";

    for (const std::string& name : registered) {
        EXPECT_TRUE(templates.count(name)) << "class without a template: " << name;
    }
    for (const std::string& name : opened) {
        EXPECT_TRUE(templates.count(name) || notMadeYet.count(name)) << "opened but missing: " << name;
    }
    for (const std::string& name : notMadeYet) {
        EXPECT_TRUE(opened.count(name)) << "no longer asked for: " << name;
        EXPECT_FALSE(templates.count(name) || registered.count(name)) << "made now: " << name;
    }
    for (const std::string& name : templates) {
        EXPECT_TRUE(opened.count(name) || registered.count(name)) << "template nothing opens: " << name;
    }
}

} // namespace
} // namespace corvella
