#pragma once
// The language name the localised texts are chosen by: the platform's name of the system
// language ("English", "French", …), except that simplified Chinese is "Chinese" and
// traditional Chinese "Traditional", the names the language configuration uses. Both names
// are a part of the run's context.

#include <string>

namespace corvella {

class CurrentLanguage {
public:
    // Worked out from the system language the first time it is asked for, then kept.
    static const std::string& Language();
    // Whether the kept name is "Chinese" or "Traditional"; does not ask the platform.
    static bool IsChineseLanguage();

    // The platform's name of the system language (empty: unknown). A name other than the
    // one in use forgets the name worked out from it.
    static void SetSystemLanguage(const std::string& name);
    static const std::string& SystemLanguage();
};

} // namespace corvella
