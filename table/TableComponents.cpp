/*
 * Gives UiTemplate one factory for each type name. A factory adds its component to the node first
 * and then copies template fields over the component's own starting values, through the Read
 * overload that fits the member's type. A field the template leaves out therefore keeps the value
 * the component class gave it, and the component's constructor runs before any template value is
 * in place.
 */
#include "table/TableComponents.h"

#include "base/Easing.h"
#include "engine/Node.h"
#include "engine/UiTemplate.h"
#include "table/CardDrag.h"
#include "table/CardElement.h"
#include "table/CardScale.h"
#include "table/ElementDoubleClick.h"
#include "table/ElementDrag.h"
#include "table/ElementPress.h"
#include "table/ElementRelease.h"
#include "table/RotateEffect.h"
#include "table/ScaleEffect.h"
#include "table/ScaleOnOpenEffect.h"
#include "table/ScreenRotation.h"

namespace corvella {

namespace {

void Read(const ComponentFields& fields, const char* key, float& target) {
    if (std::optional<float> value = fields.Number(key)) target = *value;
}
void Read(const ComponentFields& fields, const char* key, bool& target) {
    if (std::optional<bool> value = fields.Bool(key)) target = *value;
}
// Two things must hold before target changes: the field reads as a string, and EaseFromName knows
// the name. An unknown name leaves the component's own easing, with no report from here.
void Read(const ComponentFields& fields, const char* key, Ease& target) {
    if (std::optional<std::string> name = fields.String(key)) {
        if (std::optional<Ease> ease = EaseFromName(*name)) target = *ease;
    }
}

// Works on member names alone, so a type with these three members can be passed without a common
// base class.
template <class Handler>
void ReadPressFields(const ComponentFields& fields, Handler& handler) {
    Read(fields, "IsAutoScale", handler.IsAutoScale);
    Read(fields, "IsEnable", handler.IsEnable);
    Read(fields, "PressScale", handler.PressScale);
}

} // namespace

void RegisterTableComponents() {
    // CardElement stands for the whole set: once it is registered, the eleven others are skipped
    // too. Registrations belong below this line, with CardElement kept among them.
    if (UiTemplate::IsComponentRegistered("CardElement")) return;
    UiTemplate::RegisterComponent("CardElement",
                                  [](Node& node, const ComponentFields&) { node.AddComponent<CardElement>(); });
    UiTemplate::RegisterComponent("CardScale",
                                  [](Node& node, const ComponentFields&) { node.AddComponent<CardScale>(); });
    UiTemplate::RegisterComponent("ElementPress", [](Node& node, const ComponentFields& fields) {
        ReadPressFields(fields, *node.AddComponent<ElementPress>());
    });
    UiTemplate::RegisterComponent("ElementRelease", [](Node& node, const ComponentFields& fields) {
        ReadPressFields(fields, *node.AddComponent<ElementRelease>());
    });
    UiTemplate::RegisterComponent("ElementDrag", [](Node& node, const ComponentFields& fields) {
        Read(fields, "IsEnable", node.AddComponent<ElementDrag>()->IsEnable);
    });
    UiTemplate::RegisterComponent("CardDrag", [](Node& node, const ComponentFields& fields) {
        Read(fields, "IsEnable", node.AddComponent<CardDrag>()->IsEnable);
    });
    UiTemplate::RegisterComponent("ElementDoubleClick", [](Node& node, const ComponentFields& fields) {
        Read(fields, "DoubleClickDeltaTime", node.AddComponent<ElementDoubleClick>()->DoubleClickDeltaTime);
    });
    // No screen is passed, so the watcher takes the engine's display later, in Listen.
    UiTemplate::RegisterComponent("ScreenRotation",
                                  [](Node& node, const ComponentFields&) { node.AddComponent<ScreenRotation>(); });
    UiTemplate::RegisterComponent("ScaleEffect", [](Node& node, const ComponentFields& fields) {
        // A template giving MaxScale 1.1 and IsEnable true changes those two; MinScale, ScaleSpeed
        // and delay stay as constructed.
        auto* effect = node.AddComponent<ScaleEffect>();
        Read(fields, "MaxScale", effect->MaxScale);
        Read(fields, "MinScale", effect->MinScale);
        Read(fields, "ScaleSpeed", effect->ScaleSpeed);
        Read(fields, "IsEnable", effect->IsEnable);
        Read(fields, "delay", effect->delay);
    });
    UiTemplate::RegisterComponent("ScaleOnOpenEffect", [](Node& node, const ComponentFields& fields) {
        auto* effect = node.AddComponent<ScaleOnOpenEffect>();
        // Keys repeat the member's spelling, capitals included: time here, Time in RotateEffect.
        Read(fields, "initScale", effect->initScale);
        Read(fields, "TargetScale", effect->TargetScale);
        Read(fields, "time", effect->time);
        Read(fields, "UserEase", effect->UserEase);
    });
    UiTemplate::RegisterComponent("RotateEffect", [](Node& node, const ComponentFields& fields) {
        Read(fields, "Time", node.AddComponent<RotateEffect>()->Time);
    });
    UiTemplate::RegisterComponent("Rotate", [](Node& node, const ComponentFields&) { node.AddComponent<Rotate>(); });
}

} // namespace corvella
