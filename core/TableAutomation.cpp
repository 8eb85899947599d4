/*
 * Opens the game controller on a scene and answers questions about the running table as JSON or as
 * screen points. The state functions read the controller's lists and the game record as they
 * stand. The geometry functions take node positions and rects, bring them into canvas layout space
 * through a node's transform, and let the canvas turn them into pixels. A covered card is reported
 * by the strip its neighbour leaves free, so the flags for fanning down or right must match how
 * the pile is laid out.
 */
#include "core/TableAutomation.h"

#include "core/GamePlay.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Screen.h"
#include "model/CardSuit.h"
#include "model/GameStatus.h"
#include "persist/GameData.h"
#include "persist/Storage.h"
#include "shell/LanguageText.h"
#include "shell/PanelManager.h"
#include "table/CardElement.h"

#include <algorithm>
#include <vector>

namespace corvella {

using nlohmann::json;

// Start comes last so that it runs with the panel manager in place and the language texts
// attached. A second call on the same scene reuses the controller but runs Start again.
GamePlay* OpenTable(Node& scene) {
    GamePlay* table = scene.GetComponent<GamePlay>();
    if (!table) table = scene.AddComponent<GamePlay>();
    // An existing manager counts wherever it sits, so one outside this scene also keeps a second
    // from being made. Without the named interface node the scene's root carries it.
    if (!PanelManager::Instance()) {
        Node* ui = scene.FindDescendant("UiParneTransform");
        (ui ? ui : &scene)->AddComponent<PanelManager>();
    }
    LanguageText::AttachAll(scene);
    table->Start();
    return table;
}

namespace TableAutomation {

namespace {

std::string NameOf(const CardElement& card) { return CardName(card.CardNumber, card.CardSuit); }

json Names(const std::vector<CardElement*>& cards) {
    json list = json::array();
    for (const CardElement* card : cards) list.push_back(NameOf(*card));
    return list;
}

// The point is in the space of the card's parent, the one its Position is given in, so the
// parent's transform applies and not the card's own. A card without a parent is taken to lie in
// canvas space already.
Vec2 ToPixels(const CardElement& card, Vec2 local) {
    const Node& node = *card.GetNode();
    Vec2 canvas = node.Parent() ? node.Parent()->CanvasTransform().Apply(local) : local;
    return node.GetEngine().GetCanvas().LayoutToPixels(canvas);
}

// A part of a node's rect, given in its own space as the lower-left and upper-right
// corners, as a screen rectangle [x, y, w, h] in pixels.
json PixelRect(const Node& node, Vec2 low, Vec2 high) {
    const Transform2D toCanvas = node.CanvasTransform();
    const Canvas& canvas = node.GetEngine().GetCanvas();
    Vec2 a = canvas.LayoutToPixels(toCanvas.Apply(low));
    Vec2 b = canvas.LayoutToPixels(toCanvas.Apply(high));
    // Layout y grows upward and pixel y downward, so the low corner comes out at the bottom: the
    // smaller values give the top-left, the differences the size.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

json PixelRect(const Node& node) {
    // The rect is taken as centred on the node's origin, so half its size reaches each edge.
    Vec2 half = node.RectSize() * 0.5f;
    return PixelRect(node, {-half.x, -half.y}, {half.x, half.y});
}

// The part of card i of a pile that the card above it leaves uncovered, in the card's own
// space; null when the card above hides it. Columns fan down, the waste fans right, the
// stock and the foundations stack.
json UncoveredPart(const std::vector<CardElement*>& pile, size_t i, bool fannedDown, bool fannedRight) {
    const Node& node = *pile[i]->GetNode();
    Vec2 half = node.RectSize() * 0.5f;
    if (i + 1 == pile.size()) return PixelRect(node);
    const Node& next = *pile[i + 1]->GetNode();
    // Positions under different parents can't be compared, so the card counts as wholly uncovered,
    // for instance while one of the two is on another layer.
    if (next.Parent() != node.Parent()) return PixelRect(node);
    // The covering card's position in this card's space; both have the same size.
    Vec2 offset = node.LocalTransform().Inverse().Apply(next.Position.XY());
    // With a card 140 high and the next one 30 lower, offset.y is -30 and the strip runs from y 40
    // to 70, the top 30 units. A shift of one unit or less counts as stacked and falls through to
    // null.
    if (fannedDown && offset.y < -1) return PixelRect(node, {-half.x, half.y + offset.y}, {half.x, half.y});
    // With a card 100 wide and the next one 25 to the right, the strip runs from x -50 to -25.
    if (fannedRight && offset.x > 1) return PixelRect(node, {-half.x, -half.y}, {offset.x - half.x, half.y});
    return nullptr;
}

void AddCards(json& cards, const std::vector<CardElement*>& pile, bool fannedDown, bool fannedRight) {
    for (size_t i = 0; i < pile.size(); ++i) {
        cards[NameOf(*pile[i])] = {{"rect", PixelRect(*pile[i]->GetNode())},
                                   {"hit", UncoveredPart(pile, i, fannedDown, fannedRight)}};
    }
}

// Whether any of the node's rect shows: a button parked off the screen is not visible.
bool OnScreen(const Node& node) {
    const json rect = PixelRect(node);
    const Canvas& canvas = node.GetEngine().GetCanvas();
    const float x = rect[0], y = rect[1], w = rect[2], h = rect[3];
    // A rect that only touches an edge is off the screen: x = -80 with w = 80 gives 0, which is
    // not above 0.
    return x + w > 0 && y + h > 0 && x < static_cast<float>(canvas.ScreenWidth()) &&
           y < static_cast<float>(canvas.ScreenHeight());
}

// Walks the tree depth first, with root unchanged so that the keys stay paths from the same node.
// A node turned away by the first check ends the walk for its whole subtree, while a button off
// the screen is only left out itself: its children are still tried by their own rects.
void AddButtons(json& buttons, const Node& node, const Node& root) {
    // A card's own press areas are the card's: "cards" reports them.
    if (!node.IsActiveSelf() || node.IsDestroyed() || node.GetComponent<CardElement>()) return;
    if (node.GetComponent<Button>() && OnScreen(node)) buttons[node.PathFrom(&root)] = PixelRect(node);
    for (size_t i = 0; i < node.ChildCount(); ++i) AddButtons(buttons, *node.Child(i), root);
}

} // namespace

json Piles(const GamePlay& table) {
    json piles;
    piles["stock"] = Names(table.WashedCardsList);
    piles["waste"] = Names(table.OpenCardsList);
    json columns = json::array();
    for (const auto& column : table.DealCardTotalList) {
        json cards = json::array();
        for (const CardElement* card : column) cards.push_back({{"card", NameOf(*card)}, {"up", !card->IsBack()}});
        columns.push_back(cards);
    }
    piles["columns"] = columns;
    json foundations = json::array();
    for (const auto& foundation : table.CollectCardTotalList) foundations.push_back(Names(foundation));
    piles["foundations"] = foundations;
    piles["selected"] = Names(table.SelectedCardsList);
    return piles;
}

json Status(const GameData& game) { return GameStatusName(game.GameStatus); }

json Game(const GameData& game) {
    // The daily date is written with the local offset at the time of the call. The game status
    // goes out by name, while the draw, score and start-draw settings go out as their stored
    // numbers.
    return {
        {"CalcTime", game.CalcTime},
        {"CardRecordListString", CardRecordListToString(game.CardRecordList)},
        {"Continue", game.Continue},
        {"DailyGame", game.DailyGame},
        {"DailyGameTime", game.DailyGameTime.ToXmlText(Storage::LocalOffsetMinutes())},
        {"Draw3Card", StoredNumber(game.Draw3Card)},
        {"FlipCard", game.FlipCard},
        {"GameScore", game.GameScore},
        {"GameStatus", GameStatusName(game.GameStatus)},
        {"GameStep", game.GameStep},
        {"PlayTotalTime", game.PlayTotalTime},
        {"Restart", game.Restart},
        {"ScoreMode", StoredNumber(game.ScoreMode)},
        {"StartGameDrawStatus", StoredNumber(game.StartGameDrawStatus)},
        {"WinDeal", game.WinDeal},
        {"CardOptionsSaveString", game.CardOptionsSaveString},
        {"StepActionSaveString", game.StepActionSaveString},
    };
}

json Undo(const GamePlay& table) {
    json list = json::array();
    for (const UserAction& action : table.UserActionList) list.push_back(action.ToString());
    return list;
}

json Watch(const GamePlay& table) {
    const WinnabilityWatch& watch = table.Watch();
    // Stays null unless the watch gives a count, so a count of 0 can't be mistaken for no answer.
    json undo = nullptr;
    if (std::optional<int> count = watch.UndosToWinnable()) undo = *count;
    return {{"verdict", SolveOutcomeName(watch.Verdict())}, {"undo", undo}};
}

json Layout(const GamePlay& table) {
    json cards = json::object();
    AddCards(cards, table.WashedCardsList, false, false);
    AddCards(cards, table.OpenCardsList, false, true);
    for (const auto& column : table.DealCardTotalList) AddCards(cards, column, true, false);
    for (const auto& foundation : table.CollectCardTotalList) AddCards(cards, foundation, false, false);
    // The held run fans down like a column. It is added last, so its entry replaces an earlier one
    // of the same name.
    AddCards(cards, table.SelectedCardsList, true, false);

    json columns = json::array();
    for (const Node* slot : table.dealcardbgground) columns.push_back(PixelRect(*slot));
    json foundations = json::array();
    for (const Node* slot : table.cardCollectionbgground) foundations.push_back(PixelRect(*slot));
    json slots = {{"stock", PixelRect(*table.BtnResetBackCards)},
                  {"waste", PixelRect(*table.OpenCardAreaTransform)},
                  {"columns", columns},
                  {"foundations", foundations}};

    json buttons = json::object();
    // The interface root may be absent, which leaves the buttons empty and the bar null; the slot
    // nodes above have no such check and must be set before this is called.
    const Node* root = table.UiParneTransform;
    if (root) AddButtons(buttons, *root, *root);
    const Node* bar = root ? root->Find("Bottom") : nullptr;
    // Without a display from the platform the answer falls back to the desktop density.
    const Screen* screen = table.GetEngine().Platform().Display;
    return {{"cards", cards},
            {"slots", slots},
            {"buttons", buttons},
            {"bar", bar ? PixelRect(*bar) : json(nullptr)},
            {"dpi", screen ? screen->Dpi() : Screen::DesktopDpi}};
}

std::optional<Vec2> CardPoint(const GamePlay& table, const std::string& name) {
    int32_t number = 0;
    CardSuit suit = CardSuit::Heart;
    if (!ParseCardName(name, number, suit)) return std::nullopt;

    // Where the card lies and what lies over it decide which part of it shows.
    auto locate = [&](const std::vector<CardElement*>& pile, bool fannedDown, bool fannedRight) -> std::optional<Vec2> {
        for (size_t i = 0; i < pile.size(); ++i) {
            const CardElement& card = *pile[i];
            if (card.CardNumber != number || card.CardSuit != suit) continue;
            const Node& node = *card.GetNode();
            Vec2 at = node.Position.XY();
            Vec2 size = node.RectSize();
            if (i + 1 == pile.size()) return ToPixels(card, at);
            Vec2 next = pile[i + 1]->GetNode()->Position.XY();
            // Middle of the free strip: with this card at y 100, the next at 70 and a height of
            // 140, the top edges lie at 170 and 140, and the point is 85 + 70 = 155. The x stays
            // at the card's centre.
            if (fannedDown && at.y - next.y > 1) return ToPixels(card, {at.x, (at.y + next.y) * 0.5f + size.y * 0.5f});
            // The same sideways, between the two left edges: x 0 and 25 with a width of 100 give
            // 12.5 - 50 = -37.5.
            if (fannedRight && next.x - at.x > 1) return ToPixels(card, {(at.x + next.x) * 0.5f - size.x * 0.5f, at.y});
            // The card is found but covered, so there is no point to press.
            return std::nullopt;
        }
        return std::nullopt;
    };
    std::optional<Vec2> point;
    // The first point found stands, and later calls do nothing.
    auto search = [&](const std::vector<CardElement*>& pile, bool down, bool right) {
        if (!point) point = locate(pile, down, right);
    };
    search(table.WashedCardsList, false, false);
    search(table.OpenCardsList, false, true);
    for (const auto& column : table.DealCardTotalList) search(column, true, false);
    for (const auto& foundation : table.CollectCardTotalList) search(foundation, false, false);
    // Held cards are answered by their own centre, without regard to the cards of the run that lie
    // over them.
    for (const CardElement* card : table.SelectedCardsList) {
        if (!point && card->CardNumber == number && card->CardSuit == suit)
            point = ToPixels(*card, card->GetNode()->Position.XY());
    }
    return point;
}

std::optional<Vec2> PileDropPoint(const GamePlay& table, int pile) {
    Vec3 place;
    if (Pile::IsColumn(pile)) {
        const auto& column = table.DealCardTotalList[static_cast<size_t>(pile)];
        if (column.empty()) {
            place = table.dealcardbgground[static_cast<size_t>(pile)]->Position;
        } else {
            // Uses where the top card is heading, not where it is now, so the answer holds during
            // a move. The released card lands one fan step lower; an empty column takes it on the
            // slot itself.
            place = column.back()->TargetPosition;
            place.y -= table.DealCardIntervalY;
        }
    } else if (Pile::IsFoundation(pile)) {
        // Foundations are counted from zero here, so pile 7 asks for end position 0.
        place = table.GetEndPosition(pile - Pile::FirstFoundation);
    } else {
        return std::nullopt;
    }
    // The card layers are children of "Middle" at its origin: convert through one of them.
    const Node* layer = table.LayerForPile(pile);
    if (!layer || !layer->Parent()) return std::nullopt;
    Vec2 canvas = layer->CanvasTransform().Apply(place.XY());
    return layer->GetEngine().GetCanvas().LayoutToPixels(canvas);
}

} // namespace TableAutomation

} // namespace corvella
