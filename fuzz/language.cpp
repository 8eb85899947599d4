// The language files: the input is cut at NUL bytes into the language configuration
// (LocalizationConfig.json) and two groups of texts of the language the service picks
// (Localization/English/Game.json and UI.json), written into a temporary assets folder.
// The service reads them as at start-up, every text is looked up — plain, with arguments
// and through a text node of a template, as a panel shows it — and another language named
// by the configuration is chosen.
//
// Formatting a text without arguments gives the text itself: a placeholder without an
// argument stays as it is.

#include "FuzzInput.h"

#include "base/Log.h"
#include "engine/Engine.h"
#include "engine/ResourceLoader.h"
#include "engine/RunContext.h"
#include "engine/System.h"
#include "engine/Text.h"
#include "shell/LanguageService.h"
#include "shell/LanguageText.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace corvella;
namespace fs = std::filesystem;

// Made once per process; removed when it ends.
fs::path& AssetsRoot() {
    static fs::path root;
    return root;
}

void WriteFile(const fs::path& path, std::string_view text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Every text of every group, through a text node as a built template shows it.
void ShowTexts(const LanguageService& service, Engine& engine) {
    Node* panel = engine.Root().AddChild("Panel");
    for (const auto& [group, strings] : service.StringsByFile) {
        for (const auto& [key, value] : strings) {
            Text* text = panel->AddChild(key)->AddComponent<Text>();
            text->LocalizationFile = group;
            text->LocalizationKey = key;
        }
    }
    LanguageText::AttachAll(*panel);
    engine.Frame(1.0 / 60);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::SetEcho(false);
    std::string pattern = (fs::temp_directory_path() / "corvella-fuzz-language-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    AssetsRoot() = pattern;
    fs::create_directories(AssetsRoot() / "Localization" / "English");
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(AssetsRoot(), ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string_view> parts = fuzz::Split(fuzz::AsText(data, size), std::string_view("\0", 1), 3);
    const fs::path english = AssetsRoot() / "Localization" / "English";
    WriteFile(AssetsRoot() / "LocalizationConfig.json", parts[0]);
    WriteFile(english / "Game.json", parts.size() > 1 ? parts[1] : std::string_view());
    WriteFile(english / "UI.json", parts.size() > 2 ? parts[2] : std::string_view());

    RunContext run;
    ResourceLoader resources(AssetsRoot().string());
    System device;
    device.SystemLanguage = "English";
    Services services;
    services.Resources = &resources;
    services.Device = &device;
    Engine engine(services);

    LanguageService::UsePlatform(&resources, &device);
    LanguageService& service = LanguageService::Instance();
    const std::vector<std::string> args = {"7", "{1}", "{0}"};
    for (const auto& [group, strings] : service.StringsByFile) {
        for (const auto& [key, value] : strings) {
            fuzz::Require(LanguageService::Format(value, {}) == value, "a text without arguments is itself", value);
            service.GetFromFile(group, key, "", args);
            service.GetFromFileWithourArgs(group, key);
            service.GetStringByKey(key, "");
        }
    }
    ShowTexts(service, engine);

    // Another language the configuration offers: its files are missing here, as a damaged
    // install would have them.
    if (service.Languages.size() > 1) service.SetLanguage(service.Languages.back());
    return 0;
}
