#include "shell/CurrentLanguage.h"

namespace corvella {

const std::string& CurrentLanguage::Language() {
    if (language.empty()) language = systemLanguage;
    if (systemLanguage == "ChineseSimplified") {
        language = "Chinese";
    } else if (systemLanguage == "ChineseTraditional") {
        language = "Traditional";
    }
    return language;
}

bool CurrentLanguage::IsChineseLanguage() { return language == "Chinese" || language == "Traditional"; }

void CurrentLanguage::SetSystemLanguage(const std::string& name) {
    if (name == systemLanguage) return;
    systemLanguage = name;
    language.clear();
}

} // namespace corvella
