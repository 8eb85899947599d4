// The saved game's texts as the record holds them: the saved table (CardOption entries,
// "|" between cards, "&" between piles), the undo list (UserAction entries joined by "|")
// and the deal record (CardRecord entries joined by "_"), each one entry alone and as its
// list, and the card names scripts use. The input is any one of these texts.
//
// What reads writes a text that reads back as the same entries. Positions are written with
// 7 significant digits, which a float does not always survive; they must settle after one
// save, so a table saved again and again does not drift.

#include "FuzzInput.h"

#include "model/CardOption.h"
#include "model/CardRecord.h"
#include "model/CardSuit.h"
#include "model/UserAction.h"

#include <string>

namespace {

using namespace corvella;

// An entry that reads writes a text that reads back as the same entry.
template <class Entry, class Read>
void RequireExact(std::string_view text, Read read, const char* property) {
    std::optional<Entry> entry = read(text);
    if (!entry) return;
    const std::string written = entry->ToString();
    fuzz::Require(read(written) == entry, property, written);
}

template <class List, class Read, class Write>
void RequireExactList(std::string_view text, Read read, Write write, const char* property) {
    std::optional<List> list = read(text);
    if (!list) return;
    const std::string written = write(*list);
    fuzz::Require(read(written) == list, property, written);
}

void RequireSettled(std::string_view text) {
    if (std::optional<CardOption> card = CardOption::StringToCardOption(text)) {
        const std::string saved = card->ToString();
        std::optional<CardOption> again = CardOption::StringToCardOption(saved);
        fuzz::Require(again && again->ToString() == saved, "a saved card saves the same text again", saved);
    }
    if (auto lists = StringToCardOptionLists(text)) {
        const std::string saved = CardOptionListsToString(*lists);
        auto again = StringToCardOptionLists(saved);
        fuzz::Require(again && CardOptionListsToString(*again) == saved, "a saved table saves the same text again",
                      saved);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::AsText(data, size);

    RequireSettled(text);
    RequireExact<UserAction>(text, UserAction::StringToUserAction, "an undo entry reads back as written");
    RequireExactList<std::vector<UserAction>>(text, StringToUserActionList, UserActionListToString,
                                              "an undo list reads back as written");
    RequireExact<CardRecord>(text, CardRecord::StringToCardRecord, "a deal record entry reads back as written");
    RequireExactList<std::vector<CardRecord>>(text, StringToCardRecordList, CardRecordListToString,
                                              "a deal record reads back as written");

    int32_t number = 0;
    CardSuit suit = CardSuit::Heart;
    if (ParseCardName(text, number, suit)) {
        int32_t numberAgain = 0;
        CardSuit suitAgain = CardSuit::Heart;
        fuzz::Require(ParseCardName(CardName(number, suit), numberAgain, suitAgain) && numberAgain == number &&
                          suitAgain == suit,
                      "a card name reads back as written", CardName(number, suit));
    }
    return 0;
}
