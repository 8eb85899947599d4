#include "app/AppConfig.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace corvella {

namespace {

bool IsWebAddress(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

} // namespace

AppConfigResult ApplyConfigText(const std::string& text, AppConfig& config) {
    AppConfigResult result;
    nlohmann::json document = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded() || !document.is_object()) {
        result.Error = "config is not a JSON object";
        return result;
    }
    for (const auto& [name, value] : document.items()) {
        auto wrongType = [&, key = name](const char* expected) {
            result.Warnings.push_back("config member '" + key + "' must be " + expected + "; ignored");
        };
        if (name == "DealStoreUrl") {
            if (!value.is_string() || !IsWebAddress(value.get<std::string>()) || value.get<std::string>().back() != '/') {
                wrongType("an http(s) address ending in \"/\"");
                continue;
            }
            config.DealStoreUrl = value.get<std::string>();
        } else if (name == "HttpGetTimeUrl") {
            std::vector<std::string> urls;
            bool valid = value.is_array() && !value.empty();
            for (const auto& url : value) {
                if (!url.is_string() || !IsWebAddress(url.get<std::string>())) valid = false;
                else urls.push_back(url.get<std::string>());
            }
            if (!valid) {
                wrongType("a non-empty list of http(s) addresses");
                continue;
            }
            config.HttpGetTimeUrl = std::move(urls);
        } else if (name == "DragThresholdPixels") {
            if (!value.is_number() || value.get<double>() < 0 || value.get<double>() > 200) {
                wrongType("a number of pixels (0..200)");
                continue;
            }
            config.DragThresholdPixels = value.get<float>();
        } else {
            result.Warnings.push_back("unknown config member '" + name + "'; ignored");
        }
    }
    return result;
}

AppConfigResult ApplyConfigFile(const std::string& path, AppConfig& config) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        AppConfigResult result;
        result.Error = "cannot read config file " + path;
        return result;
    }
    std::stringstream text;
    text << file.rdbuf();
    AppConfigResult result = ApplyConfigText(text.str(), config);
    if (!result.Error.empty()) result.Error = path + ": " + result.Error;
    return result;
}

} // namespace corvella
