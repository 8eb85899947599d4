#include "app/CommandFields.h"

#include <cmath>

namespace corvella {

using nlohmann::json;

namespace {

// A bound as a person writes it: 86400, not 86400.000000.
std::string BoundText(double bound) {
    if (std::abs(bound) < 1e15 && std::trunc(bound) == bound) return std::to_string(static_cast<long long>(bound));
    return json(bound).dump();
}

// The field's number; nothing when it is absent. The JSON reader refuses numbers too large for a
// double, so only a command built in code can hold one that is not finite.
std::optional<double> FiniteNumber(const json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || !it->is_number()) return std::nullopt;
    double value = it->get<double>();
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// Quotes the value as the script wrote it, so 1e300 reads as 1e+300 rather than as what a cast made of it.
std::string OutOfBounds(const json& object, const char* command, const char* name, const char* kind, double min,
                        double max) {
    return std::string(command) + " \"" + name + "\" must be " + kind + " from " + BoundText(min) + " to " +
           BoundText(max) + ", got " + object.at(name).dump();
}

} // namespace

std::optional<std::string> ReadString(const json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

CommandField<int> ReadInt(const json& object, const char* command, const char* name, int min, int max) {
    CommandField<int> field;
    std::optional<double> number = FiniteNumber(object, name);
    if (!number) return field;
    if (*number < min || *number > max || std::trunc(*number) != *number) {
        field.Error = OutOfBounds(object, command, name, "a whole number", min, max);
    } else {
        field.Value = static_cast<int>(*number);
    }
    return field;
}

CommandField<double> ReadNumber(const json& object, const char* command, const char* name, double min, double max) {
    CommandField<double> field;
    std::optional<double> number = FiniteNumber(object, name);
    if (!number) return field;
    if (*number < min || *number > max) {
        field.Error = OutOfBounds(object, command, name, "a number", min, max);
    } else {
        field.Value = number;
    }
    return field;
}

} // namespace corvella
