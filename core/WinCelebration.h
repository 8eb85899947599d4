#pragma once
// The celebration of a won game: the cards leave the four foundations one by one, top
// cards first and the piles in turn, each hopping off to one side, falling and bouncing on
// the screen's bottom edge until it has left the screen. It only moves the card nodes: the
// piles, the rules and the records keep the won table. A tap (OnTap) or Finish ends it at
// once with every card gone.
// Sits on the table's root node; the cards fly in the given layer, over every pile.

#include "engine/Component.h"
#include "engine/Node.h"

#include <functional>
#include <vector>

namespace corvella {

class GamePlay;

class WinCelebration final : public Component {
public:
    static constexpr float Stagger = 0.025f;     // seconds between two cards leaving
    static constexpr float Gravity = -2600;      // layout units per second squared
    static constexpr float Bounce = 0.55f;       // the speed kept by a bounce
    static constexpr float LongestFlight = 1.1f; // a card still on screen then is taken off

    // The cards to fly, in the order they leave; they are moved into `layer` as they go.
    void Begin(std::vector<Node*> cards, Node& layer);
    // Every card off the screen at once.
    void Finish();
    bool IsRunning() const { return running; }
    // Seconds from the first card's leaving to the last card's end.
    float Duration() const;

    void Update(float dt) override;

private:
    struct Flight {
        NodeId Card = 0;
        NodeId Home = 0; // the card's layer before it flew
        Vec3 Place;      // and its place there
        float Delay = 0;
        float Age = 0;
        Vec2 Velocity;
        bool Started = false;
        bool Done = false;
    };
    void Launch(Flight& flight, Node& card, size_t index);
    void Step(Flight& flight, Node& card, float dt);
    void Land(Flight& flight, Node& card);
    void PutEveryCardBack();

    std::vector<Flight> flights;
    NodeId layerId = 0;
    float duration = 0;
    bool running = false;
};

} // namespace corvella
