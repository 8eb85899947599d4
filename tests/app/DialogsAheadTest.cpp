// The dialogs made ahead while the table is still: a dialog drawn after its turn makes no
// texture of its own, its copy does and shows nothing meanwhile, and the work comes in
// steps that keep to their budget.

#include "ads/RecommendGameList.h"
#include "app/DialogsAhead.h"
#include "backends/sdl/SdlRenderer.h"
#include "backends/sdl/SdlSubsystems.h"
#include "backends/sdl/SdlWarmUp.h"
#include "base/Log.h"
#include "engine/Canvas.h"
#include "engine/DrawList.h"
#include "engine/Engine.h"
#include "engine/ResourceLoader.h"
#include "engine/RunContext.h"
#include "engine/System.h"
#include "shell/LanguageText.h"
#include "shell/PanelManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace corvella {
namespace {

class DialogsAheadTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        sdl = SdlSubsystems::Start(SdlMode::Headless, error);
        ASSERT_TRUE(sdl) << error;
        SdlRendererOptions options;
        options.Resources = &resources;
        renderer = SdlRenderer::Headless({720, 1280}, options, error);
        ASSERT_TRUE(renderer) << error;
        services.Resources = &resources;
        services.Device = &device;
        engine = std::make_unique<Engine>(services);
        engine->GetCanvas().SetReferenceResolution(Canvas::PortraitReference);
        engine->SetScreenSize(720, 1280);
        layer = engine->Root().AddChild("UiRoot");
        layer->AddComponent<PanelManager>();
    }
    void TearDown() override {
        engine.reset();
        renderer.reset();
        sdl.reset();
    }

    // The dialog's template shown on the table as an opened dialog draws it; what drawing it
    // first made.
    SdlTextureWork ShowDialog(const std::string& name) {
        Node* root = resources.Instantiate(name, *layer);
        EXPECT_NE(root, nullptr) << name;
        if (root) LanguageText::AttachAll(*root);
        engine->Frame(1.0 / 60);
        DrawList list;
        list.Build(engine->Root(), engine->GetCanvas());
        renderer->Render(list, Color::Black());
        return renderer->LastRenderWork();
    }

    // Steps until every dialog is made; how many steps that took.
    int MakeAhead(DialogsAhead& ahead, double budgetMs) {
        int steps = 0;
        while (!ahead.Done() && steps < 10000) {
            ahead.Step(*engine, queue, *renderer, budgetMs);
            engine->Frame(1.0 / 60);
            ++steps;
        }
        return steps;
    }

    RunContext context;
    ResourceLoader resources{CORVELLA_ASSETS_DIR};
    System device;
    Services services;
    std::unique_ptr<SdlSubsystems> sdl;
    std::unique_ptr<SdlRenderer> renderer;
    std::unique_ptr<Engine> engine;
    Node* layer = nullptr;
    SdlWarmUpQueue queue;
};

TEST_F(DialogsAheadTest, ADialogMadeAheadMakesNothingWhenItShows) {
    Log::SetEcho(false);
    const SdlTextureWork cold = ShowDialog("SettingPanel");
    EXPECT_GT(cold.Sprites, 0);
    EXPECT_GT(cold.Texts, 5);

    // A fresh renderer and table; the dialog made ahead first.
    TearDown();
    SetUp();
    DialogsAhead ahead({"SettingPanel", "NoSuchPanel", "QuitPanel"});
    EXPECT_GT(MakeAhead(ahead, 0), 2); // one batch a step: many steps
    EXPECT_TRUE(PanelManager::OpenPanels().empty());
    const SdlTextureWork warm = ShowDialog("SettingPanel");
    EXPECT_EQ(warm.Sprites, 0);
    EXPECT_EQ(warm.Texts, 0);

    // The quit dialog's card shows whichever game it picks: each was made ahead.
    const std::vector<RecommendAd> games = RecommendGameList::MoreGameAdList();
    ASSERT_GE(games.size(), 2u);
    for (const RecommendAd& game : games) {
        Node* quit = resources.Instantiate("QuitPanel", *layer);
        ASSERT_NE(quit, nullptr);
        Node* card = quit->Find("AdSlot/prize");
        ASSERT_NE(card, nullptr);
        game.ShowOn(card->Find("bg/cover"), card->Find("bg/icon"), card->Find("bg/title"), card->Find("bg/body"));
        card->SetActive(true);
        const SdlTextureWork shown = ShowDialog("QuitPanel");
        EXPECT_EQ(shown.Sprites, 0) << game.Name;
        EXPECT_EQ(shown.Texts, 0) << game.Name;
        quit->Destroy();
    }
    Log::SetEcho(true);
}

TEST_F(DialogsAheadTest, TheCopyNeitherDrawsNorStaysAndATableGoneTakesItsWorkAlong) {
    DialogsAhead ahead({"SettingPanel"});
    ahead.Step(*engine, queue, *renderer, 0);
    ASSERT_TRUE(queue.Pending());
    ASSERT_NE(layer->Find("AheadSettingPanel"), nullptr);
    DrawList list;
    list.Build(engine->Root(), engine->GetCanvas());
    EXPECT_TRUE(list.Items().empty()); // out of sight

    // The table (and the copy with it) goes while the work is half done.
    layer->Find("AheadSettingPanel")->Destroy();
    engine->Frame(1.0 / 60);
    ahead.Step(*engine, queue, *renderer, 1000);
    EXPECT_FALSE(queue.Pending());
    EXPECT_TRUE(ahead.Done());
    engine->Frame(1.0 / 60);
    EXPECT_EQ(layer->ChildCount(), 0u);
}

} // namespace
} // namespace corvella
