#include "daily/BuildDate.h"

// Set by daily/CMakeLists.txt on this file alone, so a new day rebuilds only this file.
#if !defined(CORVELLA_BUILD_YEAR) || !defined(CORVELLA_BUILD_MONTH) || !defined(CORVELLA_BUILD_DAY)
#error "the build date comes from daily/CMakeLists.txt"
#endif

namespace corvella {

DateTime GameBuildDate() {
    return DateTime::FromParts(CORVELLA_BUILD_YEAR, CORVELLA_BUILD_MONTH, CORVELLA_BUILD_DAY, 0, 0, 0,
                               DateTimeKind::Utc);
}

} // namespace corvella
