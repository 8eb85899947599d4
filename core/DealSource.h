#pragma once
// What the winnable and the daily deals share: reading a deal text, the deal store's
// addresses and the download of one deal, and the key a daily deal is cached under.

#include "base/DateTime.h"
#include "engine/Http.h"
#include "model/CardRecord.h"
#include "model/GameModes.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvella {

// A deal text is a few hundred bytes; a longer answer is refused by the transfer itself.
constexpr size_t MaxDealBodyBytes = 16 * 1024;

// The deal record of a deal text: exactly 52 entries "number|suit" joined by "_", numbers
// from 1 to 13, suits by name or number, each of the 52 cards once; white space around a piece is
// ignored (a trailing line break is harmless). None for anything else, the empty text
// included, so a damaged answer or file is never dealt as a game nobody can finish.
std::optional<std::vector<CardRecord>> ReadDealText(std::string_view text);

// GameSettings::Current().DealStoreUrl + "data2/data{draw}/{number}".
std::string DealStoreAddress(DrawCount draw, int number);

// One deal download; the completion writes here, so a download outliving its requester
// writes into nothing that matters.
struct DealDownload {
    bool Done = false;
    HttpResponse Response;
    HttpRequestId Id = 0; // 0 when no request could be sent
};

// Sends the GET of deal `number` for the draw count. Without a network service the download
// is done at once, as failed.
std::shared_ptr<DealDownload> StartDealDownload(Http* http, DrawCount draw, int number, double timeoutSeconds);

// "yyyyMMdd" of the date part.
std::string DayText(DateTime day);
// "DailyChallenge/" + day + draw count: DailyChallenge/202003013 for 1 March 2020, draw three.
std::string DailyChallengeKey(std::string_view dayText, DrawCount draw);

} // namespace corvella
