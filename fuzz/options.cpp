// The command line: the input is cut into arguments at NUL bytes and line breaks, as a
// shell or a launcher hands them over, and read as main() reads them; a --utc value is then
// read as the platform set-up reads it. Options that are accepted hold values the run can
// use: a screen size, frame time and zone offset inside their documented ranges.

#include "FuzzInput.h"

#include "app/Options.h"
#include "base/DateTime.h"

#include <string>
#include <vector>

using namespace corvella;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> arguments;
    for (std::string_view part : fuzz::Split(fuzz::AsText(data, size), std::string_view("\0\n", 2)))
        arguments.emplace_back(part);

    const OptionsResult parsed = ParseOptions(arguments);
    if (!parsed.Error.empty()) return 0;
    const Options& o = parsed.Values;
    fuzz::Require(o.Width >= 64 && o.Width <= 16384 && o.Height >= 64 && o.Height <= 16384,
                  "an accepted screen size is 64..16384 pixels a side");
    fuzz::Require(o.Dt >= 1e-4 && o.Dt <= 1, "an accepted frame time is 0.0001..1 s");
    fuzz::Require(!o.TzOffsetMinutes || (*o.TzOffsetMinutes >= -840 && *o.TzOffsetMinutes <= 840),
                  "an accepted zone offset is -840..840 minutes");
    if (o.Utc) DateTime::FromXmlText(*o.Utc, 0);
    return 0;
}
