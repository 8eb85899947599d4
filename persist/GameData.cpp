#include "persist/GameData.h"

#include "base/Log.h"
#include "engine/RunContext.h"
#include "persist/PermanentData.h"
#include "persist/SaveDataHelper.h"

#include <memory>

namespace corvella {

namespace {

// The record once read, a part of the run's context.
struct LoadedRecord {
    std::unique_ptr<GameData> Record;
};

std::unique_ptr<GameData>& Loaded() { return RunContext::Current().Get<LoadedRecord>().Record; }

bool IsCardNumber(int32_t number) { return number >= 1 && number <= 13; }
bool IsPile(int32_t pile) { return pile >= Pile::Stock && pile < Pile::FirstFoundation + Pile::FoundationCount; }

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

GameData& GameData::Instance() {
    std::unique_ptr<GameData>& instance = Loaded();
    if (instance) return *instance;

    std::optional<GameData> stored = SaveDataHelper::Get<GameData>(StoreKey);
    if (stored) {
        const std::string failure = stored->UnpackTexts();
        if (failure.empty()) {
            instance = std::make_unique<GameData>(std::move(*stored));
        } else {
            Log::Error(std::string("cannot read stored \"") + StoreKey + "\": " + failure +
                       "; starting a new game record");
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

void GameData::ResetInstance() { Loaded().reset(); }

} // namespace corvella
