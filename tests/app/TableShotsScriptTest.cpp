// With CORVELLA_SCREENSHOTS naming a folder, the table is drawn there at the sizes players
// use, both ways: the deal, a game with long columns, a run held in mid-drag, a game the
// winnability watch has proven lost and the win's celebration (tools/screenshots.sh keeps
// them for the docs).

#include "app/ScriptHarness.h"
#include "app/SeededStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace corvella {

using namespace corvella::testing;

namespace {

class TableShotsScriptTest : public ScriptTest {
protected:
    void Launch(const std::string& size, const std::string& dpi) {
        std::vector<std::string> arguments = Arguments("-");
        arguments.insert(arguments.end(), {"--size", size, "--dpi", dpi});
        run = std::make_unique<LiveScriptRun>(arguments, folder / "stderr");
        ASSERT_TRUE(run->Running());
    }
    void Shoot(const std::string& path) {
        Do(R"({"cmd":"screenshot","path":")" + path + R"("})");
        Do(R"({"cmd":"quit"})");
        run.reset();
        fs::remove_all(folder / "data");
    }
    json Do(const std::string& line) {
        json answer = run->Command(line);
        EXPECT_TRUE(answer.value("ok", false)) << line << ": " << answer.dump();
        return answer;
    }
    // The centre of a card's visible part, in screen pixels.
    std::pair<float, float> CardCentre(const std::string& card) {
        const json hit = Do(R"({"cmd":"state"})")["state"]["layout"]["cards"][card]["hit"];
        return {hit[0].get<float>() + hit[2].get<float>() / 2, hit[1].get<float>() + hit[3].get<float>() / 2};
    }
    void Pointer(const char* phase, float x, float y) {
        Do(std::string(R"({"cmd":"pointer","phase":")") + phase + R"(","x":)" + std::to_string(x) + R"(,"y":)" +
           std::to_string(y) + "}");
    }

    std::unique_ptr<LiveScriptRun> run;
};

// Mid-game: two long columns (one of twelve cards), the waste and three foundations begun.
Position LongColumns() {
    Position p;
    p.Waste = "4S";
    p.Columns = {"#3C #9C #5S KH QS JH TS 9H 8S 7H 6S",
                 "#2D #6H KD QC JD TC 9D 8C 7D",
                 "5H",
                 "#4D #8H #JS #7C #QH 4C",
                 "#TD #3S KC QD JC TH 9S 8D 7S 6D 5C 4H",
                 "3D",
                 "#6C #KS 5D"};
    p.Foundations = {"AH 2H 3H", "AS 2S", "AC 2C", "AD"};
    return p;
}

// No card can move and the stock is used up: the winnability watch proves the game lost.
Position Stuck() {
    Position p;
    p.Columns = {"#AH #AD #AS #AC #3H #3D #3S 2H", "#3C #4C #5H #5D #5S #5C #6H 2D", "#6D #6S #6C #7H #7D #7S #7C 2S",
                 "#8H #8D #8S #8C #9H #9D 2C",     "#9S #9C #TH #TD #TS #TC 4H",     "#JH #JD #JS #JC #QH #QD 4D",
                 "#QS #QC #KH #KD #KS #KC 4S"};
    return p;
}

Position OneCardFromWon() {
    Position p;
    p.Columns = {"KS", "", "", "", "", "", ""};
    p.Foundations = {"AH 2H 3H 4H 5H 6H 7H 8H 9H TH JH QH KH", "AD 2D 3D 4D 5D 6D 7D 8D 9D TD JD QD KD",
                     "AC 2C 3C 4C 5C 6C 7C 8C 9C TC JC QC KC", "AS 2S 3S 4S 5S 6S 7S 8S 9S TS JS QS"};
    return p;
}

TEST_F(TableShotsScriptTest, Screenshots) {
    const char* out = std::getenv("CORVELLA_SCREENSHOTS");
    if (!out) GTEST_SKIP() << "CORVELLA_SCREENSHOTS is not set";
    // Each with its density: phones, tablets and a desktop monitor.
    struct Screen {
        const char* Size;
        const char* Dpi;
    } screens[] = {{"720x1280", "320"},  {"1080x2340", "420"}, {"1536x2048", "320"}, {"1280x720", "320"},
                   {"2340x1080", "420"}, {"2048x1536", "320"}, {"1920x1080", "96"}};
    for (const auto& [size, dpi] : screens) {
        SCOPED_TRACE(size);
        const std::string name = std::string(out) + "/table-" + size;

        Launch(size, dpi);
        Do(R"({"cmd":"step","seconds":3})");
        Shoot(name + "-deal.png");

        SeedSavedGame(folder, LongColumns());
        Launch(size, dpi);
        Do(R"({"cmd":"step","seconds":1})");
        Shoot(name + "-long.png");

        // The six of spades carried towards the seven of diamonds, which glows.
        SeedSavedGame(folder, LongColumns());
        Launch(size, dpi);
        Do(R"({"cmd":"step","seconds":1})");
        const auto [fromX, fromY] = CardCentre("6S");
        const auto [toX, toY] = CardCentre("7D");
        Pointer("down", fromX, fromY);
        for (int step = 1; step <= 6; ++step) {
            const float along = static_cast<float>(step) / 10;
            Pointer("move", fromX + (toX - fromX) * along, fromY + (toY - fromY) * along);
            Do(R"({"cmd":"frames","n":2})");
        }
        Do(R"({"cmd":"step","seconds":0.2})");
        Shoot(name + "-drag.png");

        // The watch's quiet banner, once the game's first seconds are over.
        SeedSavedGame(folder, Stuck());
        Launch(size, dpi);
        Do(R"({"cmd":"step","seconds":10})");
        const json watch = Do(R"({"cmd":"state"})")["state"]["watch"];
        EXPECT_EQ(watch.value("verdict", ""), "lose") << watch.dump();
        Shoot(name + "-lost.png");

        SeedSavedGame(folder, OneCardFromWon());
        Launch(size, dpi);
        Do(R"({"cmd":"step","seconds":0.5})");
        Do(R"({"cmd":"drag","card":"KS","to":{"pile":10}})");
        Do(R"({"cmd":"step","seconds":1.1})");
        Shoot(name + "-celebration.png");
    }
}

} // namespace
} // namespace corvella
