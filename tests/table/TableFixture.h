#pragma once
// A headless engine with the card layers a table has (stock, waste, seven columns, four
// foundations, dealing and drag layers, all in one coordinate frame), the hooks the game
// controller sets pointed at them, the game's assets and an in-memory settings store.

#include "base/Log.h"
#include "engine/Engine.h"
#include "engine/Prefs.h"
#include "engine/ResourceLoader.h"
#include "engine/RunContext.h"
#include "engine/Screen.h"
#include "persist/PermanentData.h"
#include "persist/Storage.h"
#include "shell/ScreenRotateChange.h"
#include "table/CardDrag.h"
#include "table/CardElement.h"
#include "table/ResourcesLoader.h"
#include "table/ScreenRotation.h"
#include "table/TableComponents.h"
#include "testing/MemoryPrefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace corvella::testing {

class CardViewTest : public ::testing::Test {
protected:
    explicit CardViewTest(const std::string& assets = CORVELLA_ASSETS_DIR)
        : resources(assets), prefs(MakeMemoryPrefs()), engine(MakeServices()) {
        Log::SetEcho(false);
        Storage::Current().Store = prefs.get();
        RegisterTableComponents();
        engine.SetScreenSize(720, 1280);

        table = engine.Root().AddChild("Table");
        table->AnchorMin = {0, 0};
        table->AnchorMax = {1, 1};
        for (int pile = Pile::Stock; pile < Pile::FirstFoundation + Pile::FoundationCount; ++pile) {
            Node* layer = table->AddChild("Pile" + std::to_string(pile));
            layer->AnchorMin = {0, 0};
            layer->AnchorMax = {1, 1};
            layers[pile] = layer;
        }
        dealLayer = table->AddChild("DealCardTransform");
        dragLayer = table->AddChild("SelectCardTransform");
        for (Node* layer : {dealLayer, dragLayer}) {
            layer->AnchorMin = {0, 0};
            layer->AnchorMax = {1, 1};
        }
        CardElement::LayerForPile = [this](int32_t pile) -> Node* {
            auto it = layers.find(pile);
            return it == layers.end() ? nullptr : it->second;
        };
        CardDrag::SelectedCards = [this] { return std::span<CardElement* const>(selected); };
    }
    ~CardViewTest() override { Log::SetEcho(true); }

    Services MakeServices() {
        Services services;
        services.Store = prefs.get();
        services.Resources = &resources;
        services.Display = &screen;
        return services;
    }

    // A new card of the template, initialised, at position in the layer; face up unless back.
    CardElement* MakeCard(Node* layer, CardSuit suit, int32_t number, Vec3 position = {}, bool back = false) {
        CardElement* card = CardElement::Create(*layer);
        EXPECT_NE(card, nullptr);
        card->Init(suit, number);
        card->SetTargetPosition(position);
        if (!back) card->FromBackToOpen();
        return card;
    }

    // Whole frames of dt seconds covering the time.
    void Run(double seconds, double dt = 0.01) {
        const auto frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i) engine.Frame(dt);
    }

    Vec2 PixelsOf(const Node& node) { return engine.GetCanvas().LayoutToPixels(node.CanvasPosition()); }
    void Pointer(PointerPhase phase, Vec2 pixels) {
        engine.Input().QueuePointer(phase, pixels);
        engine.Frame(0.01);
    }

    RunContext context; // first made, last gone: the test's records, registries and hooks
    LogCapture log;
    Screen screen;
    ResourceLoader resources;
    std::unique_ptr<Prefs> prefs;
    Engine engine;
    Node* table = nullptr;
    std::map<int32_t, Node*> layers; // by pile number
    Node* dealLayer = nullptr;
    Node* dragLayer = nullptr;
    std::vector<CardElement*> selected; // what CardDrag::SelectedCards returns
};

} // namespace corvella::testing
