// The three counters of the table: moves, score (none, Standard or Vegas) and the clock.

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

void GamePlay::ScoreChange(int score) {
    GameData& data = Data();
    // Score mode 1 ignores every change, so such a game stays at 0.
    if (score == 0 || data.ScoreMode <= 1) return;
    data.GameScore += score;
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
