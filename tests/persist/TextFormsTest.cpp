// The texts of deal records, undo lists and saved tables.

#include "model/CardOption.h"
#include "model/CardRecord.h"
#include "model/UserAction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <limits>

namespace corvella {
namespace {

TEST(CardRecordText, WritesNameAndReadsNameOrNumber) {
    EXPECT_EQ((CardRecord{1, CardSuit::Heart}).ToString(), "1|Heart");
    EXPECT_EQ((CardRecord{12, CardSuit::Diamond}).ToString(), "12|Diamond");
    EXPECT_EQ((CardRecord{13, CardSuit::Club}).ToString(), "13|Club");

    EXPECT_EQ(CardRecord::StringToCardRecord("5|Spade"), (CardRecord{5, CardSuit::Spade}));
    // The reader takes the suit's number as well as its name; 2 is Spade. The writer uses the
    // name.
    EXPECT_EQ(CardRecord::StringToCardRecord("5|2"), (CardRecord{5, CardSuit::Spade}));

    // The number 4 is one past the last suit, and 2147483648 is one past the largest int32_t. A
    // blank before the bar is refused, not trimmed.
    for (const char* bad : {"", "5", "5|", "|Spade", "x|Spade", "5|Joker", "5|4", "5|Spade|1", "5 |Spade",
                            "2147483648|Heart", "1.5|Heart"}) {
        EXPECT_EQ(CardRecord::StringToCardRecord(bad), std::nullopt) << bad;
    }
}

TEST(CardRecordText, ListJoinsWithUnderscoreAndRoundTrips) {
    const std::vector<CardRecord> deal = {{5, CardSuit::Spade}, {11, CardSuit::Heart}, {1, CardSuit::Club}};
    EXPECT_EQ(CardRecordListToString(deal), "5|Spade_11|Heart_1|Club");
    EXPECT_EQ(StringToCardRecordList("5|Spade_11|Heart_1|Club"), deal);
    EXPECT_EQ(CardRecordListToString({}), "");
    // Empty text is a valid empty list, which callers can tell from std::nullopt, the answer to
    // text that cannot be read.
    EXPECT_EQ(StringToCardRecordList(""), std::vector<CardRecord>{});

    std::vector<CardRecord> full;
    for (int suit = 0; suit < 4; ++suit)
        for (int number = 1; number <= 13; ++number) full.push_back({number, static_cast<CardSuit>(suit)});
    const std::string text = CardRecordListToString(full);
    // 52 cards need 51 separators, with none before the first or after the last.
    EXPECT_EQ(std::count(text.begin(), text.end(), '_'), 51);
    EXPECT_EQ(StringToCardRecordList(text), full);

    // One unreadable piece rejects the whole list. A leading, trailing or doubled underscore makes
    // an empty piece, which is not a card.
    for (const char* bad : {"5|Spade_", "_5|Spade", "5|Spade__1|Club", "5|Spade_1|Cl"}) {
        EXPECT_EQ(StringToCardRecordList(bad), std::nullopt) << bad;
    }
}

TEST(UserActionText, ExamplesBothWays) {
    struct Case {
        const char* Text;
        UserAction Action; // From, IsResetWashCard, LastCardBack, MoveCount, To
    };
    // The text does not follow the order of the struct's members. It holds From, To, MoveCount,
    // LastCardBack and IsResetWashCard, so "4_1_2_True_False" moves 2 cards from 4 to 1 with
    // LastCardBack set.
    const Case cases[] = {
        {"-2_-1_3_False_False", {-2, false, false, 3, -1}},
        {"4_1_2_True_False", {4, false, true, 2, 1}},
        {"0_0_0_False_True", {0, true, false, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.Action.ToString(), c.Text);
        EXPECT_EQ(UserAction::StringToUserAction(c.Text), c.Action) << c.Text;
    }
    // Letter case in the flags is ignored when reading, though the writer produces True and False.
    EXPECT_EQ(UserAction::StringToUserAction("4_1_2_TRUE_false"), (UserAction{4, false, true, 2, 1}));
}

// An entry needs exactly five pieces, none of them empty. Numbers must fit their type, and flags
// must be words: 1 and 0 are refused.
TEST(UserActionText, RejectsMalformedEntries) {
    for (const char* bad :
         {"", "4_1_2_True", "4_1_2_True_False_0", "4_1_x_True_False", "4_1_2_Yes_False", "4_1_2_True_",
          "_1_2_True_False", "4__2_True_False", "4_1_99999999999_True_False", "4_1_2_1_0"}) {
        EXPECT_EQ(UserAction::StringToUserAction(bad), std::nullopt) << bad;
    }
}

TEST(UserActionText, ListJoinsWithBar) {
    const std::vector<UserAction> list = {{-2, false, false, 3, -1}, {4, false, true, 2, 1}, {0, true, false, 0, 0}};
    EXPECT_EQ(UserActionListToString(list), "-2_-1_3_False_False|4_1_2_True_False|0_0_0_False_True");
    EXPECT_EQ(StringToUserActionList(UserActionListToString(list)), list);
    EXPECT_EQ(UserActionListToString({}), "");
    EXPECT_EQ(StringToUserActionList(""), std::vector<UserAction>{});
    // A closing bar starts another, empty entry, so it spoils the list just as an unreadable entry
    // does. No partial list is returned.
    EXPECT_EQ(StringToUserActionList("-2_-1_3_False_False|"), std::nullopt);
    EXPECT_EQ(StringToUserActionList("-2_-1_3_False_False|oops"), std::nullopt);
}

TEST(CardOptionText, ExampleBothWays) {
    CardOption king;
    king.CardSuit = CardSuit::Spade;
    king.Number = 13;
    king.Column = 3;
    king.IsBack = true;
    king.Position = {99, 116, 0};
    // The order is suit, number, column, back flag, then x, y and z. Here the suit is written as
    // its number, unlike in a CardRecord, but the reader takes the name too.
    EXPECT_EQ(king.ToString(), "2_13_3_True_99_116_0");
    EXPECT_EQ(CardOption::StringToCardOption("2_13_3_True_99_116_0"), king);
    EXPECT_EQ(CardOption::StringToCardOption("Spade_13_3_true_99_116_0"), king);
}

// Seven significant digits at most, and no more than needed: 0.1f gives "0.1", one third gives
// "0.3333333" and 123456.78f is rounded to "123456.8". Negative zero loses its sign.
TEST(CardOptionText, CoordinatesUseShortestSevenDigitForm) {
    struct Case {
        float Value;
        const char* Text;
    };
    const Case cases[] = {{99, "99"},
                          {116, "116"},
                          {-85.5f, "-85.5"},
                          {0, "0"},
                          {-0.0f, "0"},
                          {0.1f, "0.1"},
                          {-201, "-201"},
                          {1234.567f, "1234.567"},
                          {1.0f / 3, "0.3333333"},
                          {123456.78f, "123456.8"}};
    for (const Case& c : cases) EXPECT_EQ(FormatCoordinate(c.Value), c.Text) << c.Value;
    // The reader refuses "nan", so writing 0 instead keeps the saved text readable.
    EXPECT_EQ(FormatCoordinate(std::numeric_limits<float>::quiet_NaN()), "0");
}

// Switches the process to a locale whose decimal point is ",": an installed one, or one
// built with localedef into a temporary folder. Restores the previous locale when done.
class CommaLocale {
public:
    // Tries the installed locales first and builds one only when none fits. Any step that fails
    // returns early with active still false, which the test turns into a skip.
    CommaLocale() {
        const char* current = std::setlocale(LC_ALL, nullptr);
        // The text returned by setlocale may be overwritten by a later call, so it is copied
        // before TrySet changes the locale.
        previous = current != nullptr ? current : "C";
        if (TrySet()) return;
        if (std::system("command -v localedef >/dev/null 2>&1") != 0) return;
        std::string pattern = (std::filesystem::temp_directory_path() / "corvella-locale-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer. The
        // folder member is filled only after success, which means the destructor deletes only a
        // folder made here.
        if (mkdtemp(pattern.data()) == nullptr) return;
        folder = pattern;
        const std::string build = "localedef -i de_DE -f UTF-8 " + folder + "/de_DE.UTF-8 >/dev/null 2>&1";
        if (std::system(build.c_str()) != 0) return;
        const char* oldPath = std::getenv("LOCPATH");
        if (oldPath != nullptr) previousLocPath = oldPath;
        // glibc searches the folders in LOCPATH for locales, so it must be set before the second
        // TrySet can find the new one.
        setenv("LOCPATH", folder.c_str(), 1);
        TrySet();
    }
    ~CommaLocale() {
        std::setlocale(LC_ALL, previous.c_str());
        if (!folder.empty()) {
            if (previousLocPath) {
                setenv("LOCPATH", previousLocPath->c_str(), 1);
            } else {
                unsetenv("LOCPATH");
            }
            std::error_code ignored;
            // With an error code, a failed removal does not throw a filesystem error out of the
            // destructor.
            std::filesystem::remove_all(folder, ignored);
        }
    }
    bool Active() const { return active; }

private:
    // A name being accepted is not enough: the decimal point is checked as well. On success the
    // process stays in that locale until the destructor runs.
    bool TrySet() {
        for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8"}) {
            if (std::setlocale(LC_ALL, name) != nullptr && *std::localeconv()->decimal_point == ',') {
                active = true;
                return true;
            }
        }
        return false;
    }

    std::string previous;
    std::string folder;
    std::optional<std::string> previousLocPath;
    bool active = false;
};

TEST(CardOptionText, DecimalPointIgnoresTheProcessLocale) {
    CommaLocale locale;
    if (!locale.Active()) GTEST_SKIP() << "no locale with a decimal comma could be installed";
    CardOption card;
    card.Position = {-85.5f, 12.25f, 0};
    EXPECT_EQ(card.ToString(), "0_0_0_False_-85.5_12.25_0");
    const std::optional<CardOption> read = CardOption::StringToCardOption("0_1_0_False_-85.5_12.25_0");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Position, (Vec3{-85.5f, 12.25f, 0}));
    // A comma is refused even while the process locale uses it, so stored texts mean the same
    // under any locale.
    EXPECT_EQ(CardOption::StringToCardOption("0_1_0_False_-85,5_12_0"), std::nullopt);
}

// Seven pieces are required. The spellings nan and inf, which the standard float parsers accept,
// are refused, as are 1e99, too large for a float, and a column beyond int32_t.
TEST(CardOptionText, RejectsMalformedCards) {
    for (const char* bad :
         {"", "2_13_3_True_99_116", "2_13_3_True_99_116_0_1", "4_13_3_True_99_116_0", "2_x_3_True_99_116_0",
          "2_13_3_Maybe_99_116_0", "2_13_3_True_99,5_116_0", "2_13_3_True_nan_116_0", "2_13_3_True_inf_116_0",
          "2_13_3_True_1e99_116_0", "2_13_3_True__116_0", "2_13_3000000000_True_99_116_0"}) {
        EXPECT_EQ(CardOption::StringToCardOption(bad), std::nullopt) << bad;
    }
}

TEST(CardOptionText, TableKeepsThirteenPiecesAroundEmptyPiles) {
    std::vector<std::vector<CardOption>> table(13);
    CardOption stockCard;
    stockCard.CardSuit = CardSuit::Club;
    stockCard.Number = 4;
    stockCard.Column = -2;
    stockCard.IsBack = true;
    stockCard.Position = {-300, 500, 0};
    table[0] = {stockCard, stockCard};
    CardOption columnCard;
    columnCard.Number = 7;
    columnCard.Column = 0;
    columnCard.Position = {-201, 126, 0};
    table[2] = {columnCard};
    const std::string text = CardOptionListsToString(table);
    // Thirteen piles need 12 separators however many are empty: two up to the third pile and ten
    // after it. Within a pile, cards are joined with a bar.
    EXPECT_EQ(std::count(text.begin(), text.end(), '&'), 12);
    EXPECT_EQ(text, "3_4_-2_True_-300_500_0|3_4_-2_True_-300_500_0&&0_7_0_False_-201_126_0&&&&&&&&&&");
    EXPECT_EQ(StringToCardOptionLists(text), table);

    const std::vector<std::vector<CardOption>> empty(13);
    EXPECT_EQ(CardOptionListsToString(empty), "&&&&&&&&&&&&");
    EXPECT_EQ(StringToCardOptionLists("&&&&&&&&&&&&"), empty);
    // Empty text means no piles at all, while twelve separators mean thirteen empty ones.
    EXPECT_EQ(StringToCardOptionLists(""), (std::vector<std::vector<CardOption>>{}));
    EXPECT_EQ(StringToCardOptionLists("&&0_7_0_False_-201_126_0|x&&"), std::nullopt);
    // An empty pile is fine, but an empty card after a bar is not, and it rejects the whole table.
    EXPECT_EQ(StringToCardOptionLists("0_7_0_False_-201_126_0|"), std::nullopt);
}

} // namespace
} // namespace corvella
