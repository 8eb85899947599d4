/*
 * Writes a won game's figures and the matching records into a dialog's texts, and prepares the
 * record badge's entrance. FillWinFigures only reads the game and the statistics, so the win has
 * to be recorded before it is called. DropRecordBadge does half its work at once and leaves the
 * rest in a step for the caller to start.
 */
#include "dialogs/WinFigures.h"

#include "core/GameHelper.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "persist/GameData.h"
#include "persist/StatisticsData.h"
#include "shell/LanguageService.h"

namespace corvella {

namespace {

// The label ("Score: ") immediately followed by the value.
std::string Labelled(const char* key, const char* fallback, const std::string& value) {
    return LanguageService::Instance().GetFromFile("UI", key, fallback) + value;
}

void SetValue(Text* text, const std::string& value) {
    if (text) text->Value = value;
}

} // namespace

void FillWinFigures(const WinFigureTexts& texts, bool forceHours) {
    const GameData& game = GameData::Instance();
    const StatisticsData& statistics = StatisticsData::Instance();
    auto timeText = [forceHours](int32_t seconds) {
        return GameHelper::CaculateTime(static_cast<float>(seconds), forceHours);
    };
    const bool drawOne = game.StartGameDrawStatus == DrawCount::One;
    const bool drawThree = game.StartGameDrawStatus == DrawCount::Three;

    // A game without scoring has no score record to show.
    const bool scored =
        (game.ScoreMode == Scoring::Standard || game.ScoreMode == Scoring::Vegas) && (drawOne || drawThree);
    // Set both ways, so texts hidden for an unscored game reappear when filled for a scored one.
    if (texts.BestScore) texts.BestScore->GetNode()->SetActive(scored);
    if (scored) {
        // Picked by scoring first, then by draw mode: a Vegas game started with three cards shows
        // ThreeCardsVegasHighScore.
        const int32_t best =
            game.ScoreMode == Scoring::Standard
                ? (drawOne ? statistics.OneCardStandardHighScore : statistics.ThreeCardsStandardHighScore)
                : (drawOne ? statistics.OneCardVegasHighScore : statistics.ThreeCardsVegasHighScore);
        SetValue(texts.BestScore, Labelled("Play.Score", "Score: ", std::to_string(best)));
    }
    // With neither draw mode the two best texts keep what they held; this game's own figures are
    // still written below.
    if (drawOne || drawThree) {
        SetValue(texts.BestTime,
                 Labelled("Play.Time",
                          "Time: ", timeText(drawOne ? statistics.OneCardBestTime : statistics.ThreeCardBestTime)));
        SetValue(texts.BestMove,
                 Labelled("Play.Moves", "Moves: ",
                          std::to_string(drawOne ? statistics.OneCardBestStep : statistics.ThreeCardBestStep)));
    }
    SetValue(texts.YourScore, Labelled("Play.Score", "Score: ", std::to_string(game.GameScore)));
    SetValue(texts.YourMove, Labelled("Play.Moves", "Moves: ", std::to_string(game.GameStep)));
    SetValue(texts.YourTime, Labelled("Play.Time", "Time: ", timeText(game.PlayTotalTime)));
}

RoutineStep DropRecordBadge(Node& badge) {
    // Scaled now, not in the step, so the badge is already large when the step makes it visible
    // and the tween shrinks it.
    badge.Scale = {5, 5, 5};
    Node* dropping = &badge;
    // The step holds a plain pointer: the badge must still exist when it runs.
    return [dropping] {
        dropping->SetActive(true);
        dropping->GetEngine().GetTweens().ScaleTo(*dropping, Vec3{1, 1, 1}, 0.5f).SetEase(Ease::InOutQuint);
        return Wait::Done();
    };
}

} // namespace corvella
