/*
 * Tests the small visual effects by running frames of fixed length and reading the node's scale or
 * rotation at moments where the expected value can be worked out. The last test builds the same
 * behaviours from template text, which relies on the fixture having registered the table
 * components by name.
 */
#include "TableFixture.h"

#include "engine/UiTemplate.h"
#include "table/ElementPress.h"
#include "table/Extension.h"
#include "table/RotateEffect.h"
#include "table/ScaleEffect.h"
#include "table/ScaleOnOpenEffect.h"

namespace corvella::testing {
namespace {

using SmallEffectsTest = CardViewTest;

TEST_F(SmallEffectsTest, PulseSwingsAndResumesInItsDirection) {
    Node* button = table->AddChild("BtnStart");
    auto* pulse = button->AddComponent<ScaleEffect>();
    pulse->IsEnable = true;

    Run(0.25);
    // The pulse moves 0.2 a second: 1 + 0.25 x 0.2 = 1.05.
    EXPECT_NEAR(button->Scale.x, 1.05f, 1e-4);
    Run(0.5);
    EXPECT_FALSE(pulse->Growing());
    EXPECT_LT(button->Scale.x, 1.0f);
    EXPECT_EQ(button->Scale.z, 1.0f);

    // Off mid-swing: the controller puts the button back to 1; on again, it goes on shrinking.
    pulse->IsEnable = false;
    // The test resets the scale itself; the frames that follow show that a disabled pulse does not
    // write to it.
    button->Scale = {1, 1, 1};
    Run(0.2);
    EXPECT_EQ(button->Scale, (Vec3{1, 1, 1}));
    pulse->IsEnable = true;
    Run(0.1);
    // 1 - 0.1 x 0.2 = 0.98. A pulse that had forgotten its direction would stand at 1.02.
    EXPECT_NEAR(button->Scale.x, 0.98f, 1e-4);
}

TEST_F(SmallEffectsTest, PopInEachTimeTheNodeIsShown) {
    Node* box = table->AddChild("PanelTransform");
    auto* pop = box->AddComponent<ScaleOnOpenEffect>();
    pop->initScale = 0.5f;
    // A pop-in on scaled time would stay near 0.5 and fail the check for full size below.
    engine.TimeScale = 0; // the pop-in runs on real time
    engine.Frame(0.01);
    EXPECT_LT(box->Scale.x, 0.6f);
    Run(0.3);
    EXPECT_EQ(box->Scale, (Vec3{1, 1, 1}));

    // Hiding and showing the node must start again from initScale, though the first pop-in has
    // ended at 1.
    box->SetActive(false);
    Run(0.1);
    box->SetActive(true);
    engine.Frame(0.01);
    EXPECT_LT(box->Scale.x, 0.6f);
    Run(0.3);
    EXPECT_EQ(box->Scale, (Vec3{1, 1, 1}));
}

TEST_F(SmallEffectsTest, SpinsAndSafeActiveSwitch) {
    Node* spinner = table->AddChild("Spinner");
    spinner->AddComponent<RotateEffect>();
    Run(0.75);
    // 0.75 s is half of a 1.5 s turn, and clockwise counts as negative.
    EXPECT_NEAR(spinner->Rotation, -180, 1e-2); // clockwise, 1.5 s per turn

    Node* coin = table->AddChild("Coin");
    coin->AddComponent<Rotate>();
    Run(0.9); // 90° about the vertical axis: edge on
    EXPECT_NEAR(coin->Scale.x, 0, 1e-2);

    // A null node must be accepted quietly.
    Extension::SetGoActive(nullptr, true);
    Extension::SetGoActive(coin, false);
    EXPECT_FALSE(coin->IsActiveSelf());
}

TEST_F(SmallEffectsTest, TemplatesNameBehavioursWithTheirValues) {
    // A component is either a bare name or an object whose other keys set fields. In "Odd" the
    // unknown name comes first, so finding ElementPress afterwards shows that one bad entry does
    // not stop the rest.
    const char* json = R"({ "name": "Bottom", "children": [
        { "name": "BtnStart", "components": [ { "type": "ScaleEffect", "MaxScale": 1.2, "IsEnable": true } ] },
        { "name": "Box", "components": [ { "type": "ScaleOnOpenEffect", "initScale": 0.25, "UserEase": "Linear" } ] },
        { "name": "Odd", "components": [ "NoSuchBehaviour", { "type": "ElementPress", "PressScale": "big" } ] }
    ] })";
    Node* root = ResourceLoader::InstantiateFromText(json, "Bottom", *table);
    ASSERT_NE(root, nullptr);
    auto* pulse = root->Find("BtnStart")->GetComponent<ScaleEffect>();
    ASSERT_NE(pulse, nullptr);
    EXPECT_FLOAT_EQ(pulse->MaxScale, 1.2f);
    EXPECT_TRUE(pulse->IsEnable);
    auto* pop = root->Find("Box")->GetComponent<ScaleOnOpenEffect>();
    ASSERT_NE(pop, nullptr);
    EXPECT_FLOAT_EQ(pop->initScale, 0.25f);
    // Enum fields are given by name in the text.
    EXPECT_EQ(pop->UserEase, Ease::Linear);
    // An unknown behaviour is skipped with a warning; a value of the wrong type keeps the default.
    EXPECT_TRUE(log.Contains("NoSuchBehaviour"));
    auto* press = root->Find("Odd")->GetComponent<ElementPress>();
    ASSERT_NE(press, nullptr);
    // 1.1 is the default that stays when "big" cannot be read as a number.
    EXPECT_FLOAT_EQ(press->PressScale, 1.1f);
}

} // namespace
} // namespace corvella::testing
