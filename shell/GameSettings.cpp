/*
 * Lays the members of a JSON object over an existing set of settings, one member at a time. Text
 * is parsed first and then takes the same path as ready JSON. Each value is checked in full before
 * its setting is written, so a refused one leaves the earlier value standing and adds a warning,
 * while the remaining members are still applied. Only input that is not an object ends the call
 * with an error, before any setting is touched.
 */
#include "shell/GameSettings.h"

#include "engine/RunContext.h"

namespace corvella {

namespace {

bool IsWebAddress(const std::string& url) {
    for (std::string_view scheme : {"http://", "https://"}) {
        if (url.size() > scheme.size() && url.compare(0, scheme.size(), scheme) == 0) return true;
    }
    return false;
}

// The type test must come first, since get<std::string>() throws on a value that is not a string.
bool IsWebAddress(const nlohmann::json& value) { return value.is_string() && IsWebAddress(value.get<std::string>()); }

// Dotted names of letters, digits and underscores ("com.example.game"); the identifier goes
// into store links as it stands.
bool IsPackageName(const nlohmann::json& value) {
    if (!value.is_string()) return false;
    const std::string& name = value.get_ref<const std::string&>();
    // True while the next character has to open a segment, which only a letter may do. "com..game"
    // fails at the second dot, "com.2game" at the digit, and "com." at the end, where a segment is
    // still awaited. A single segment without dots passes.
    bool segmentStart = true;
    for (char c : name) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (c == '.') {
            if (segmentStart) return false;
            segmentStart = true;
        } else if (segmentStart ? letter : (letter || digit || c == '_')) {
            segmentStart = false;
        } else {
            return false;
        }
    }
    return !name.empty() && !segmentStart;
}

// Letters, digits, '-' and '_' only: a name keys file names and store keys.
bool IsRowName(const nlohmann::json& value) {
    if (!value.is_string()) return false;
    const std::string& name = value.get_ref<const std::string&>();
    if (name.empty() || name.size() > 40) return false;
    for (char c : name) {
        const bool allowed =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!allowed) return false;
    }
    return true;
}

// A list of {"Name", "Package", "DesktopProduct"} rows, each with a name and a package.
bool ReadPromotedGames(const nlohmann::json& value, std::vector<GameSettings::PromotedGame>& rows) {
    if (!value.is_array()) return false;
    for (const auto& row : value) {
        // A missing member reads as null, which both checks refuse. The object test comes before
        // them because value() throws on other types.
        if (!row.is_object() || !IsRowName(row.value("Name", nlohmann::json())) ||
            !IsPackageName(row.value("Package", nlohmann::json())))
            return false;
        // The product may be left out or empty, and both end up as "". An explicit null is
        // refused.
        const nlohmann::json product = row.value("DesktopProduct", nlohmann::json(""));
        const bool noProduct = product.is_string() && product.get_ref<const std::string&>().empty();
        if (!noProduct && !IsRowName(product)) return false;
        // Rows before a bad one have already been added when false is returned, so the caller
        // passes a scratch list and drops it on failure.
        rows.push_back({row["Name"].get<std::string>(), row["Package"].get<std::string>(), product.get<std::string>()});
    }
    return true;
}

bool IsNumberIn(const nlohmann::json& value, double low, double high, bool lowIncluded) {
    if (!value.is_number()) return false;
    double number = value.get<double>();
    // The upper bound is always included. With bounds 0 and 600, a value of 0 passes only when
    // lowIncluded is set, and 600 passes either way.
    return (lowIncluded ? number >= low : number > low) && number <= high;
}

} // namespace

GameSettings& GameSettings::Current() { return RunContext::Current().Get<GameSettings>(); }

SettingsResult ApplySettingsText(std::string_view text, GameSettings& settings, nlohmann::json* accepted) {
    nlohmann::json document = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    // With exceptions off, malformed text comes back as a discarded value instead of throwing.
    if (document.is_discarded() || !document.is_object()) {
        SettingsResult result;
        result.Error = "settings are not a JSON object";
        return result;
    }
    return ApplySettingsJson(document, settings, accepted);
}

SettingsResult ApplySettingsJson(const nlohmann::json& document, GameSettings& settings, nlohmann::json* accepted) {
    SettingsResult result;
    // Callers may come here directly with any JSON value; items() would walk an array too, giving
    // its indexes as names.
    if (!document.is_object()) {
        result.Error = "settings are not a JSON object";
        return result;
    }
    for (const auto& [name, value] : document.items()) {
        // Only records the warning. The branch has to continue afterwards, or the refused value
        // would be stored and copied into accepted.
        auto refuse = [&result, key = name](const char* expected) {
            result.Warnings.push_back("config member '" + key + "' must be " + expected + "; ignored");
        };
        if (name == "DealStoreUrl") {
            // An accepted address is never empty, so back() has a character to look at.
            if (!IsWebAddress(value) || value.get<std::string>().back() != '/') {
                refuse("an http(s) address ending in \"/\"");
                continue;
            }
            settings.DealStoreUrl = value.get<std::string>();
        } else if (name == "HttpGetTimeUrl") {
            bool valid = value.is_array() && !value.empty();
            // Gathered apart from the settings: one bad entry refuses the whole list and the old
            // one stays. A good list replaces the old one rather than adding to it.
            std::vector<std::string> urls;
            if (valid) {
                for (const auto& url : value) {
                    if (!IsWebAddress(url)) valid = false;
                    else urls.push_back(url.get<std::string>());
                }
            }
            if (!valid) {
                refuse("a non-empty list of http(s) addresses");
                continue;
            }
            settings.HttpGetTimeUrl = std::move(urls);
        } else if (name == "DailyDownloadTimeoutSeconds") {
            if (!IsNumberIn(value, 0, 600, false)) {
                refuse("a number of seconds above 0 and at most 600");
                continue;
            }
            settings.DailyDownloadTimeoutSeconds = value.get<double>();
        } else if (name == "DragThresholdPixels") {
            if (!IsNumberIn(value, 0, 200, true)) {
                refuse("a number of pixels (0..200)");
                continue;
            }
            settings.DragThresholdPixels = value.get<float>();
        } else if (name == "SupportEmail") {
            if (!value.is_string() || value.get<std::string>().find('@') == std::string::npos) {
                refuse("an e-mail address");
                continue;
            }
            settings.SupportEmail = value.get<std::string>();
        } else if (name == "AmazonAppStoreUrl") {
            if (!IsWebAddress(value)) {
                refuse("an http(s) address");
                continue;
            }
            settings.AmazonAppStoreUrl = value.get<std::string>();
        } else if (name == "AppIdentifier") {
            if (!IsPackageName(value)) {
                refuse("an application identifier such as com.example.game");
                continue;
            }
            settings.AppIdentifier = value.get<std::string>();
        } else if (name == "NativeAppId" || name == "NativeUnitId") {
            // Either form will do: "native-dialogs" passes as a row name and "com.example.game" as
            // a package name. A value with both '-' and '.' fits neither and is refused.
            if (!IsRowName(value) && !IsPackageName(value)) {
                refuse("an identifier of letters, digits, '-', '_' and '.'");
                continue;
            }
            (name == "NativeAppId" ? settings.NativeAppId : settings.NativeUnitId) = value.get<std::string>();
        } else if (name == "NativeAdFeedUrl") {
            // An empty string is a valid choice here, unlike for the other addresses, so it is let
            // through before the address check.
            const bool none = value.is_string() && value.get_ref<const std::string&>().empty();
            if (!none && !IsWebAddress(value)) {
                refuse("an http(s) address, or \"\" for no ads");
                continue;
            }
            settings.NativeAdFeedUrl = value.get<std::string>();
        } else if (name == "NativeAdTimeoutSeconds") {
            if (!IsNumberIn(value, 0, 120, false)) {
                refuse("a number of seconds above 0 and at most 120");
                continue;
            }
            settings.NativeAdTimeoutSeconds = value.get<double>();
        } else if (name == "MoreGameAdList") {
            std::vector<GameSettings::PromotedGame> rows;
            // An empty array passes and leaves no promoted games.
            if (!ReadPromotedGames(value, rows)) {
                refuse("a list of {\"Name\", \"Package\", \"DesktopProduct\"} rows");
                continue;
            }
            settings.MoreGameAdList = std::move(rows);
        } else {
            result.Warnings.push_back("unknown config member '" + name + "'; ignored");
            continue;
        }
        // Reached only by members that were applied, since every refusal and unknown name has
        // continued. An object passed in keeps its entries, so several calls can gather into one,
        // the later value winning for the same name; anything else is replaced by an empty object
        // first.
        if (accepted) {
            if (!accepted->is_object()) *accepted = nlohmann::json::object();
            (*accepted)[name] = value;
        }
    }
    return result;
}

} // namespace corvella
