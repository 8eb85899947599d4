#pragma once
// Puts a looked-up text into the text element on the same node. A template's text with a
// group and key is looked up once, when AttachAll() adds the component as the template is
// built (or on its first frame step when added otherwise), unless code set a text before;
// a missing key keeps the template's own text. The texts come from the assets and system
// language of the engine the node lives in.

#include "engine/Component.h"

#include <string>
#include <vector>

namespace corvella {

class LanguageService;
class Node;
class Text;

class LanguageText final : public Component {
public:
    std::string File; // group, "UI"
    std::string Key;

    // The text element on the node (found on first use; null when there is none).
    corvella::Text* Text();
    void Init();
    // Looks the text up now (fallback: the element's current text) and keeps it.
    void SetText(const std::string& file, const std::string& key, const std::vector<std::string>& args = {});

    void Update(float dt) override;

    // Adds a LanguageText to every text node under root that names a group and a key
    // (and has none yet), so a freshly built template shows its localised texts.
    static void AttachAll(Node& root);

private:
    void Apply();
    static void AttachUnder(Node& node);

    LanguageService* Localization = nullptr;
    corvella::Text* lb = nullptr;
    std::vector<std::string> param;
    bool issetText = false;
    bool applied = false;
};

} // namespace corvella
