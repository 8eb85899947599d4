/*
 * Turns deal texts into checked card records and fetches such texts from the deal store. A
 * download is one shared record: the transfer's completion fills in the response and then raises
 * Done, so a requester looks at Done before it reads the rest. The text is judged separately, by
 * ReadDealText, which yields a whole deal or nothing. The cache key joins the draw count to the
 * day, so each draw mode keeps its own daily deal.
 */
#include "core/DealSource.h"

#include "model/DealConfig.h"
#include "shell/GameSettings.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>

namespace corvella {

namespace {

constexpr size_t DealCardCount = 52;

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())) != 0) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0) text.remove_suffix(1);
    return text;
}

std::optional<CardRecord> ReadEntry(std::string_view entry) {
    const size_t bar = entry.find('|');
    if (bar == std::string_view::npos) return std::nullopt;
    std::string_view numberText = Trim(entry.substr(0, bar));
    int32_t number = 0;
    const auto [end, code] = std::from_chars(numberText.data(), numberText.data() + numberText.size(), number);
    // from_chars stops at the first character it cannot use, so "1x" reads as 1 and only the end
    // check turns it away.
    if (numberText.empty() || code != std::errc() || end != numberText.data() + numberText.size()) return std::nullopt;
    if (number < 1 || number > 13) return std::nullopt;
    std::optional<CardSuit> suit = ParseCardSuit(Trim(entry.substr(bar + 1)));
    if (!suit) return std::nullopt;
    return CardRecord{number, *suit};
}

} // namespace

std::optional<std::vector<CardRecord>> ReadDealText(std::string_view text) {
    std::vector<CardRecord> deal;
    deal.reserve(DealCardCount);
    std::array<bool, DealCardCount> seen{};
    text = Trim(text);
    if (text.empty()) return std::nullopt;
    for (;;) {
        const size_t separator = text.find('_');
        // With no separator left, substr takes the whole rest as the last entry. A trailing "_"
        // leaves an empty entry, which fails for want of a bar.
        std::optional<CardRecord> entry = ReadEntry(text.substr(0, separator));
        if (!entry || deal.size() == DealCardCount) return std::nullopt;
        // One slot per card: number 13 of the suit with value 2 lands on 2 * 13 + 12 = 38. Suit
        // values must stay within 0 to 3, or the index leaves the array.
        size_t card = static_cast<size_t>(entry->CardSuit) * 13 + static_cast<size_t>(entry->Number - 1);
        if (seen[card]) return std::nullopt;
        seen[card] = true;
        deal.push_back(*entry);
        if (separator == std::string_view::npos) break;
        text.remove_prefix(separator + 1);
    }
    if (deal.size() != DealCardCount) return std::nullopt;
    return deal;
}

std::string DealStoreAddress(DrawCount draw, int number) {
    return GameSettings::Current().DealStoreUrl + "data2/data" + std::to_string(CardsPerDraw(draw)) + "/" +
           std::to_string(number);
}

std::shared_ptr<DealDownload> StartDealDownload(Http* http, DrawCount draw, int number, double timeoutSeconds) {
    auto download = std::make_shared<DealDownload>();
    HttpRequest request;
    request.Url = DealStoreAddress(draw, number);
    request.TimeoutSeconds = timeoutSeconds;
    request.MaxBodyBytes = MaxDealBodyBytes;
    if (!http) {
        download->Done = true;
        download->Response.Error = HttpError::Network;
        download->Response.ErrorText = "GET " + request.Url + ": no network service";
        return download;
    }
    download->Id = http->Get(request, [download](const HttpResponse& response) {
        download->Response = response;
        download->Done = true;
    });
    return download;
}

std::string DayText(DateTime day) {
    char text[16];
    // Zero padding keeps the month and day two digits wide, so the draw count appended in the key
    // cannot be read as part of the date.
    std::snprintf(text, sizeof text, "%04d%02d%02d", day.Year(), day.Month(), day.Day());
    return text;
}

std::string DailyChallengeKey(std::string_view dayText, DrawCount draw) {
    return std::string(Config::DailyChallengePath) + std::string(dayText) + std::to_string(CardsPerDraw(draw));
}

} // namespace corvella
