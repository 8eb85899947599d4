/*
 * Gives dialogs their shared life cycle: the first Update() runs Start(), later ones only
 * FrameStep(), and closing destroys the node and withdraws its registrations. A shown panel is
 * tied to two outside services, the back-key stack and the orientation change, through callbacks
 * that capture the panel, so both must be released before it goes. The panels also share one
 * canvas, whose reference resolution follows the orientation.
 */
#include "shell/BasePanel.h"

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/RunContext.h"
#include "engine/Tween.h"
#include "shell/BackKeyManager.h"
#include "shell/ScreenRotateChange.h"
#include "shell/SoundManager.h"

#include <algorithm>

namespace corvella {

namespace {

// Key() returns a reference, so the case without a node needs a string that outlives the call.
const std::string noKey;

// The run's panels, a part of its context.
struct Panels {
    std::vector<BasePanel*> All;
};

} // namespace

BasePanel::BasePanel() { RunContext::Current().Get<Panels>().All.push_back(this); }

BasePanel::~BasePanel() {
    // Covers a panel that goes without OnDestroy(); the subscribed callback would otherwise reach
    // a dead object.
    if (rotateHandle) ScreenRotateChange::Unsubscribe(rotateHandle);
    // The run's context may already be gone here, and its panel list with it.
    if (RunContext* context = RunContext::CurrentOrNull()) std::erase(context->Get<Panels>().All, this);
}

const std::vector<BasePanel*>& BasePanel::AllPanels() { return RunContext::Current().Get<Panels>().All; }

const std::string& BasePanel::Key() const { return GetNode() ? GetNode()->Name() : noKey; }

void BasePanel::ScreenRotationOnOnScreenRotateChange() {
    if (!GetNode()) return;
    if (!CanvasScaler) CanvasScaler = &GetEngine().GetCanvas();
    const TableOrientation orientation = ScreenRotateChange::Orientation();
    // With no orientation raised yet, a 1920 by 1080 screen counts as landscape and a square one
    // as portrait.
    const bool landscape = orientation != TableOrientation::None
                               ? IsLandscape(orientation)
                               : CanvasScaler->ScreenWidth() > CanvasScaler->ScreenHeight();
    Vec2 reference = landscape ? Canvas::LandscapeReference : Canvas::PortraitReference;
    Vec2 current = CanvasScaler->ReferenceResolution();
    if (current.x == reference.x && current.y == reference.y) return;
    // The panels share the engine's one canvas; re-applying the screen size makes the root
    // follow the new reference.
    CanvasScaler->SetReferenceResolution(reference);
    GetEngine().SetScreenSize(CanvasScaler->ScreenWidth(), CanvasScaler->ScreenHeight());
}

void BasePanel::RegisterBackKey() {
    BackKeyManager* manager = BackKeyManager::Instance();
    if (!manager || !GetNode()) return;
    // The node's id as owner lets the manager drop the entry once the node is destroyed, before
    // the captured pointer goes stale.
    manager->Register(
        Key(), [this] { return OnBackKeyPressed(); }, GetNode()->Id());
}

void BasePanel::UnRegisterBackKey() {
    if (BackKeyManager* manager = BackKeyManager::Instance()) manager->UnRegister(Key());
}

void BasePanel::RegisterRotateCallBack() {
    // A nonzero handle means already subscribed, so showing a panel again adds no second callback,
    // though the resolution is still checked.
    if (!rotateHandle) rotateHandle = ScreenRotateChange::Subscribe([this] { ScreenRotationOnOnScreenRotateChange(); });
    ScreenRotationOnOnScreenRotateChange();
}

void BasePanel::UnRegisterRotateCallBack() {
    if (!rotateHandle) return;
    ScreenRotateChange::Unsubscribe(rotateHandle);
    rotateHandle = 0;
}

void BasePanel::OnClick(int) { PlayBtnClick(); }

void BasePanel::PlayBtnClick() { PlaySound("button"); }

void BasePanel::PlaySound(const std::string& soundname) { SoundManager::Play(soundname); }

void BasePanel::Update(float dt) {
    if (!started) {
        started = true;
        Start();
        // Start() may close the panel; FrameStep() must not then run on a destroyed node.
        if (!GetNode() || GetNode()->IsDestroyed()) return;
    }
    FrameStep(dt);
}

void BasePanel::OnDestroy() {
    UnRegisterRotateCallBack();
    // Removes by owner, not by name, so repeated entries of this panel all go and those of a
    // namesake stay.
    if (BackKeyManager* manager = BackKeyManager::Instance()) manager->UnRegisterOwner(GetNode()->Id());
}

void BasePanel::RegisterShown() {
    RegisterBackKey();
    RegisterRotateCallBack();
}

void BasePanel::DestroyAndUnregister() {
    if (GetNode()) GetNode()->Destroy();
    // The rest still runs after Destroy() because the back-key entry is looked up by the node's
    // name.
    UnRegisterRotateCallBack();
    UnRegisterBackKey();
}

RoutineId BasePanel::StartRoutine(RoutineStep step, Wait first) {
    return GetEngine().StartRoutine(GetNode(), std::move(step), std::move(first));
}

void BasePanel::FadeMaskIn(const std::string& maskPath, float alpha, float duration) {
    Node* mask = GetNode()->Find(maskPath);
    Image* image = mask ? mask->GetComponent<Image>() : nullptr;
    if (!image) return;
    // Cleared at once, so the backdrop does not flash at its template colour before the fade
    // starts.
    image->Tint = {0, 0, 0, 0};
    GetEngine().GetTweens().Fade(*mask, alpha, duration);
}

void BasePanel::FadeMaskTo(float alpha, const std::string& maskPath, float duration) {
    if (Node* mask = GetNode()->Find(maskPath); mask && mask->GetComponent<Image>())
        GetEngine().GetTweens().Fade(*mask, alpha, duration);
}

void BasePanel::PopIn(const std::string& boxPath, float duration, Ease ease) {
    Node* box = GetNode()->Find(boxPath);
    if (!box) return;
    // Only x and y collapse; z stays 1. With the default OutBack easing the box grows slightly
    // past full size before settling at 1.
    box->Scale = {0, 0, 1};
    GetEngine().GetTweens().ScaleTo(*box, Vec3{1, 1, 1}, duration).SetEase(ease);
}

} // namespace corvella
