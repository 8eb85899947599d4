// The three counters of the table: moves, score (none, Standard or Vegas) and the clock, and
// the hand-over of the record's terms and tally to the rules and back.

#include "core/GamePlay.h"

#include "core/GameHelper.h"
#include "engine/Text.h"
#include "persist/GameData.h"

#include <string>

namespace corvella {

void GamePlay::StepAdd() {
    GameData& data = Data();
    ++data.GameStep;
    StepText->Value = std::to_string(data.GameStep);
}

TableRules& GamePlay::RulesOnRecord() {
    const GameData& data = Data();
    TableTerms terms;
    terms.DrawCount = data.Draw3Card == DrawCount::Three ? DrawCount::Three : DrawCount::One;
    terms.Scoring = ScoringOf(data.ScoreMode);
    rules.SetTerms(terms);
    TableTally tally;
    tally.Score = data.GameScore;
    tally.PassesLeft = data.FlipCard;
    rules.SetTally(tally);
    return rules;
}

void GamePlay::KeepTally() {
    GameData& data = Data();
    const TableTally& tally = rules.Tally();
    data.FlipCard = tally.PassesLeft;
    if (tally.Score == data.GameScore) return;
    data.GameScore = tally.Score;
    ScoreText->Value = std::to_string(data.GameScore);
}

void GamePlay::UpdateGameTime(float dt) {
    GameData& data = Data();
    if (!data.CalcTime) return;
    // At most one second per frame; a long frame's excess carries over to the next ones.
    deltaTime += dt;
    if (deltaTime >= 1) {
        deltaTime -= 1;
        ++data.PlayTotalTime;
        TimeText->Value = GameHelper::CaculateTime(static_cast<float>(data.PlayTotalTime), true);
    }
}

} // namespace corvella
