#pragma once
// One line of an automation script as the runner reads it, before anything reaches the
// game: a blank line, a command object, or a line the run stops at, with the error its
// answer gives. Reading a line needs no game, so it can be checked on its own.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace corvella {

struct ScriptLine {
    bool Blank = false;     // nothing but spaces, tabs and carriage returns: no command, no answer
    nlohmann::json Command; // the command object, when Error is empty and the line is not blank
    std::string Name;       // its "cmd"
    std::string Error;      // why the line is no command; the run answers it and stops
};

// `lineNumber` counts from 1; the error of a line that is not JSON names it.
ScriptLine ReadScriptLine(std::string_view line, size_t lineNumber);

// The command's "cmd" when it is an object holding one as a string; otherwise none, and
// `error` says which of the two it is not. Whether the name is a known command is the
// runner's to say.
std::optional<std::string> CommandName(const nlohmann::json& command, std::string& error);

} // namespace corvella
