#pragma once
// What both win dialogs show of a won game: its score, time and moves against the bests of
// its draw mode (and scoring), each the localised label followed by the number, and the
// record badge that drops in when a best was beaten.

#include "engine/Routines.h"

#include <string>

namespace corvella {

class Node;
class Text;

struct WinFigureTexts {
    Text* YourScore = nullptr;
    Text* YourTime = nullptr;
    Text* YourMove = nullptr;
    Text* BestScore = nullptr; // hidden for a game without scoring
    Text* BestTime = nullptr;
    Text* BestMove = nullptr;
};

// Fills the texts from the current game and the statistics (already updated by the win).
// `forceHours` writes times with their hours even under an hour.
void FillWinFigures(const WinFigureTexts& texts, bool forceHours);

// Sets the badge to five times its size; the step returned, run half a second later, shows it
// and scales it back over half a second.
RoutineStep DropRecordBadge(Node& badge);

} // namespace corvella
