/*
 * Keeps two names in one record of the run's context: the platform's name and the language name
 * derived from it. Setting a different platform name empties the derived one, and Language() fills
 * it again on its next call.
 */
#include "shell/CurrentLanguage.h"

#include "engine/RunContext.h"

namespace corvella {

namespace {

struct Names {
    std::string Language; // worked out from System; empty until asked for
    std::string System;   // the platform's name
};

Names& Kept() { return RunContext::Current().Get<Names>(); }

} // namespace

const std::string& CurrentLanguage::Language() {
    Names& names = Kept();
    if (names.Language.empty()) names.Language = names.System;
    // "French" stays as copied above, while "ChineseSimplified" is overwritten with "Chinese".
    if (names.System == "ChineseSimplified") {
        names.Language = "Chinese";
    } else if (names.System == "ChineseTraditional") {
        names.Language = "Traditional";
    }
    return names.Language;
}

bool CurrentLanguage::IsChineseLanguage() {
    // Empty, so false, until Language() has run for the present system name.
    const std::string& language = Kept().Language;
    return language == "Chinese" || language == "Traditional";
}

void CurrentLanguage::SetSystemLanguage(const std::string& name) {
    Names& names = Kept();
    if (name == names.System) return;
    names.System = name;
    names.Language.clear();
}

const std::string& CurrentLanguage::SystemLanguage() { return Kept().System; }

} // namespace corvella
