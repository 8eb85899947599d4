// The table scene as the template builds it, before the controller touches it: every
// anchor the controller holds, the drawing order the rules rely on, the bottom bar's
// bindings and that every picture it names exists.

#include "TableFixture.h"

#include <functional>

namespace corvella::testing {
namespace {

// Depth first, a parent before its children and the starting node included. The child count is
// read again on each turn, after visit has run on the parent.
void ForEachNode(Node& node, const std::function<void(Node&)>& visit) {
    visit(node);
    for (size_t i = 0; i < node.ChildCount(); ++i) ForEachNode(*node.Child(i), visit);
}

using TableTemplateTest = TableTest;

TEST_F(TableTemplateTest, HasEveryAnchorInTheOrderTheRulesNeed) {
    // Has to exist before the scene is built, so that what the build logs is caught for the last
    // check.
    LogCapture log;
    Node* built = resources.Instantiate("GamePlay", engine->Root());
    // Stops the test here on failure, since every later check goes through this pointer.
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->RectSize(), engine->Root().RectSize());

    // The paths are relative to the built root and have to match the template's node names letter
    // by letter, odd spellings included.
    std::vector<std::string> paths = {"BackGroundImage",
                                      "UiParneTransform/Top/ScoreText",
                                      "UiParneTransform/Top/TimeText",
                                      "UiParneTransform/Top/StepText",
                                      "UiParneTransform/Middle/OpenCardAreaTransform",
                                      "UiParneTransform/Middle/BtnResetBackCards/BtnResetBackEffect",
                                      "UiParneTransform/Middle/VegasSpriteGo",
                                      "UiParneTransform/HintText",
                                      "UiParneTransform/WinText",
                                      "UiParneTransform/BtnAutoComplete",
                                      "UiParneTransform/Bottom/BtnUndo/UndoText"};
    // Each of the seven columns has a background and a storage node, so i = 6 adds
    // dealcardbgground6 and DealCardStorageTransforms6.
    for (int i = 0; i < 7; ++i) {
        paths.push_back("UiParneTransform/Middle/dealcardbgground" + std::to_string(i));
        paths.push_back("UiParneTransform/Middle/DealCardStorageTransforms" + std::to_string(i));
    }
    for (int i = 0; i < 4; ++i) {
        paths.push_back("UiParneTransform/Middle/cardCollectionbgground" + std::to_string(i));
        paths.push_back("UiParneTransform/Middle/CollectCardStorageTransforms" + std::to_string(i));
    }
    // A missing anchor does not stop the loop, so one run reports all of them, each with its path.
    for (const std::string& path : paths) EXPECT_NE(built->Find(path), nullptr) << path;

    // Hidden until the rules show them.
    for (const char* path :
         {"UiParneTransform/Middle/VegasSpriteGo", "UiParneTransform/WinText", "UiParneTransform/MaskForDeal",
          "UiParneTransform/MaskForCheck", "UiParneTransform/MaskForWin"}) {
        ASSERT_NE(built->Find(path), nullptr) << path;
        // Reads the node's own flag, so a node that is merely hidden by an inactive parent would
        // fail here.
        EXPECT_FALSE(built->Find(path)->IsActiveSelf()) << path;
    }

    // Lifted cards and hint ghosts draw over every card layer; the masks over everything.
    Node* middle = built->Find("UiParneTransform/Middle");
    // Siblings draw in index order, a later one over an earlier one. Both nodes are direct
    // children of Middle, so their indexes compare directly with i in the loop below.
    int drag = built->Find("UiParneTransform/Middle/SelectCardTransform")->SiblingIndex();
    int hint = built->Find("UiParneTransform/Middle/CheckCardsTransform")->SiblingIndex();
    for (size_t i = 0; i < middle->ChildCount(); ++i) {
        const std::string& name = middle->Child(i)->Name();
        // "Storage" matches the column layers and the collection layers alike, so both groups are
        // covered without listing their numbers.
        if (name.find("Storage") != std::string::npos || name == "WashCardsTransform" || name == "OpenCardsTransform") {
            EXPECT_LT(static_cast<int>(i), drag) << name;
            EXPECT_LT(static_cast<int>(i), hint) << name;
        }
    }
    Node* ui = built->Find("UiParneTransform");
    // The last child draws over all its siblings, so a node added after MaskForWin in the template
    // would show through on top of it.
    EXPECT_EQ(ui->Child(ui->ChildCount() - 1)->Name(), "MaskForWin");

    // The bottom bar, left to right, with the controller's button indexes.
    const std::pair<const char*, int> buttons[] = {{"BtnSetting", 3}, {"BtnStatic", 8}, {"BtnDaily", 2},
                                                   {"BtnStart", 1},   {"BtnHint", 4},   {"BtnUndo", 5}};
    Node* bottom = built->Find("UiParneTransform/Bottom");
    // Guards the Child(i) calls below, which count to six, and also catches a button added to the
    // bar without an entry in the table above.
    ASSERT_EQ(bottom->ChildCount(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        Node* node = bottom->Child(i);
        SCOPED_TRACE(buttons[i].first);
        EXPECT_EQ(node->Name(), buttons[i].first);
        ASSERT_NE(node->GetComponent<Button>(), nullptr);
        EXPECT_EQ(node->GetComponent<Button>()->OnClickIndex, buttons[i].second);
        // The first button has no left neighbour. From the second on, x has to grow strictly, so
        // two buttons at the same place fail.
        if (i > 0) {
            EXPECT_GT(node->CanvasPosition().x, bottom->Child(i - 1)->CanvasPosition().x);
        }
    }

    // Every picture the scene names exists, and building it reported nothing.
    ForEachNode(*built, [&](Node& node) {
        auto* image = node.GetComponent<Image>();
        // A node without an image, or with an image that names no sprite, has nothing to look up.
        if (!image || image->Sprite.empty()) return;
        EXPECT_TRUE(resources.HasSprite(image->Sprite)) << node.PathFrom() << ": " << image->Sprite;
    });
    // The message after << is evaluated only when the check fails, and then there is at least one
    // line, so front() is not called on an empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().Text;
}

} // namespace
} // namespace corvella::testing
