#pragma once
// The hint search: the useful moves of a position, in the order the hint button shows them.
// Only moves that make progress count (a card home, a run that turns a face-down card or
// empties its column, a waste card played, a stock card that could be played on this pass or
// the next), so finding none once the stock is used up means the game is lost.

#include "core/rules/TablePiles.h"
#include "model/UserShowHintInfo.h"

#include <cstdint>
#include <vector>

namespace corvella {

class HintSearch {
public:
    // `redealLeft`: a redeal is still allowed. `list` may be null when only the answer counts.
    HintSearch(const TablePiles& position, bool drawThreeCards, bool redealLeft, std::vector<UserShowHintInfo>* list)
        : piles(position), drawThree(drawThreeCards), passLeft(redealLeft), hints(list) {}

    // Runs every check in order and says whether any found a move; the stock is only looked
    // through when nothing on the table moves.
    bool Run();

    // Whether `fromcard` and `tocard` can be ends of one run: same rank parity exactly when
    // same colour.
    static bool CheckCardColor(const TableCard& fromcard, const TableCard& tocard);

private:
    void CheckGamePoolToCollect();
    void CheckGamePoolColumn();
    void CheckOpenCardsToCollect();
    void CheckOpenCardsToGamePool();
    void CheckOpenCardsToFlip();
    bool CheckCardCanMoveToPoolAndCollect(const TableCard& card) const;
    void AddHint(int32_t from, int32_t to, bool last);

    const TablePiles& piles;
    const bool drawThree;
    const bool passLeft;
    std::vector<UserShowHintInfo>* const hints;
    bool found = false;
};

} // namespace corvella
