#pragma once
// The preparation every "new game with the player's settings" request shares (the new-game,
// win and game-over dialogs): scoring and draw count from the settings, the game started in
// that draw count, and the record reset for a fresh deal. Init() clears Continue and Restart,
// so a replay request sets Restart after this.

namespace corvella {

class GameData;

void SetNewGameValues(GameData& game);

} // namespace corvella
