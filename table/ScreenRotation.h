#pragma once
// The orientation watcher. It tells the platform which orientations automatic rotation
// may turn to (from the orientation setting, PermanentData::Orientation) and announces every
// change of the table orientation.
//
// Orientation is the table orientation shared by the whole application: Portrait or
// LandscapeLeft once set, None until then (laid out as portrait). Every raise of
// OnScreenRotateChange is also passed on to the shell's ScreenRotateChange, so shown panels
// re-fit.
//
// One instance lives on a service node for the whole run (its shared operations do
// nothing with the platform while none exists). It hears the screen's size changes,
// which is how a rotation arrives; they are examined only once CheckRotate is set.

#include "engine/Component.h"
#include "engine/EventList.h"
#include "engine/MonoInstance.h"
#include "engine/RunState.h"
#include "model/GameModes.h"
#include "shell/ScreenRotateChange.h"

namespace corvella {

class Screen;

class ScreenRotation final : public Component, public MonoInstance<ScreenRotation> {
public:
    // The screen to watch; null: the engine's display, taken on the first frame step.
    explicit ScreenRotation(Screen* screen = nullptr);
    ~ScreenRotation() override;

    // The table orientation, whether size changes are examined yet, and the event raised when
    // the orientation changes; each a part of the run's context.
    static inline RunValue<struct TableOrientationValue, TableOrientation> Orientation;
    static inline RunValue<struct TableCheckRotate, bool> CheckRotate;
    static inline RunEventList<struct TableRotateEvent> OnScreenRotateChange;

    // Applies the orientation setting: automatic unlocks all four orientations (no event);
    // portrait or landscape locks to that family, turns the screen there if needed, sets
    // Orientation and raises the event.
    static void InitScreenSetting();
    // Automatic: all four orientations; Portrait: the two portraits; Landscape: the two
    // landscapes; another number: nothing.
    static void SetRotateStatus(OrientationSetting setting);
    // SetRotateStatus(setting), then asks for automatic orientation.
    static void InitAutoRotate();
    // With the automatic setting only: all, or only the family the screen is in now
    // (used to hold the table still during the deal).
    static void ScreenAutoRotateSetting(bool all);

    TableOrientation CurrentOrientation() const { return currentOrientation; }
    // Starts hearing the screen's size changes, if it does not yet (also done on the
    // first frame step).
    void Listen();

    void Update(float dt) override;
    void OnDestroy() override;

private:
    static Screen* PlatformScreen();
    static void RaiseChange();
    void OnSizeChanged(int width, int height);
    void StopListening();

    Screen* screen = nullptr;
    int sizeListener = 0;
    TableOrientation currentOrientation = TableOrientation::None; // last worked out from a size change
};

} // namespace corvella
