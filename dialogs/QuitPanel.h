#pragma once
// Asks before the game ends (the back key on the table). It carries an ad area: the ready
// native ad ("ad"), or else the card of one of our other games ("prize"), sliding up from
// below. Quitting saves everything first; where the platform cannot close the game (a
// browser page) a "come back soon" screen takes its place.

#include "ads/RecommendGameList.h"
#include "shell/BasePanel.h"

#include <optional>

namespace corvella {

class AdmobNativeItem;
class Node;

// The template's buttons by the index they are bound to (the automation's "click" indexes).
enum class QuitPanelButton : int {
    Close = 0,     // also the back key
    Promotion = 1, // the promoted game's store page; the dialog stays
    Quit = 2,
};

class QuitPanel final : public BasePanel {
public:
    static constexpr float SlideSeconds = 0.6f;
    static constexpr float HiddenY = -1000; // where the ad areas slide out to
    static constexpr double QuitDelaySeconds = 0.2;

    AdmobNativeItem* NativeItem = nullptr;
    Node* nativeAdTransform = nullptr; // "ad"
    Node* recommandAd = nullptr;       // "prize"
    std::optional<RecommendAd> ad;     // the promoted game chosen for this opening

    // The quit dialog that is open, if any.
    static QuitPanel* Existing();
    // What the ad area shows: "ad", "prize" or nothing.
    const char* Shown() const;

    // One template serves both orientations: the ad area above the question in portrait,
    // beside it in landscape.
    static void Arrange(Node& root, bool landscape);

    void Show() override;
    using BasePanel::OnClick;
    void OnClick(int index) override;
    bool OnBackKeyPressed() override;

protected:
    void FrameStep(float dt) override;

private:
    void ShowPrize();
    void SlideIn(Node& area);
    void Close();
    void QuitGame();
    void PlaceForOrientation();

    bool closing = false;
    bool quitting = false;
    int placedLandscape = -1; // the orientation the areas were last placed for
};

} // namespace corvella
