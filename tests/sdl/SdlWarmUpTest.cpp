#include "SdlTestSupport.h"

#include "backends/sdl/SdlWarmUp.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"

namespace corvella::testing {
namespace {

constexpr Rgba Red = {255, 0, 0, 255};
constexpr Rgba Blue = {0, 0, 255, 255};

// A table in miniature on a canvas drawn at twice its layout size: cards lying face down
// (the face a hidden SVG, the back a PNG), one of them half-way through turning over, a
// faded-out picture and a title.
class SdlWarmUpTest : public HeadlessSdl {
protected:
    void SetUp() override {
        HeadlessSdl::SetUp();
        renderer = MakeRenderer({400, 300});
        engine.GetCanvas().SetReferenceResolution({200, 150});
        engine.SetScreenSize(400, 300);
        for (int i = 0; i < 3; ++i) {
            Node* card = engine.Root().AddChild("card" + std::to_string(i));
            card->Size = {40, 20}; // 80x40 pixels
            card->Position = {-60.0f + 60.0f * static_cast<float>(i), 0, 0};
            Node* face = card->AddChild("face");
            face->Size = card->Size;
            face->AddComponent<Image>()->Sprite = "Test/halves";
            face->SetActive(false);
            faces.push_back(face);
            Node* back = card->AddChild("back");
            back->Size = card->Size;
            back->AddComponent<Image>()->Sprite = "Test/tile";
            backs.push_back(back);
        }
        // Turning over: squeezed flat along x, and fitted into its box.
        faces[1]->Scale = {0, 1, 1};
        faces[1]->GetComponent<Image>()->PreserveAspect = true;
        Node* faded = engine.Root().AddChild("faded");
        faded->Size = {20, 10};
        faded->Position = {0, 50, 0};
        faded->Alpha = 0;
        faded->AddComponent<Image>()->Sprite = "Test/halves";
        Node* title = engine.Root().AddChild("title");
        title->Size = {100, 20};
        title->Position = {0, -50, 0};
        title->AddComponent<Text>()->Value = "Deal";
    }

    void TurnFacesUp() {
        for (size_t i = 0; i < faces.size(); ++i) {
            faces[i]->SetActive(true);
            faces[i]->Scale = {1, 1, 1};
            backs[i]->SetActive(false);
        }
        faces[0]->Parent()->Scale = {1.02f, 1.02f, 1}; // a landing pulse
        engine.Root().FindDescendant("faded")->Alpha = 1;
    }

    Services services;
    Engine engine{services};
    std::vector<Node*> faces;
    std::vector<Node*> backs;
    DrawList list;
};

TEST_F(SdlWarmUpTest, WithoutAWarmUpTheFrameThatShowsPicturesMakesThem) {
    list.Build(engine.Root(), engine.GetCanvas());
    renderer->Render(list, Color::Black());
    EXPECT_EQ(renderer->LastRenderWork().Sprites, 1); // the back
    EXPECT_EQ(renderer->LastRenderWork().Texts, 1);
    renderer->Render(list, Color::Black());
    EXPECT_EQ(renderer->LastRenderWork().Sprites + renderer->LastRenderWork().Texts, 0);

    TurnFacesUp();
    list.Build(engine.Root(), engine.GetCanvas());
    renderer->Render(list, Color::Black());
    EXPECT_EQ(renderer->LastRenderWork().Sprites, 2); // the faces' size and the faded picture's
}

TEST_F(SdlWarmUpTest, AfterTheWarmUpShowingTheHiddenPicturesMakesNoTexture) {
    list.Build(engine.Root(), engine.GetCanvas());
    SdlTextureWork warmed = WarmTextures(*renderer, list, engine.Root(), engine.GetCanvas());
    EXPECT_EQ(warmed.Sprites, 3); // the back, the faces at card size, the faded picture
    EXPECT_EQ(warmed.Texts, 1);
    EXPECT_GE(warmed.Ms, 0.0);
    renderer->Render(list, Color::Black());
    EXPECT_EQ(renderer->LastRenderWork().Sprites + renderer->LastRenderWork().Texts, 0);

    TurnFacesUp();
    list.Build(engine.Root(), engine.GetCanvas());
    renderer->Render(list, Color::Black());
    EXPECT_EQ(renderer->LastRenderWork().Sprites, 0);
    EXPECT_EQ(renderer->LastRenderWork().Texts, 0);
    // The faces really are drawn: card 1 (no pulse) spans x 160..240, red then blue.
    SurfaceHandle frame = Frame();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(Near(PixelAt(frame.get(), 170, 150), Red)) << PixelAt(frame.get(), 170, 150);
    EXPECT_TRUE(Near(PixelAt(frame.get(), 230, 150), Blue)) << PixelAt(frame.get(), 230, 150);
}

TEST_F(SdlWarmUpTest, TheQueueMakesTheSameTexturesInStepsThatKeepToTheirBudget) {
    SdlWarmUpQueue queue;
    queue.AddPictures(engine.Root(), engine.GetCanvas());
    // The names are the queue's own: the pictures may be renamed before their turn.
    for (Node* face : faces) face->GetComponent<Image>()->Sprite = "Test/renamed";
    for (Node* face : faces) face->GetComponent<Image>()->Sprite = "Test/halves";
    int steps = 0;
    SdlTextureWork made;
    while (queue.Pending()) {
        SdlTextureWork step = queue.Step(*renderer, 0); // no budget: one picture a step
        EXPECT_LE(step.Sprites, 1);
        made.Sprites += step.Sprites;
        ++steps;
    }
    EXPECT_EQ(steps, 7); // 3 faces, 3 backs, the faded picture
    EXPECT_EQ(made.Sprites, 3);

    TurnFacesUp();
    list.Build(engine.Root(), engine.GetCanvas());
    renderer->Render(list, Color::Black());
    EXPECT_EQ(renderer->LastRenderWork().Sprites, 0);
}

TEST_F(SdlWarmUpTest, TheQueuedTextsOfOneShrinkingRowAreMadeInOneStep) {
    Node* row = engine.Root().AddChild("row");
    for (const char* word : {"Draw one", "Draw three", "Vegas"}) {
        Node* label = row->AddChild(word);
        label->Size = {30, 10};
        Text* text = label->AddComponent<Text>();
        text->Value = word;
        text->ShrinkToFit = true;
        text->ShrinkGroup = "modes";
    }
    list.Build(*row, engine.GetCanvas());
    SdlWarmUpQueue queue;
    queue.AddItems(list.Items());
    SdlTextureWork modes = queue.Step(*renderer, 0); // no budget, yet the whole row
    EXPECT_GE(modes.Texts, 3);                       // each measured at full size, then made at the row's size
    EXPECT_FALSE(queue.Pending());
    renderer->Render(list, Color::Black());
    EXPECT_EQ(renderer->LastRenderWork().Sprites + renderer->LastRenderWork().Texts, 0);
}

} // namespace
} // namespace corvella::testing
