#include "TableFixture.h"

namespace corvella::testing {
namespace {

using SaveTableTest = TableTest;

TEST_F(SaveTableTest, ASavedGameResumesExactly) {
    std::vector<CardRecord> deal;
    for (int suit = 0; suit < 4; ++suit)
        for (int number = 1; number <= 13; ++number) deal.push_back({number, static_cast<CardSuit>(suit)});
    OpenWithDeal(deal, DrawCount::Three);
    Run(1.0);
    for (int i = 0; i < 3; ++i) {
        TapStock();
        Run(0.3);
    }
    table->OnDoubleClickAction();
    Run(1.0);
    Frame(1.5);
    ASSERT_FALSE(table->UserActionList.empty());
    const nlohmann::json piles = TableAutomation::Piles(*table);
    const nlohmann::json undo = TableAutomation::Undo(*table);
    const GameData before = Game();

    GameDataManager::Instance()->SaveData(); // what the application does when paused
    EXPECT_FALSE(Game().CalcTime);

    // A new run: the records come back from the store and the table resumes.
    scene->Destroy();
    Frame();
    GameData::ResetInstance();
    PermanentData::ResetInstance();
    ASSERT_TRUE(GameData::Instance().Continue);
    Open();
    EXPECT_EQ(TableAutomation::Piles(*table), piles);
    EXPECT_EQ(TableAutomation::Undo(*table), undo);
    EXPECT_FALSE(Game().Continue);
    EXPECT_EQ(Game().GameStatus, GameStatus::Playing);
    EXPECT_EQ(Game().GameScore, before.GameScore);
    EXPECT_EQ(Game().GameStep, before.GameStep);
    EXPECT_EQ(Game().PlayTotalTime, before.PlayTotalTime);
    EXPECT_EQ(Game().CardRecordList, deal);
    EXPECT_EQ(table->StepText->Value, std::to_string(before.GameStep));
    EXPECT_TRUE(table->BtnUndo->Interactable);

    // The restored game plays on: the undo list still reverses the last move.
    Run(0.3);
    const size_t records = table->UserActionList.size();
    table->OnUndoRelease();
    EXPECT_EQ(table->UserActionList.size(), records - 1);
}

TEST_F(SaveTableTest, ARunHeldMidDragIsSavedOnItsPile) {
    Position p;
    p.Stock = "9D";
    p.Columns = {"#KS 7H 6S", "", "", "", "", "", ""};
    OpenAt(p);
    Vec2 from = CardPixels("7H");
    Pointer(PointerPhase::Down, from);
    Frame();
    Pointer(PointerPhase::Move, from + Vec2{120, 40});
    Frame();
    ASSERT_EQ(table->SelectedCardsList.size(), 2u);
    table->SaveGameData();
    const auto& saved = Game().PokerCardOptionsLists;
    ASSERT_EQ(saved.size(), 13u);
    ASSERT_EQ(saved[2].size(), 3u);
    EXPECT_EQ(saved[2][1].Number, 7);
    EXPECT_EQ(saved[2][1].Position, (Vec3{-300, 350, 0}));
    EXPECT_TRUE(table->SelectedCardsList.empty());
}

TEST_F(SaveTableTest, EmptyPilesStillTakeTheirPlaceInTheSavedTable) {
    Position p;
    p.Stock = "9D";
    p.Columns = {"5C", "", "", "", "", "", ""};
    p.Foundations = {"AH", "AS", "", ""};
    OpenAt(p);
    table->SaveGameData();
    const std::string& text = Game().CardOptionsSaveString;
    EXPECT_EQ(std::count(text.begin(), text.end(), '&'), 12);
    EXPECT_EQ(text.substr(text.size() - 2), "&&"); // foundations 3 and 4 empty
}

} // namespace
} // namespace corvella::testing
