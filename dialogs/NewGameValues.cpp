#include "dialogs/NewGameValues.h"

#include "persist/GameData.h"
#include "persist/PermanentData.h"

namespace corvella {

void SetNewGameValues(GameData& game) {
    const PermanentData& settings = PermanentData::Instance();
    game.Continue = false;
    // Both before Init(): it starts the score and the Vegas passes from them.
    game.ScoreMode = settings.ScoreMode;
    game.Draw3Card = settings.DrawCount();
    game.StartGameDrawStatus = game.Draw3Card;
    game.Init();
}

} // namespace corvella
