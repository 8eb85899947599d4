// The table on the screens players use, read as the automation's "layout" reports it: no
// two touchable places overlap, nothing lies under the bottom bar or off the screen, and the
// touch targets are large enough in dp.

#include "TableFixture.h"

#include <algorithm>
#include <map>

namespace corvella::testing {
namespace {

using ScreenFitTest = TableTest;

struct Rect {
    float X = 0, Y = 0, W = 0, H = 0;
};

Rect ReadRect(const nlohmann::json& value) {
    return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(), value[3].get<float>()};
}

// Overlapping by more than a rounding's width along both axes.
bool Overlap(const Rect& a, const Rect& b) {
    constexpr float Slack = 0.5f;
    return a.X + a.W - Slack > b.X && b.X + b.W - Slack > a.X && a.Y + a.H - Slack > b.Y && b.Y + b.H - Slack > a.Y;
}

bool Inside(const Rect& inner, const Rect& outer) {
    constexpr float Slack = 0.5f;
    return inner.X >= outer.X - Slack && inner.Y >= outer.Y - Slack && inner.X + inner.W <= outer.X + outer.W + Slack &&
           inner.Y + inner.H <= outer.Y + outer.H + Slack;
}

// A touchable place and the pile (or button) it belongs to; places of one pile may overlap.
struct Place {
    std::string Owner;
    Rect Area;
};

// The deal, the longest column a game can build (six face down, King to Ace) and the four
// longest columns a deck can give all at once (twelve cards: five face down, seven up).
Position Dealt() {
    Position p;
    p.Stock = "2H 3H 4H 5H 6H 7H 8H 9H TH JH QH KH 2D 3D 4D 5D 6D 7D 8D 9D TD JD QD KD";
    p.Columns = {"AS",
                 "#2S 3S",
                 "#4S #5S 6S",
                 "#7S #8S #9S TS",
                 "#JS #QS #KS #AC AH",
                 "#2C #3C #4C #5C #6C AD",
                 "#7C #8C #9C #TC #JC #QC KC"};
    return p;
}

Position NineteenCards() {
    Position p;
    p.Stock = "3D 5D 7D 9D JD KD AC 8C TC QC KC AH 2H 3H TH JH QH KH";
    p.Waste = "AS 2S 4S 6S 8S 9S TS JS QS";
    p.Columns = {"4H", "5H", "6H", "7H", "8H", "9H", "#2C #3C #4C #5C #6C #7C KS QD JC TD 9C 8D 7S 6D 5S 4D 3S 2D AD"};
    return p;
}

Position TwelveLong() {
    Position p;
    p.Columns = {"#AS #2S #3S #4S #5S KH QS JH TS 9H 8S 7H",
                 "#AC #2C #3C #4C #5C KD QC JD TC 9D 8C 7D",
                 "#6S #6C #AH #2H #3H KS QH JS TH 9S 8H 7S",
                 "#6H #6D #AD #2D #3D KC QD JC TD 9C 8D 7C",
                 "4H 4D",
                 "5H 5D",
                 ""};
    return p;
}

// Everything face up and the stock used: the auto-complete button comes up over the right-hand
// columns while the twelve-card column stands under it.
Position AllFaceUp() {
    Position p;
    p.Columns = {"KH", "QS JH", "TS 9H", "8S 7H", "6S 5H", "4S 3H", "KS QH JS TH 9S 8H 7S 6H 5S 4H 3S 2H"};
    p.Foundations = {"AH", "AS 2S", "AD 2D 3D 4D 5D 6D 7D 8D 9D TD JD QD KD", "AC 2C 3C 4C 5C 6C 7C 8C 9C TC JC QC KC"};
    return p;
}

TEST_F(ScreenFitTest, EveryScreenEitherHandGivesSeparateTouchTargetsClearOfTheBarAndLargeEnough) {
    struct Screen {
        int Width, Height;
        float Dpi; // 0: the scripts' default, a short side of 360 dp; a tablet's 320, a desktop's 96
    } screens[] = {
        // Phones (360 to 411 dp across) both ways.
        {720, 1280, 0},
        {1280, 720, 0},
        {1080, 1920, 0},
        {1920, 1080, 0},
        {1080, 2340, 0},
        {2340, 1080, 0},
        {1440, 3120, 0},
        {3120, 1440, 0},
        {1440, 3120, 560},
        {3120, 1440, 560},
        // A 4:3 tablet both ways, and desktop windows.
        {2048, 1536, 320},
        {1536, 2048, 320},
        {1920, 1080, 96},
        {2560, 1080, 96},
        {800, 600, 96},
    };
    struct Shape {
        const char* Name;
        Position (*Make)();
    } shapes[] = {{"deal", Dealt},
                  {"19-card column", NineteenCards},
                  {"12-card columns", TwelveLong},
                  {"auto-complete up", AllFaceUp}};

    for (const bool leftHand : {false, true}) {
        for (const Screen& s : screens) {
            for (const Shape& shape : shapes) {
                const float dpi = s.Dpi > 0 ? s.Dpi : 160.0f * static_cast<float>(std::min(s.Width, s.Height)) / 360;
                const std::string where = std::to_string(s.Width) + "x" + std::to_string(s.Height) + " at " +
                                          std::to_string(static_cast<int>(dpi)) + " dpi, " + shape.Name +
                                          (leftHand ? ", left hand" : "");
                GameData::ResetInstance();
                PermanentData::Instance().LeftHandOn = leftHand;
                ForgetTableOrientation();
                screen.SetDpi(dpi);
                Resize(s.Width, s.Height);
                OpenAt(shape.Make());
                table->CheckAutoCollect();
                Run(0.7);
                const nlohmann::json layout = TableAutomation::Layout(*table);
                const float dpPerPixel = 160.0f / layout["dpi"].get<float>();
                const Rect whole{0, 0, static_cast<float>(s.Width), static_cast<float>(s.Height)};
                const Rect bar = ReadRect(layout["bar"]);

                std::vector<Place> places;
                std::map<std::string, std::string> pileOf;
                const auto& slots = layout["slots"];
                places.push_back({"stock", ReadRect(slots["stock"])});
                places.push_back({"waste", ReadRect(slots["waste"])});
                for (int k = 0; k < 7; ++k) {
                    const std::string owner = "column " + std::to_string(k);
                    places.push_back({owner, ReadRect(slots["columns"][static_cast<size_t>(k)])});
                    for (const CardElement* card : table->DealCardTotalList[static_cast<size_t>(k)])
                        pileOf[CardName(card->CardNumber, card->CardSuit)] = owner;
                }
                for (int f = 0; f < 4; ++f) {
                    const std::string owner = "foundation " + std::to_string(f);
                    places.push_back({owner, ReadRect(slots["foundations"][static_cast<size_t>(f)])});
                    for (const CardElement* card : table->CollectCardTotalList[static_cast<size_t>(f)])
                        pileOf[CardName(card->CardNumber, card->CardSuit)] = owner;
                }
                for (const CardElement* card : table->WashedCardsList)
                    pileOf[CardName(card->CardNumber, card->CardSuit)] = "stock";
                for (const CardElement* card : table->OpenCardsList)
                    pileOf[CardName(card->CardNumber, card->CardSuit)] = "waste";

                for (const auto& [name, card] : layout["cards"].items()) {
                    const Rect rect = ReadRect(card["rect"]);
                    EXPECT_TRUE(Inside(rect, whole)) << where << ": " << name << " is off the screen";
                    EXPECT_FALSE(Overlap(rect, bar)) << where << ": " << name << " lies under the bar";
                    if (!card["hit"].is_null()) places.push_back({pileOf[name], ReadRect(card["hit"])});
                }
                for (const auto& [path, button] : layout["buttons"].items()) {
                    const Rect rect = ReadRect(button);
                    EXPECT_TRUE(Inside(rect, whole)) << where << ": " << path << " is off the screen";
                    EXPECT_GE(rect.W * dpPerPixel, 48) << where << ": " << path;
                    EXPECT_GE(rect.H * dpPerPixel, 48) << where << ": " << path;
                    places.push_back({path == "Middle/BtnResetBackCards" ? "stock" : path, rect});
                }
                for (size_t i = 0; i < places.size(); ++i) {
                    for (size_t j = i + 1; j < places.size(); ++j) {
                        if (places[i].Owner == places[j].Owner) continue;
                        EXPECT_FALSE(Overlap(places[i].Area, places[j].Area))
                            << where << ": " << places[i].Owner << " and " << places[j].Owner << " overlap";
                    }
                }

                // Each column's face-up strips are 28 dp wherever the room down to the bar holds
                // the column with them, 24 dp where it holds it only with those; a column too long
                // for either takes all of its room. Every top card takes a finger.
                for (size_t k = 0; k < 7; ++k) {
                    const auto& column = table->DealCardTotalList[k];
                    if (column.empty()) continue;
                    float backs = 0, ups = 0, least = 1e9f;
                    for (size_t i = 0; i + 1 < column.size(); ++i) {
                        const Rect hit =
                            ReadRect(layout["cards"][CardName(column[i]->CardNumber, column[i]->CardSuit)]["hit"]);
                        if (column[i]->IsBack()) {
                            backs += hit.H;
                        } else {
                            ups += 1;
                            least = std::min(least, hit.H * dpPerPixel);
                        }
                    }
                    const CardElement& topCard = *column.back();
                    const Rect top = ReadRect(layout["cards"][CardName(topCard.CardNumber, topCard.CardSuit)]["hit"]);
                    EXPECT_GE(top.W * dpPerPixel, 48) << where << ": column " << k << "'s top card";
                    EXPECT_GE(top.H * dpPerPixel, 48) << where << ": column " << k << "'s top card";
                    if (ups == 0) continue;
                    // The column ends at the bar, or at a button standing over it below its slot.
                    const Rect slot = ReadRect(slots["columns"][k]);
                    float floor = bar.Y;
                    for (const auto& [path, button] : layout["buttons"].items()) {
                        const Rect rect = ReadRect(button);
                        if (rect.Y > slot.Y && rect.X < slot.X + slot.W && slot.X < rect.X + rect.W)
                            floor = std::min(floor, rect.Y);
                    }
                    auto holds = [&](float stripDp) {
                        return slot.Y + backs + ups * stripDp / dpPerPixel + top.H <= floor;
                    };
                    if (holds(28)) EXPECT_GE(least, 28 - 0.05f) << where << ": column " << k;
                    else if (holds(24)) EXPECT_GE(least, 24 - 0.05f) << where << ": column " << k;
                    else
                        EXPECT_GE((top.Y + top.H - floor) * dpPerPixel, -4)
                            << where << ": column " << k << " leaves room unused";
                }
                scene->Destroy();
                Frame();
            }
        }
    }
}

} // namespace
} // namespace corvella::testing
