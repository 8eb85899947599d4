/*
 * Flies a list of cards off the screen and then returns them to the parents they came from. Begin
 * records a flight per card, Update counts down the delays, launches and steps the cards, and once
 * no flight is left the cards are put back and shown again. Nodes are kept by id and looked up at
 * each use, so one destroyed in mid-flight is skipped.
 */
#include "core/WinCelebration.h"

#include "engine/Engine.h"
#include "table/CardElement.h"

namespace corvella {

void WinCelebration::Begin(std::vector<Node*> cards, Node& layer) {
    flights.clear();
    layerId = layer.Id();
    for (size_t i = 0; i < cards.size(); ++i) {
        Flight flight;
        flight.Card = cards[i]->Id();
        flight.Home = cards[i]->Parent() ? cards[i]->Parent()->Id() : 0;
        flight.Place = cards[i]->Position;
        flight.Delay = Stagger * static_cast<float>(i);
        flights.push_back(flight);
    }
    running = !flights.empty();
    // The last card leaves last, so its end is the end of all: 52 cards give 51 * 0.025 + 1.1 =
    // 2.375 seconds.
    duration = running ? flights.back().Delay + LongestFlight : 0.0f;
    if (running) GetEngine().KeepAnimating();
}

float WinCelebration::Duration() const { return duration; }

void WinCelebration::Finish() {
    for (Flight& flight : flights) {
        Node* card = GetEngine().FindNode(flight.Card);
        if (card && !card->IsDestroyed()) Land(flight, *card);
        flight.Done = true;
    }
    PutEveryCardBack();
    running = false;
}

void WinCelebration::PutEveryCardBack() {
    for (const Flight& flight : flights) {
        Node* card = GetEngine().FindNode(flight.Card);
        Node* home = GetEngine().FindNode(flight.Home);
        if (!card || card->IsDestroyed() || !home || home->IsDestroyed()) continue;
        if (card->Parent() != home) card->SetParent(*home);
        // The card's own resting place, which a turn of the screen during the flight moved.
        const CardElement* element = card->GetComponent<CardElement>();
        card->Position = element ? element->CurrentPosition() : flight.Place;
        card->SetActive(true);
    }
    // Empties the list Update loops over, so this may only run after that loop. A second call
    // finds nothing to do.
    flights.clear();
}

void WinCelebration::Launch(Flight& flight, Node& card, size_t index) {
    flight.Started = true;
    if (Node* layer = GetEngine().FindNode(layerId); layer && !layer->IsDestroyed()) card.SetParent(*layer, true);
    // Each round of four goes the other way, and the speeds vary a little within a round,
    // so the cards fan out instead of following one another.
    const float side = (index / 4) % 2 == 0 ? 1.0f : -1.0f;
    const auto lane = static_cast<float>(index % 4);
    // Card 5 is in the second round, so side is -1; its lane is 1 and 5 % 3 is 2, which gives
    // (-330, 560).
    flight.Velocity = {side * (260 + 70 * lane), 380 + 90 * static_cast<float>(index % 3)};
}

void WinCelebration::Step(Flight& flight, Node& card, float dt) {
    flight.Age += dt;
    flight.Velocity.y += Gravity * dt;
    card.Position.x += flight.Velocity.x * dt;
    card.Position.y += flight.Velocity.y * dt;

    // The screen's edges in the card's layer, from the canvas.
    const Vec2 screen = GetEngine().GetCanvas().SizeInLayoutUnits();
    const Transform2D toLayer = card.Parent() ? card.Parent()->CanvasTransform().Inverse() : Transform2D{};
    // Canvas coordinates have their origin in the middle, so the edges lie half a screen either
    // way.
    const Vec2 low = toLayer.Apply({-screen.x / 2, -screen.y / 2});
    const Vec2 high = toLayer.Apply({screen.x / 2, screen.y / 2});
    const Vec2 half = card.Size * 0.5f;
    const float floor = low.y + half.y;
    // Only a falling card bounces; without the speed test one still below the floor on its way up
    // would be turned down again. A fall at 1000 goes back up at 550.
    if (card.Position.y < floor && flight.Velocity.y < 0) {
        card.Position.y = floor;
        flight.Velocity.y = -flight.Velocity.y * Bounce;
    }
    // Only the sides count as leaving, since a card above the top edge still falls back into view.
    const bool gone = card.Position.x + half.x < low.x || card.Position.x - half.x > high.x;
    if (gone || flight.Age >= LongestFlight) Land(flight, card);
}

void WinCelebration::Land(Flight& flight, Node& card) {
    flight.Done = true;
    card.SetActive(false);
}

void WinCelebration::Update(float dt) {
    if (!running) return;
    bool anyLeft = false;
    for (size_t i = 0; i < flights.size(); ++i) {
        Flight& flight = flights[i];
        if (flight.Done) continue;
        Node* card = GetEngine().FindNode(flight.Card);
        if (!card || card->IsDestroyed()) {
            flight.Done = true;
            continue;
        }
        // Set before the delay is checked, so cards still waiting keep the celebration running. It
        // is also set in the frame the last card lands, so the cards go back one update later.
        anyLeft = true;
        flight.Delay -= dt;
        if (flight.Delay > 0) continue;
        if (!flight.Started) Launch(flight, *card, i);
        Step(flight, *card, dt);
    }
    running = anyLeft;
    if (running) GetEngine().KeepAnimating();
    else PutEveryCardBack();
}

} // namespace corvella
