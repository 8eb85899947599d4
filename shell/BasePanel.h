#pragma once
// The base of every dialog: a component on the root node of the dialog's UI template (the
// node carries the template's name, which is also its back-key key). The common shape:
//   - opened by instantiating its template (PanelManager); on its first frame step the
//     panel calls Start(), which by default calls Show();
//   - Show() fills the panel, then registers the back key and the rotation callback
//     (RegisterShown());
//   - Hide() destroys the panel's node and removes both (DestroyAndUnregister());
//   - every button bound to an index on the template calls OnClick(index), which first
//     plays "button";
//   - OnBackKeyPressed() does what the close button (index 0) does and returns false.
// Routines started through StartRoutine() are owned by the panel's node and end with it.
// A panel destroyed without Hide() (its parent went) still drops its back-key entries and
// its rotation subscription.
//
// A panel that overrides OnClick(int) also writes `using BasePanel::OnClick;` so the
// pointer handler of the same name stays visible (-Woverloaded-virtual).

#include "base/Easing.h"
#include "engine/Component.h"
#include "engine/Routines.h"

#include <string>
#include <vector>

namespace corvella {

class Canvas;

class BasePanel : public Component {
public:
    BasePanel();
    ~BasePanel() override;

    // Sets the panel canvas's reference resolution for the current table orientation:
    // (1280, 720) when landscape (above 2), else (720, 1280). Before any orientation was
    // raised, the screen's shape decides.
    virtual void ScreenRotationOnOnScreenRotateChange();
    virtual void Show() {}
    virtual void Hide() {}
    // Pushes OnBackKeyPressed under the panel node's name.
    virtual void RegisterBackKey();
    // Removes the top-most back-key entry under the panel node's name.
    virtual void UnRegisterBackKey();
    // Subscribes ScreenRotationOnOnScreenRotateChange to the orientation change and calls it once now.
    virtual void RegisterRotateCallBack();
    virtual void UnRegisterRotateCallBack();
    virtual bool OnBackKeyPressed() { return false; }

    // A template button bound to index was clicked. The base plays "button".
    using Component::OnClick;
    virtual void OnClick(int index);

    void PlayBtnClick();
    void PlaySound(const std::string& soundname);

    // The back-key key: the panel node's name.
    const std::string& Key() const;

    // Every panel of the run that exists, in creation order (destroyed ones included until
    // they go).
    static const std::vector<BasePanel*>& AllPanels();

    void Update(float dt) final;
    // A dialog shows from the frame its Start() has run (its opening animation set up), never
    // for a frame at its full size before.
    bool ReadyToDraw() const override { return started; }
    void OnDestroy() final;

protected:
    // The panel's first frame step (before any FrameStep). The base calls Show().
    virtual void Start() { Show(); }
    // The panel's per-frame step; on the first frame it runs right after Start().
    virtual void FrameStep(float /*dt*/) {}

    // Common Show() ending: RegisterBackKey() and RegisterRotateCallBack().
    void RegisterShown();
    // Common Hide(): destroy the node, then UnRegisterRotateCallBack() and UnRegisterBackKey().
    void DestroyAndUnregister();

    // A routine owned by the panel's node.
    RoutineId StartRoutine(RoutineStep step, Wait first = Wait::NextFrame());

    static constexpr float MaskAlpha = 180.0f / 255.0f; // how dark a dialog's backdrop gets

    // The dimmed backdrop: transparent black fading to alpha over duration.
    void FadeMaskIn(const std::string& maskPath = "MaskImage", float alpha = MaskAlpha, float duration = 0.1f);
    // The backdrop fading from where it is to alpha (a dialog covered by another lifts its
    // own, so what lies below is dimmed once).
    void FadeMaskTo(float alpha, const std::string& maskPath = "MaskImage", float duration = 0.1f);
    // The dialog box grows from 0 to 1 over duration, easing OutBack unless told otherwise.
    void PopIn(const std::string& boxPath = "PanelTransform", float duration = 0.3f, Ease ease = Ease::OutBack);

    Canvas* CanvasScaler = nullptr; // the canvas the panel is drawn on, found on first use

private:
    int rotateHandle = 0;
    bool started = false;
};

} // namespace corvella
