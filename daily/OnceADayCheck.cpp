/*
 * Stamps and saves the settings record only when at least a full day separates the times; a clock
 * set back changes nothing.
 */
#include "daily/OnceADayCheck.h"

#include "persist/PermanentData.h"

namespace corvella {

bool RunOnceADayCheck(DateTime localNow) {
    PermanentData& record = PermanentData::Instance();
    if (localNow.Ticks() - record.OpenGameDateTime.Ticks() < DateTime::TicksPerDay) return false;
    record.OpenGameDateTime = localNow;
    record.Save();
    return true;
}

} // namespace corvella
