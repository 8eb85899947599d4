#include "persist/GameData.h"

#include "base/Log.h"
#include "engine/RunContext.h"
#include "persist/PermanentData.h"
#include "persist/SaveDataHelper.h"

#include <bitset>
#include <memory>

namespace corvella {

namespace {

constexpr size_t DeckSize = 52;
constexpr size_t TableLists = 13; // stock, waste, columns 0..6, foundations 0..3
constexpr size_t FirstFoundationList = 9;

// The record once read, a part of the run's context.
struct LoadedRecord {
    std::unique_ptr<GameData> Record;
    bool Rejected = false; // a stored record was found and could not be used
};

LoadedRecord& Loaded() { return RunContext::Current().Get<LoadedRecord>(); }

bool IsCardNumber(int32_t number) { return number >= 1 && number <= 13; }
bool IsPile(int32_t pile) { return pile >= Pile::Stock && pile < Pile::FirstFoundation + Pile::FoundationCount; }
int32_t PileOfList(size_t list) { return static_cast<int32_t>(list) - 2; }

// The numbers a record stores for its kinds; 0 is a record's own "not set yet", which records
// of releases that did not store the member read as.
bool IsStoredScoring(Scoring mode) {
    return mode == Scoring{} || mode == Scoring::None || mode == Scoring::Standard || mode == Scoring::Vegas;
}
bool IsStoredDrawCount(DrawCount count) {
    return count == DrawCount::Unset || count == DrawCount::One || count == DrawCount::Three;
}

bool IsInProgress(GameStatus status) { return status == GameStatus::Start || status == GameStatus::Playing; }

// Why the cards are not each of the 52 once (a card out of range, one twice, too few), or empty.
std::string DeckFault(const std::vector<CardRecord>& cards, const std::string& holder) {
    std::bitset<DeckSize> seen;
    for (const CardRecord& card : cards) {
        const auto suit = static_cast<int32_t>(card.CardSuit);
        if (!IsCardNumber(card.Number) || suit < 0 || suit > 3)
            return holder + " holds the impossible card " + card.ToString();
        const auto index = static_cast<size_t>(suit * 13 + card.Number - 1);
        if (seen[index]) return holder + " holds " + card.ToString() + " twice";
        seen[index] = true;
    }
    if (cards.size() != DeckSize) return holder + " holds " + std::to_string(cards.size()) + " cards, not 52";
    return {};
}

std::vector<CardRecord> CardsOnTable(const std::vector<std::vector<CardOption>>& table) {
    std::vector<CardRecord> cards;
    for (const auto& list : table)
        for (const CardOption& card : list) cards.push_back({card.Number, card.CardSuit});
    return cards;
}

// What breaks the order the game keeps on one saved pile, or empty. The stock, the waste and the
// foundations are written with the face their pile gives every card.
std::string PileFault(int32_t pile, const std::vector<CardOption>& cards) {
    const std::string where = "saved pile " + std::to_string(pile);
    bool faceUpBelow = false;
    for (size_t i = 0; i < cards.size(); ++i) {
        const CardOption& card = cards[i];
        if (card.Column != pile) return where + " holds a card of pile " + std::to_string(card.Column);
        if (pile == Pile::Stock && !card.IsBack) return where + " holds a face-up card";
        if ((pile == Pile::Waste || Pile::IsFoundation(pile)) && card.IsBack) return where + " holds a face-down card";
        if (Pile::IsColumn(pile) && faceUpBelow && card.IsBack)
            return where + " holds a face-down card over a face-up one";
        faceUpBelow = faceUpBelow || !card.IsBack;
        if (Pile::IsFoundation(pile) &&
            (card.Number != static_cast<int32_t>(i) + 1 || card.CardSuit != cards[0].CardSuit))
            return where + " is out of order at " + card.ToString();
    }
    return {};
}

// A game in progress is rebuilt pile by pile, so its table must be all 13 piles as written.
std::string TableShapeFault(const std::vector<std::vector<CardOption>>& table) {
    if (table.size() != TableLists) return "the saved table has " + std::to_string(table.size()) + " piles, not 13";
    for (size_t list = 0; list < table.size(); ++list) {
        if (std::string fault = PileFault(PileOfList(list), table[list]); !fault.empty()) return fault;
    }
    return {};
}

bool AllOnFoundations(const std::vector<std::vector<CardOption>>& table) {
    for (size_t list = 0; list < table.size(); ++list) {
        const bool foundation = list >= FirstFoundationList && list < TableLists;
        if (!foundation && !table[list].empty()) return false;
    }
    return true;
}

// Moves, time and passes no game reaches, or terms no game is played on.
std::string NumbersFault(const GameData& game) {
    if (game.GameStep < 0) return "the move count is " + std::to_string(game.GameStep);
    if (game.PlayTotalTime < 0) return "the play time is " + std::to_string(game.PlayTotalTime);
    if (game.FlipCard < -1) return "the passes left are " + std::to_string(game.FlipCard);
    if (!IsStoredScoring(game.ScoreMode))
        return "there is no score mode " + std::to_string(StoredNumber(game.ScoreMode));
    if (!IsStoredDrawCount(game.Draw3Card))
        return "there is no draw count " + std::to_string(StoredNumber(game.Draw3Card));
    if (!IsStoredDrawCount(game.StartGameDrawStatus))
        return "there is no starting draw count " + std::to_string(StoredNumber(game.StartGameDrawStatus));
    return {};
}

} // namespace

GameData::GameData() { Init(); }

void GameData::Init() {
    Restart = false;
    Continue = false;
    CalcTime = false;
    PlayTotalTime = 0;
    GameStatus = corvella::GameStatus::Clear;
    GameStep = 0;

    FlipCard = -1;
    // A stored mode numbered above Vegas's opens at Vegas's stake, as such records always have;
    // only Vegas itself limits the passes.
    GameScore = ScoreMode >= Scoring::Vegas ? -52 : 0;
    // Vegas limits the passes through the stock: one for draw one, three for draw three.
    if (ScoreMode == Scoring::Vegas && (Draw3Card == DrawCount::One || Draw3Card == DrawCount::Three))
        FlipCard = CardsPerDraw(Draw3Card);
}

bool GameData::SaveData() {
    CardRecordListString = CardRecordListToString(CardRecordList);
    StepActionSaveString = UserActionListToString(StepActionList);
    CardOptionsSaveString = CardOptionListsToString(PokerCardOptionsLists);
    return SaveDataHelper::SaveData(StoreKey, *this);
}

std::string GameData::UnpackTexts() {
    // Everything is read before anything is changed, so a failure leaves the lists alone.
    std::optional<std::vector<CardRecord>> deal;
    std::optional<std::vector<UserAction>> steps;
    std::optional<std::vector<std::vector<CardOption>>> table;
    if (!CardRecordListString.empty()) {
        deal = StringToCardRecordList(CardRecordListString);
        if (!deal) return "the deal record text does not read back";
        for (const CardRecord& card : *deal) {
            if (!IsCardNumber(card.Number)) return "the deal record holds card number " + std::to_string(card.Number);
        }
    }
    if (!StepActionSaveString.empty()) {
        steps = StringToUserActionList(StepActionSaveString);
        if (!steps) return "the undo list text does not read back";
        for (const UserAction& step : *steps) {
            // The rules index piles by these numbers; an impossible one must not reach them.
            if (!IsPile(step.From) || !IsPile(step.To) || step.MoveCount < 0 || step.MoveCount > 52)
                return "the undo list holds the impossible entry " + step.ToString();
        }
    }
    if (!CardOptionsSaveString.empty()) {
        table = StringToCardOptionLists(CardOptionsSaveString);
        if (!table) return "the saved table text does not read back";
        for (const auto& list : *table) {
            for (const CardOption& card : list) {
                if (!IsCardNumber(card.Number) || !IsPile(card.Column))
                    return "the saved table holds the impossible card " + card.ToString();
            }
        }
    }
    if (deal) CardRecordList.insert(CardRecordList.end(), deal->begin(), deal->end());
    if (steps) StepActionList = std::move(*steps);
    if (table) PokerCardOptionsLists = std::move(*table);
    return {};
}

std::string GameData::FindFault() const {
    if (!CardRecordList.empty()) {
        if (std::string fault = DeckFault(CardRecordList, "the deal record"); !fault.empty()) return fault;
    }
    // A record that holds no game (none begun, or its table cleared) keeps whatever numbers it
    // has: the next game sets them.
    const std::vector<CardRecord> onTable = CardsOnTable(PokerCardOptionsLists);
    const bool inProgress = IsInProgress(GameStatus);
    if (!Continue && GameStatus == corvella::GameStatus::Clear && onTable.empty()) return {};

    if (std::string fault = NumbersFault(*this); !fault.empty()) return fault;
    if (inProgress || !onTable.empty()) {
        if (std::string fault = DeckFault(onTable, "the saved table"); !fault.empty()) return fault;
    }
    if (inProgress) return TableShapeFault(PokerCardOptionsLists);
    if (GameStatus == corvella::GameStatus::Win && !AllOnFoundations(PokerCardOptionsLists))
        return "a won game has cards off the foundations";
    return {};
}

GameData& GameData::Instance() {
    LoadedRecord& loaded = Loaded();
    std::unique_ptr<GameData>& instance = loaded.Record;
    if (instance) return *instance;

    std::optional<GameData> stored = SaveDataHelper::Get<GameData>(StoreKey);
    // A stored value the pipeline could not read is one the pipeline has logged.
    loaded.Rejected = !stored && SaveDataHelper::ContainKey(StoreKey);
    if (stored) {
        std::string failure = stored->UnpackTexts();
        if (failure.empty()) failure = stored->FindFault();
        if (failure.empty()) {
            // A game in progress is resumed, and as one being played; a finished one is not.
            stored->Continue = IsInProgress(stored->GameStatus);
            if (stored->GameStatus == corvella::GameStatus::Start) stored->GameStatus = corvella::GameStatus::Playing;
            instance = std::make_unique<GameData>(std::move(*stored));
        } else {
            Log::Error(std::string("cannot use stored \"") + StoreKey + "\": " + failure +
                       "; a new game is dealt in its place");
            loaded.Rejected = true;
        }
    }
    if (!instance) instance = std::make_unique<GameData>();

    // Games saved before this flag existed are not resumed: they start from zero.
    PermanentData& settings = PermanentData::Instance();
    if (!settings.Version116) {
        settings.Version116 = true;
        instance->Init();
    }
    return *instance;
}

bool GameData::TakeRejectedRecord() {
    Instance();
    LoadedRecord& loaded = Loaded();
    const bool rejected = loaded.Rejected;
    loaded.Rejected = false;
    return rejected;
}

void GameData::ResetInstance() {
    LoadedRecord& loaded = Loaded();
    loaded.Record.reset();
    loaded.Rejected = false;
}

} // namespace corvella
