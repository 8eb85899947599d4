#pragma once
// One entry of the undo list, and the undo list text (entries joined by "|").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvella {

struct UserAction {
    int32_t From = 0;             // pile the cards came from
    bool IsResetWashCard = false; // the whole waste was turned back into the stock
    bool LastCardBack = false;    // the move turned the source column's new top card face up
    int32_t MoveCount = 0;
    int32_t To = 0;

    friend bool operator==(const UserAction&, const UserAction&) = default;

    // From_To_MoveCount_LastCardBack_IsResetWashCard, e.g. "-2_-1_3_False_False"
    std::string ToString() const;
    static std::optional<UserAction> StringToUserAction(std::string_view text);
};

std::string UserActionListToString(const std::vector<UserAction>& list);
std::optional<std::vector<UserAction>> StringToUserActionList(std::string_view text);

} // namespace corvella
