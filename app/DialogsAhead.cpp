#include "app/DialogsAhead.h"

#include "engine/Engine.h"
#include "engine/ResourceLoader.h"
#include "shell/LanguageText.h"
#include "shell/PanelManager.h"

#include <utility>

namespace corvella {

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
        DropCopy(engine);
        if (!BuildNext(engine, queue)) {
            done = true;
            return {};
        }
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
        Node* root = resources->Instantiate(name, holder);
        if (!root) {
            DropCopy(engine);
            continue;
        }
        LanguageText::AttachAll(*root);
        // Built from the dialog's own root, which is active: laid out as the opened dialog is.
        list.Build(*root, engine.GetCanvas());
        queue.AddItems(list.Items());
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
    list.Clear();
}

} // namespace corvella
