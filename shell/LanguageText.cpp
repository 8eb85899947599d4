/*
 * Fills text elements with strings from LanguageService. AttachAll() hands the root's platform to
 * the service, then walks the tree and applies each component it adds at once; SetText() does a
 * lookup on request. Both reach Init(), which finds the service and the text element and keeps
 * them, and the flags applied and issetText stop the automatic lookup from overwriting a text set
 * by code.
 */
#include "shell/LanguageText.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "shell/LanguageService.h"

namespace corvella {

namespace {

void UsePlatformOf(const Node& node) {
    const Services& platform = node.GetEngine().Platform();
    LanguageService::UsePlatform(platform.Resources, platform.Device);
}

} // namespace

corvella::Text* LanguageText::Text() {
    Init();
    return lb;
}

void LanguageText::Init() {
    if (!Localization) {
        // The platform goes in before Instance(), so the service reads this engine's assets rather
        // than those of an earlier one.
        if (GetNode()) UsePlatformOf(*GetNode());
        Localization = &LanguageService::Instance();
    }
    if (!lb && GetNode()) lb = GetNode()->GetComponent<corvella::Text>();
}

void LanguageText::SetText(const std::string& file, const std::string& key, const std::vector<std::string>& args) {
    Init();
    File = file;
    Key = key;
    param = args;
    if (lb) lb->Value = Localization->GetFromFile(file, key, lb->Value, args);
    issetText = true;
}

void LanguageText::Update(float) { Apply(); }

void LanguageText::Apply() {
    if (applied) return;
    // Set before the lookup and whatever its outcome, so a missing key warns once and not at every
    // Update().
    applied = true;
    if (issetText) return;
    Init();
    if (lb && !File.empty() && !Key.empty()) lb->Value = Localization->GetFromFile(File, Key, lb->Value);
}

void LanguageText::AttachAll(Node& root) {
    UsePlatformOf(root);
    AttachUnder(root);
}

void LanguageText::AttachUnder(Node& node) {
    const corvella::Text* text = node.GetComponent<corvella::Text>();
    if (text && !text->LocalizationFile.empty() && !text->LocalizationKey.empty() &&
        !node.GetComponent<LanguageText>()) {
        LanguageText* component = node.AddComponent<LanguageText>();
        component->File = text->LocalizationFile;
        component->Key = text->LocalizationKey;
        // At once, as the template is built, so a text the dialog's code sets later wins.
        component->Apply();
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) AttachUnder(*node.Child(i));
}

} // namespace corvella
