// Where an arrow key takes the focus, on the table's own shapes: the portrait table (a top
// row of foundations, waste and stock over seven columns of uneven height) and the
// landscape one (foundations in a strip on the left, the stock alone on the right, lower
// than the columns).

#include "shell/KeyFocus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvella {
namespace {

constexpr Vec2 Card{92, 128};

struct Layout {
    std::vector<std::string> Names;
    std::vector<FocusBox> Boxes;
    void Add(const std::string& name, Vec2 centre) {
        Names.push_back(name);
        Boxes.push_back({centre, Card});
    }
    std::string Move(const std::string& from, Key key) const {
        size_t at = 0;
        while (Names[at] != from) ++at;
        const int next = NearestInDirection(Boxes, Boxes[at], *ArrowDirection(key));
        return next < 0 ? "none" : Names[static_cast<size_t>(next)];
    }
};

Layout Portrait() {
    Layout table;
    for (int f = 0; f < 4; ++f) table.Add("f" + std::to_string(f), {-300.0f + 100.0f * static_cast<float>(f), 523});
    table.Add("waste", {180, 523});
    table.Add("stock", {306, 523});
    // Column 1 is empty (its slot), column 3 holds a long run (two of its cards), the others
    // one face-up card each below their face-down ones.
    table.Add("c0", {-300, 360});
    table.Add("c1", {-200, 360});
    table.Add("c2", {-100, 330});
    table.Add("c3a", {0, 320});
    table.Add("c3b", {0, 280});
    table.Add("c4", {100, 310});
    table.Add("c5", {200, 300});
    table.Add("c6", {300, 200});
    return table;
}

Layout Landscape() {
    Layout table;
    for (int f = 0; f < 4; ++f) table.Add("f" + std::to_string(f), {-560, 250.0f - 140.0f * static_cast<float>(f)});
    for (int c = 0; c < 7; ++c)
        table.Add("c" + std::to_string(c),
                  {-300.0f + 100.0f * static_cast<float>(c), 220.0f - 10.0f * static_cast<float>(c)});
    table.Add("stock", {480, -80});
    return table;
}

TEST(KeyFocusTest, ArrowsGoToTheNearestPlaceInLineAndNeverPastTheNextColumn) {
    struct Case {
        const char* Table;
        const char* From;
        Key Way;
        const char* To;
    };
    const Case cases[] = {
        {"portrait", "stock", Key::Left, "waste"}, // not the column card just below-left of it
        {"portrait", "f3", Key::Right, "waste"},   // along the top row, past the columns' tops
        {"portrait", "waste", Key::Down, "c5"},    // the column below it, not the one beside
        {"portrait", "c0", Key::Right, "c1"},      // an empty column's slot is a stop
        {"portrait", "c2", Key::Right, "c3a"},     // the next column, its card nearest in height
        {"portrait", "c3b", Key::Right, "c4"},     {"portrait", "c0", Key::Up, "f0"},
        {"portrait", "c6", Key::Up, "stock"},      {"portrait", "f0", Key::Left, "none"},
        {"portrait", "c6", Key::Down, "none"},     {"portrait", "c5", Key::Right, "c6"},
        {"landscape", "stock", Key::Up, "c6"}, // nothing straight above: the nearest up-left
        {"landscape", "c0", Key::Left, "f0"},      {"landscape", "f0", Key::Down, "f1"},
        {"landscape", "c6", Key::Right, "stock"},
    };
    const Layout portrait = Portrait(), landscape = Landscape();
    for (const Case& c : cases) {
        const Layout& table = std::string(c.Table) == "portrait" ? portrait : landscape;
        EXPECT_EQ(table.Move(c.From, c.Way), c.To) << c.Table << ": " << c.From << " " << KeyName(c.Way);
    }
}

} // namespace
} // namespace corvella
