#include "app/DialogsAhead.h"

#include "ads/RecommendGameList.h"
#include "engine/DrawList.h"
#include "engine/Engine.h"
#include "engine/ResourceLoader.h"
#include "shell/LanguageText.h"
#include "shell/PanelManager.h"

#include <utility>

namespace corvella {

namespace {

// The copies a dialog needs to have every picture it may show made: the quit dialog shows
// one of the promoted games, picked as it opens, on a card that starts hidden; it gets one
// copy with each game's card out. Any other dialog is its template as built.
std::vector<Node*> BuildCopies(const std::string& name, Node& holder, const ResourceLoader& resources) {
    std::vector<Node*> copies;
    auto build = [&]() -> Node* {
        Node* root = resources.Instantiate(name, holder);
        if (root) {
            LanguageText::AttachAll(*root);
            copies.push_back(root);
        }
        return root;
    };
    if (name != "QuitPanel") {
        build();
        return copies;
    }
    const std::vector<RecommendAd> games = RecommendGameList::MoreGameAdList();
    if (games.empty()) build();
    for (const RecommendAd& game : games) {
        Node* root = build();
        Node* card = root ? root->Find("AdSlot/prize") : nullptr;
        if (!card) continue;
        game.ShowOn(card->Find("bg/cover"), card->Find("bg/icon"), card->Find("bg/title"), card->Find("bg/body"));
        card->SetActive(true);
    }
    return copies;
}

} // namespace

const std::vector<std::string>& DialogsAhead::TableDialogs() {
    static const std::vector<std::string> names = {"NewGamePanel", "SettingPanel", "StatisticsPanel", "QuitPanel",
                                                   "DailyChallengePanel"};
    return names;
}

DialogsAhead::DialogsAhead(std::vector<std::string> names) : templates(std::move(names)) {}

SdlTextureWork DialogsAhead::Step(Engine& engine, SdlWarmUpQueue& queue, SdlRenderer& renderer, double budgetMs) {
    if (done) return {};
    // The queue points into the copy: a copy gone with its table takes its work along.
    if (copy != 0 && !CopyAlive(engine)) queue.Clear();
    if (!queue.Pending()) {
        // Building a dialog's copies is a step of its own: a large template takes a while.
        DropCopy(engine);
        done = !BuildNext(engine, queue);
        return {};
    }
    return queue.Step(renderer, budgetMs);
}

bool DialogsAhead::BuildNext(Engine& engine, SdlWarmUpQueue& queue) {
    PanelManager* manager = PanelManager::Instance();
    const ResourceLoader* resources = engine.Platform().Resources;
    if (!manager || !manager->GetNode() || !resources) return false;
    while (next < templates.size()) {
        const std::string& name = templates[next++];
        Node& holder = *manager->GetNode()->AddChild("Ahead" + name);
        // Inactive: no frame step reaches it and no frame draws it.
        holder.SetActive(false);
        copy = holder.Id();
        const std::vector<Node*> copies = BuildCopies(name, holder, *resources);
        if (copies.empty()) {
            DropCopy(engine);
            continue;
        }
        // Built from each copy's own root, which is active: laid out as the opened dialog is.
        DrawList list;
        for (Node* root : copies) {
            list.Build(*root, engine.GetCanvas());
            queue.AddItems(list.Items());
        }
        return true;
    }
    return false;
}

bool DialogsAhead::CopyAlive(Engine& engine) const {
    const Node* holder = engine.FindNode(copy);
    return holder && !holder->IsDestroyed();
}

void DialogsAhead::DropCopy(Engine& engine) {
    if (copy == 0) return;
    if (Node* holder = engine.FindNode(copy)) holder->Destroy();
    copy = 0;
}

} // namespace corvella
