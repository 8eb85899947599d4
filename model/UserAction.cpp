/*
 * Turns undo entries into text and back, singly or as a list. An entry is five fields joined by
 * underscores, and a list joins entries with a bar; numbers contain neither mark. Reading an entry
 * is strict: one bad field makes the whole entry none.
 */
#include "model/UserAction.h"

#include "base/TextForms.h"

#include <array>
#include <charconv>

namespace corvella {

using TextForms::BooleanText;
using TextForms::ParseBoolean;
using TextForms::ParseInt32;

std::string UserAction::ToString() const {
    // The order here must match the piece numbers in StringToUserAction; it differs from the order
    // the members are declared in.
    return std::to_string(From) + "_" + std::to_string(To) + "_" + std::to_string(MoveCount) + "_" +
           BooleanText(LastCardBack) + "_" + BooleanText(IsResetWashCard);
}

std::optional<UserAction> UserAction::StringToUserAction(std::string_view text) {
    std::array<std::string_view, 5> pieces;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const size_t separator = text.find('_');
        const bool lastPiece = i + 1 == pieces.size();
        // Exactly five pieces: a separator after each but the last.
        if ((separator == std::string_view::npos) != lastPiece) return std::nullopt;
        // On the last piece separator is npos, so substr takes the text that remains.
        pieces[i] = text.substr(0, separator);
        if (!lastPiece) text.remove_prefix(separator + 1);
    }
    std::optional<int32_t> from = ParseInt32(pieces[0]);
    std::optional<int32_t> to = ParseInt32(pieces[1]);
    std::optional<int32_t> moveCount = ParseInt32(pieces[2]);
    std::optional<bool> lastCardBack = ParseBoolean(pieces[3]);
    std::optional<bool> isResetWashCard = ParseBoolean(pieces[4]);
    if (!from || !to || !moveCount || !lastCardBack || !isResetWashCard) return std::nullopt;
    UserAction action;
    action.From = *from;
    action.To = *to;
    action.MoveCount = *moveCount;
    action.LastCardBack = *lastCardBack;
    action.IsResetWashCard = *isResetWashCard;
    return action;
}

std::string UserActionListToString(const std::vector<UserAction>& list) { return TextForms::Join(list, '|'); }

std::optional<std::vector<UserAction>> StringToUserActionList(std::string_view text) {
    return TextForms::Split<UserAction>(text, '|', UserAction::StringToUserAction);
}

} // namespace corvella
