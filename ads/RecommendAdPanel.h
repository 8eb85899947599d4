#pragma once
// The promotion of one of our other games, offered at some start-ups (template
// "RecommendAdPanel"): its cover, icon, name and description, a button to its store page
// and one to close. Following the link marks the row, so the start-up offer never shows it
// again.

#include "ads/RecommendGameList.h"
#include "engine/MonoInstance.h"
#include "shell/BasePanel.h"

namespace corvella {

class Node;
class Random;

// The template's buttons by the index they are bound to (the automation's "click" indexes).
enum class RecommendAdPanelButton : int {
    Close = 0, // also the back key
    Follow = 1,
};

class RecommendAdPanel final : public BasePanel, public MonoInstance<RecommendAdPanel> {
public:
    static constexpr const char* TemplateName = "RecommendAdPanel";
    static void Register();

    Node* ContentImage = nullptr; // the cover
    Node* IconImage = nullptr;
    Node* TitleText = nullptr;
    Node* DescText = nullptr;
    RecommendAd ad; // the row shown

    // The start-up offer: a row whose link was never followed from here, chosen uniformly;
    // nothing when every row was followed. Returns the panel opened, or null.
    static RecommendAdPanel* OfferAtStartUp(Random& random);

    using BasePanel::Show;
    // Fills the panel with the row at index of the list, then registers the back key and the
    // rotation callback.
    void Show(int index);
    void Hide() override;

    using BasePanel::OnClick;
    void OnClick(int index) override;
    bool OnBackKeyPressed() override;

protected:
    void Start() override {} // shown by Show(index)
};

} // namespace corvella
