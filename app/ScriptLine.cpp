/*
 * Turns one line of text into a command or an error; a line that parses as JSON must still pass
 * CommandName, which Execute in the runner also applies.
 */
#include "app/ScriptLine.h"

#include "app/CommandFields.h"

namespace corvella {

ScriptLine ReadScriptLine(std::string_view line, size_t lineNumber) {
    ScriptLine read;
    if (line.find_first_not_of(" \t\r") == std::string_view::npos) {
        read.Blank = true;
        return read;
    }
    // With exceptions off, malformed text gives a discarded value instead of a throw, so a bad
    // line becomes an error to answer.
    read.Command = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (read.Command.is_discarded()) {
        read.Error = "line " + std::to_string(lineNumber) + " is not JSON";
        return read;
    }
    if (std::optional<std::string> name = CommandName(read.Command, read.Error)) read.Name = std::move(*name);
    return read;
}

std::optional<std::string> CommandName(const nlohmann::json& command, std::string& error) {
    if (!command.is_object()) {
        error = "a command must be a JSON object";
        return std::nullopt;
    }
    std::optional<std::string> name = ReadString(command, "cmd");
    if (!name) error = "a command needs \"cmd\"";
    return name;
}

} // namespace corvella
