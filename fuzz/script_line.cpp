// Automation scripts: the input is a script, read line by line as the runner reads it, up
// to the first line the run would stop at, whose answer is written as the runner writes it.
// Every member of each command — and of a drag's "to" object — is then read through the
// fields' readers with the bounds the commands use, as the command it names would read it.
// No game runs: whether the fields move anything on the table is the game's part.
//
// A number field that gives a value gives one inside its bounds (and whole, for a whole
// number), and a field has a value or an error, never both.

#include "FuzzInput.h"

#include "app/CommandFields.h"
#include "app/ScriptLine.h"

#include <climits>
#include <string>

namespace {

using namespace corvella;
using nlohmann::json;

struct Bounds {
    double Min;
    double Max;
};

// The ranges the commands read their numbers in: any int, frames, screen sizes, seconds of
// a step and positions.
constexpr Bounds CommandBounds[] = {{INT_MIN, INT_MAX}, {0, 10'000'000}, {64, 16384}, {0, 86400}, {-1e6, 1e6}};

template <class T>
void RequireField(const CommandField<T>& field, Bounds bounds, bool whole) {
    fuzz::Require(!(field.Value && !field.Error.empty()), "a field has a value or an error, not both", field.Error);
    if (!field.Value) return;
    const double value = static_cast<double>(*field.Value);
    fuzz::Require(value >= bounds.Min && value <= bounds.Max, "a field's value is inside its bounds");
    fuzz::Require(!whole || value == static_cast<double>(static_cast<long long>(value)), "a whole field is whole");
}

void ReadFields(const json& object) {
    for (const auto& [name, value] : object.items()) {
        ReadString(object, name.c_str());
        for (const Bounds& bounds : CommandBounds) {
            RequireField(ReadInt(object, "fuzz", name.c_str(), static_cast<int>(bounds.Min),
                                 static_cast<int>(bounds.Max)),
                         bounds, true);
            const CommandField<double> number = ReadNumber(object, "fuzz", name.c_str(), bounds.Min, bounds.Max);
            RequireField(number, bounds, false);
            Complaint("usage", number);
        }
        if (name == "to" && value.is_object()) ReadFields(value);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t lineNumber = 0;
    for (std::string_view line : fuzz::Split(fuzz::AsText(data, size), "\n")) {
        const ScriptLine read = ReadScriptLine(line, ++lineNumber);
        if (read.Blank) continue;
        if (!read.Error.empty()) {
            json answer = {{"ok", false}, {"error", read.Error}};
            answer.dump(-1, ' ', false, json::error_handler_t::replace);
            return 0;
        }
        fuzz::Require(read.Command.is_object() && read.Command.at("cmd") == read.Name, "a command is named by its cmd");
        ReadFields(read.Command);
    }
    return 0;
}
