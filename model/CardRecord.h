#pragma once
// One entry of a deal record, and the deal record text (entries joined by "_").

#include "model/CardSuit.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvella {

struct CardRecord {
    int32_t Number = 0;
    corvella::CardSuit CardSuit = corvella::CardSuit::Heart;

    friend bool operator==(const CardRecord&, const CardRecord&) = default;

    // "1|Heart"
    std::string ToString() const;
    static std::optional<CardRecord> StringToCardRecord(std::string_view text);
};

std::string CardRecordListToString(const std::vector<CardRecord>& list);
// Empty on any malformed entry. The empty text is the empty list.
std::optional<std::vector<CardRecord>> StringToCardRecordList(std::string_view text);

} // namespace corvella
