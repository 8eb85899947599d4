#pragma once
// Opens dialogs by template name. Each dialog class is registered under its template name
// ("SettingPanel" → SettingPanel); opening instantiates the template from assets/UI and
// attaches the class to the new root node. A name with no class registered opens nothing
// and logs why, so a dialog that does not exist yet never shows as a fake one.
//
// The instance sits on the node panels open under (the table's UI root, drawn over the
// table); Instance() is empty while there is none. The registry is a part of the run's context.

#include "engine/Component.h"
#include "engine/MonoInstance.h"
#include "engine/Node.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvella {

class BasePanel;

class PanelManager final : public Component, public MonoInstance<PanelManager> {
public:
    // Attaches the dialog's class to its freshly built root node and returns it.
    using Factory = std::function<BasePanel*(Node& panelRoot)>;

    static void Register(const std::string& templateName, Factory factory);
    template <class T>
    static void Register(const std::string& templateName) {
        Register(templateName, [](Node& panelRoot) -> BasePanel* { return panelRoot.AddComponent<T>(); });
    }
    static bool IsRegistered(std::string_view templateName);

    // Opens the dialog under this manager's node; null (logged) when the name has no class
    // or its template cannot be built.
    BasePanel* Open(std::string_view templateName);
    // The same under any parent node.
    static BasePanel* OpenUnder(std::string_view templateName, Node& parent);
    template <class T>
    T* Open(std::string_view templateName) {
        return dynamic_cast<T*>(Open(templateName));
    }

    // The panels that are open (not destroyed), in opening order.
    static std::vector<BasePanel*> OpenPanels();
    // The open dialog of that name shown again, else a new one opened under the instance
    // (it shows itself on its first frame, so it is not shown twice); null when neither.
    static BasePanel* ShowOrOpen(std::string_view templateName);
    // The first open panel whose node has the name; null when none.
    static BasePanel* FindOpen(std::string_view name);
    // Every named, visible text node of every open panel: (path from the panel's name,
    // shown text), e.g. ("AlertPanel/PanelTransform/DescText", "…") — the automation
    // state's "texts".
    static std::vector<std::pair<std::string, std::string>> VisibleTexts();
};

} // namespace corvella
