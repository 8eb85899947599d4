// Every text of every dialog and of the table, in every shipped language and both
// orientations, measured with the game's own fonts: a text that may not shrink fits its rect,
// one that shrinks stays readable, the labels of one row share one size, and every dialog
// lies on the screen.

#include "backends/sdl/SdlRenderer.h"
#include "backends/sdl/SdlSubsystems.h"
#include "base/Log.h"
#include "dialogs/QuitPanel.h"
#include "engine/DrawList.h"
#include "engine/Engine.h"
#include "engine/ResourceLoader.h"
#include "engine/RunContext.h"
#include "engine/System.h"
#include "shell/LanguageService.h"
#include "shell/LanguageText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace corvella {

namespace {

namespace fs = std::filesystem;

// The system language names that pick each shipped language.
const char* const SystemLanguages[] = {"English", "ChineseSimplified", "ChineseTraditional", "French", "German",
                                       "Spanish"};

// A shrinking text drawn at less than this share of its size reads as a layout fault.
constexpr float SmallestShrink = 0.6f;

std::vector<std::string> Templates() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(CORVELLA_ASSETS_DIR) / "UI")) {
        if (entry.path().extension() != ".json") continue;
        std::string name = entry.path().stem().string();
        // A card and the focus ring have no text and are no dialog.
        if (name != "CardElement" && name != "FocusRing") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

class TextFitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        sdl = SdlSubsystems::Start(SdlMode::Headless, error);
        ASSERT_TRUE(sdl) << error;
        renderer = SdlRenderer::Headless({64, 64}, {}, error);
        ASSERT_TRUE(renderer) << error;
    }
    static void TearDownTestSuite() {
        renderer.reset();
        sdl.reset();
    }
    RunContext context; // the language service is the test's own

    static inline std::unique_ptr<SdlSubsystems> sdl;
    static inline std::unique_ptr<SdlRenderer> renderer;
};

TEST_F(TextFitTest, EveryTextFitsInEveryLanguageAndOrientation) {
    Log::SetEcho(false);
    ResourceLoader resources(CORVELLA_ASSETS_DIR);
    const std::vector<std::string> templates = Templates();
    ASSERT_FALSE(templates.empty());
    struct Screen {
        int Width, Height;
        Vec2 Reference;
    };
    const Screen screens[] = {{720, 1280, Canvas::PortraitReference}, {1280, 720, Canvas::LandscapeReference}};

    int textsMeasured = 0;
    int groupedTexts = 0;
    for (const char* systemLanguage : SystemLanguages) {
        System device;
        device.SystemLanguage = systemLanguage;
        for (const Screen& screen : screens) {
            for (const std::string& name : templates) {
                Services services;
                services.Resources = &resources;
                services.Device = &device;
                Engine engine(services);
                engine.GetCanvas().SetReferenceResolution(screen.Reference);
                engine.SetScreenSize(screen.Width, screen.Height);
                Node* root = resources.Instantiate(name, engine.Root());
                ASSERT_NE(root, nullptr) << name;
                LanguageText::AttachAll(*root); // as the table and the panel manager do
                // A dialog that arranges its parts for the orientation is measured as arranged.
                if (name == "QuitPanel") QuitPanel::Arrange(*root, screen.Width > screen.Height);
                engine.Frame(1.0 / 60);

                DrawList list;
                list.Build(engine.Root(), engine.GetCanvas());
                const bool dialog = name != "GamePlay";
                const std::vector<float> drawn = renderer->DrawnFontPixels(list.Items());
                std::map<std::string, float> rowSizes; // each shrink group's drawn size
                for (size_t i = 0; i < list.Items().size(); ++i) {
                    const DrawItem& item = list.Items()[i];
                    if (item.Type != DrawItem::Kind::Text || !item.Label || item.Label->ShrinkGroup.empty()) continue;
                    ++groupedTexts;
                    // Labels of one row share one size, at which each of them fits.
                    const auto [row, first] = rowSizes.emplace(item.Label->ShrinkGroup, drawn[i]);
                    EXPECT_FLOAT_EQ(drawn[i], row->second)
                        << name << " in " << systemLanguage << ": \"" << item.Label->Value << "\" of the row "
                        << item.Label->ShrinkGroup << " is drawn at another size";
                    const Vec2 measured = renderer->MeasureText(item.Label->Value, drawn[i], item.Label->Bold);
                    EXPECT_LE(measured.x, std::abs(item.Size.x) * 1.03f + 1) << name << ": " << item.Label->Value;
                }
                for (const DrawItem& item : list.Items()) {
                    const std::string where = name + " in " + systemLanguage + " at " + std::to_string(screen.Width) +
                                              "x" + std::to_string(screen.Height);
                    const Vec2 size = {std::abs(item.Size.x), std::abs(item.Size.y)};
                    if (dialog) {
                        // The box and everything in it lies on the screen.
                        EXPECT_GE(item.Center.x - size.x / 2, -1.0f) << where;
                        EXPECT_LE(item.Center.x + size.x / 2, static_cast<float>(screen.Width) + 1.0f) << where;
                        EXPECT_GE(item.Center.y - size.y / 2, -1.0f) << where;
                        EXPECT_LE(item.Center.y + size.y / 2, static_cast<float>(screen.Height) + 1.0f) << where;
                    }
                    if (item.Type != DrawItem::Kind::Text || !item.Label || item.Label->Value.empty()) continue;
                    const Text& label = *item.Label;
                    ++textsMeasured;
                    const Vec2 measured = renderer->MeasureText(label.Value, item.FontPixels, label.Bold);
                    ASSERT_GT(measured.x, 0) << where << ": \"" << label.Value << "\" cannot be drawn";
                    const float fit = std::min(size.x / measured.x, size.y / measured.y);
                    const std::string text = where + ": \"" + label.Value + "\" (" + label.GetNode()->Name() + ")";
                    if (label.ShrinkToFit) {
                        EXPECT_GE(fit, SmallestShrink) << text << " shrinks to " << fit;
                    } else {
                        EXPECT_GE(fit, 0.98f) << text << " overflows its rect";
                    }
                }
            }
        }
    }
    EXPECT_GT(textsMeasured, 0);
    EXPECT_GT(groupedTexts, 0);
    Log::SetEcho(true);
}

} // namespace

} // namespace corvella
