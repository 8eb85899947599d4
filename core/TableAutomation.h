#pragma once
// What the application wiring and the automation interface need of the table: opening the
// controller on the table scene, the state members of the automation answer, and where a
// card or a pile is on the screen.

#include "base/Math.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace corvella {

class GameData;
class GamePlay;
class Node;

// Puts the game controller on the root of the instantiated "GamePlay" scene (reusing one
// that is there) and runs its start-up. Panels open under the scene's interface root: a
// PanelManager is placed there when none exists yet.
GamePlay* OpenTable(Node& scene);

namespace TableAutomation {

// {stock, waste: card names bottom first; columns: 7 lists of {"card","up"} bottom first;
//  foundations: 4 lists of card names Ace first; selected: the held run, base first}.
nlohmann::json Piles(const GamePlay& table);
// "Start", "Playing", "Win" or "Clear".
nlohmann::json Status(const GameData& game);
// Every stored member of the current-game record by its own name. CardRecordListString is
// the text of the deal record as the next save writes it; the saved table and undo texts
// are as last saved or read.
nlohmann::json Game(const GameData& game);
// The undo list as stored entry texts ("-2_-1_3_False_False"), oldest first.
nlohmann::json Undo(const GamePlay& table);
// The winnability watch: {"verdict": "win" | "lose" | "unknown", "undo": undos back to the
// last winnable position while the verdict is "lose" and one is known, else null}.
nlohmann::json Watch(const GamePlay& table);

// Where things are on the screen, in pixels [x, y, w, h] with the origin top-left:
// "cards" by name, each {"rect", "hit"} where hit is the part a press picks up (the strip a
// covering card leaves uncovered; null when nothing of the card shows); "slots" {stock,
// waste, columns: 7, foundations: 4}; "buttons": every visible button of the table and of
// the open panels by its path under the interface root; "bar": the bottom bar; "dpi": the
// screen's density.
nlohmann::json Layout(const GamePlay& table);

// The screen point (pixels, origin top-left) of the visible part of the named card ("TH");
// none when the card is not on the table or lies hidden under others.
std::optional<Vec2> CardPoint(const GamePlay& table, const std::string& card);
// The screen point at which a card released by its visible part lands on pile 0..10;
// none for any other number.
std::optional<Vec2> PileDropPoint(const GamePlay& table, int pile);

} // namespace TableAutomation

} // namespace corvella
