#pragma once
// Reads the fields of a script command. Every number goes through one range check here, so no value
// outside what its field means ever reaches a cast (a double outside int's range is undefined
// behaviour there, and a fraction would be cut off without a word).

#include <nlohmann/json.hpp>

#include <climits>
#include <optional>
#include <string>

namespace corvella {

// One field as read. An absent field (missing, of another JSON type, or not finite) has neither a
// value nor an error: its command answers with its usage line, as it always has.
template <class T>
struct CommandField {
    std::optional<T> Value;
    std::string Error; // why the value given cannot be used, naming the command and the field

    bool Absent() const { return !Value && Error.empty(); }
};

std::optional<std::string> ReadString(const nlohmann::json& object, const char* name);

// A JSON number that is whole and within min..max, ends included; `command` names the command in
// the error.
CommandField<int> ReadInt(const nlohmann::json& object, const char* command, const char* name, int min = INT_MIN,
                          int max = INT_MAX);

// A finite JSON number within min..max, ends included.
CommandField<double> ReadNumber(const nlohmann::json& object, const char* command, const char* name, double min,
                                double max);

// The answer for fields that are not all usable: the first one's error, or the usage line when the
// trouble is only that a field is absent.
template <class... Fields>
std::string Complaint(const std::string& usage, const Fields&... fields) {
    std::string error;
    ((error = error.empty() ? fields.Error : error), ...);
    return error.empty() ? usage : error;
}

} // namespace corvella
