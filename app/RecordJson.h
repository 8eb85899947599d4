#pragma once
// A stored record as a JSON object of its stored members, by their own names, for the
// automation `state` answer. Driven by the same member list as the stored document.

#include "base/DateTime.h"
#include "model/GameModes.h"
#include "model/GameStatus.h"
#include "persist/Storage.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace corvella {

class RecordJsonWriter {
public:
    void operator()(const char* name, int32_t value) { object[name] = value; }
    void operator()(const char* name, bool value) { object[name] = value; }
    void operator()(const char* name, const DateTime& value) {
        object[name] = value.ToXmlText(Storage::LocalOffsetMinutes());
    }
    void operator()(const char* name, GameStatus value) { object[name] = GameStatusName(value); }
    // A number, as in the stored document.
    template <NumberedKind Kind>
    void operator()(const char* name, Kind value) {
        object[name] = StoredNumber(value);
    }
    void operator()(const char* name, const std::string& value) { object[name] = value; }
    void operator()(const char* name, const std::optional<std::string>& value) {
        object[name] = value ? nlohmann::json(*value) : nlohmann::json(nullptr);
    }

    nlohmann::json object = nlohmann::json::object();
};

template <class R>
nlohmann::json RecordToJson(const R& record) {
    RecordJsonWriter writer;
    R::StoredMembers(record, writer);
    return writer.object;
}

} // namespace corvella
