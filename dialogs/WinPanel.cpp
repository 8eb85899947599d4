#include "dialogs/WinPanel.h"

#include "core/GameHelper.h"
#include "core/GamePlay.h"
#include "dialogs/NewGameValues.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "persist/GameData.h"
#include "persist/StatisticsData.h"
#include "shell/LanguageService.h"

#include <string>

namespace corvella {

namespace {

// The label ("Score: ") immediately followed by the value.
std::string Labelled(const char* key, const char* fallback, const std::string& value) {
    return LanguageService::Instance().GetFromFile("UI", key, fallback) + value;
}

std::string TimeText(int32_t seconds) { return GameHelper::CaculateTime(static_cast<float>(seconds), true); }

Text* TextAt(Node& root, const std::string& path) {
    Node* node = root.Find(path);
    return node ? node->GetComponent<Text>() : nullptr;
}

void SetValue(Text* text, const std::string& value) {
    if (text) text->Value = value;
}

} // namespace

void WinPanel::FindFields() {
    Node& root = *GetNode();
    YourScoreText = TextAt(root, "PanelTransform/ThisGame/YourScoreText");
    YourTimeText = TextAt(root, "PanelTransform/ThisGame/YourTimeText");
    YourMoveText = TextAt(root, "PanelTransform/ThisGame/YourMoveText");
    BestScoreText = TextAt(root, "PanelTransform/Best/BestScoreText");
    BestTimeText = TextAt(root, "PanelTransform/Best/BestTimeText");
    BestStepText = TextAt(root, "PanelTransform/Best/BestStepText");
    RecordImage = root.Find("PanelTransform/RecordImage");
}

void WinPanel::Show() {
    FindFields();
    FadeMaskIn();
    PopIn();
    if (!recorded) {
        recorded = true;
        GameData& game = GameData::Instance();
        StatisticsData& statistics = StatisticsData::Instance();
        const NewRecordFlags flags = statistics.RecordWin(game, WinDialog::Ordinary);
        const bool drawOne = game.StartGameDrawStatus == DrawCount::One;
        const bool drawThree = game.StartGameDrawStatus == DrawCount::Three;

        // A game without scoring has no score record to show.
        const bool scored =
            (game.ScoreMode == Scoring::Standard || game.ScoreMode == Scoring::Vegas) && (drawOne || drawThree);
        if (BestScoreText) BestScoreText->GetNode()->SetActive(scored);
        if (scored) {
            const int32_t best =
                game.ScoreMode == Scoring::Standard
                    ? (drawOne ? statistics.OneCardStandardHighScore : statistics.ThreeCardsStandardHighScore)
                    : (drawOne ? statistics.OneCardVegasHighScore : statistics.ThreeCardsVegasHighScore);
            SetValue(BestScoreText, Labelled("Play.Score", "Score: ", std::to_string(best)));
        }
        if (drawOne || drawThree) {
            SetValue(BestTimeText,
                     Labelled("Play.Time",
                              "Time: ", TimeText(drawOne ? statistics.OneCardBestTime : statistics.ThreeCardBestTime)));
            SetValue(BestStepText,
                     Labelled("Play.Moves", "Moves: ",
                              std::to_string(drawOne ? statistics.OneCardBestStep : statistics.ThreeCardBestStep)));
        }

        if (RecordImage) RecordImage->SetActive(false);
        if (flags.Any()) ShowRecordStamp();

        SetValue(YourScoreText, Labelled("Play.Score", "Score: ", std::to_string(game.GameScore)));
        SetValue(YourMoveText, Labelled("Play.Moves", "Moves: ", std::to_string(game.GameStep)));
        SetValue(YourTimeText, Labelled("Play.Time", "Time: ", TimeText(game.PlayTotalTime)));
    }
    RegisterShown();
}

void WinPanel::ShowRecordStamp() {
    if (!RecordImage) return;
    // The stamp drops onto the panel from five times its size half a second after it opens.
    RecordImage->Scale = {5, 5, 5};
    Node* stamp = RecordImage;
    StartRoutine(
        [this, stamp] {
            stamp->SetActive(true);
            GetEngine().GetTweens().ScaleTo(*stamp, Vec3{1, 1, 1}, 0.5f).SetEase(Ease::InOutQuint);
            return Wait::Done();
        },
        Wait::GameSeconds(0.5));
}

void WinPanel::Hide() { DestroyAndUnregister(); }

void WinPanel::OnClick(int index) {
    PlayBtnClick();
    Hide();
    GamePlay* table = GamePlay::Instance();
    if (!table) return;
    table->ClearGame();
    switch (static_cast<WinPanelButton>(index)) {
    case WinPanelButton::Close: table->SetNewGameButtonEffect(true); break;
    case WinPanelButton::NewGame: StartNextGame(*table); break;
    }
}

void WinPanel::StartNextGame(GamePlay& table) {
    GameData& game = GameData::Instance();
    game.Continue = false;
    if (game.WinDeal) {
        // Refused under Vegas scoring, which leaves the cleared table: the pulse invites the
        // player to choose another game; any game that starts stops it.
        table.SetNewGameButtonEffect(true);
        table.StartWinDealGame();
        return;
    }
    SetNewGameValues(game);
    table.StartGame();
    StatisticsData::Instance().AddPlayCount(game);
}

bool WinPanel::OnBackKeyPressed() {
    OnClick(static_cast<int>(WinPanelButton::Close));
    return false;
}

} // namespace corvella
