#include "shell/LanguageService.h"

#include "platform/Log.h"

#include <algorithm>
#include <memory>

namespace corvella {

namespace {
std::unique_ptr<LanguageService>& Current() {
    static std::unique_ptr<LanguageService> service;
    return service;
}
} // namespace

LanguageService& LanguageService::Instance() {
    std::unique_ptr<LanguageService>& service = Current();
    if (!service) {
        service.reset(new LanguageService());
        service->SetLanguage(service->language);
    }
    return *service;
}

void LanguageService::Refresh() { Current().reset(); }

void LanguageService::SetLanguage(const std::string& value) {
    if (HasLanguage(value)) {
        language = value;
    } else {
        Log::Error("Invalid Language " + value);
        language = "English";
    }
    ReloadFiles();
}

bool LanguageService::HasLanguage(const std::string& name) const {
    return std::find(Languages.begin(), Languages.end(), name) != Languages.end();
}

void LanguageService::ReloadFiles() {
    Strings.clear();
    StringsByFile.clear();
    Files.clear();
    // No language files are read yet: lookups answer their fallbacks.
}

std::string LanguageService::GetFromFile(const std::string& file, const std::string& key, const std::string& fallback,
                                         const std::vector<std::string>& args) const {
    auto group = StringsByFile.find(file);
    if (group == StringsByFile.end()) {
        // With no files at all the missing language was reported when loading.
        if (!Files.empty()) Log::Warning("Localization File Not Found : " + file);
        return fallback;
    }
    auto text = group->second.find(key);
    if (text == group->second.end()) {
        Log::Warning("Localization Key Not Found : " + key);
        return fallback;
    }
    return args.empty() ? text->second : Format(text->second, args);
}

std::string LanguageService::GetFromFileWithourArgs(const std::string& file, const std::string& key) const {
    return GetFromFile(file, key, "", {""});
}

std::string LanguageService::GetStringByKey(const std::string& key, const std::string& fallback) const {
    auto text = Strings.find(key);
    return text == Strings.end() ? fallback : text->second;
}

std::string LanguageService::Format(const std::string& text, const std::vector<std::string>& args) {
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            size_t index = 0;
            size_t end = i + 1;
            while (end < text.size() && end - i <= 4 && text[end] >= '0' && text[end] <= '9') {
                index = index * 10 + static_cast<size_t>(text[end] - '0');
                ++end;
            }
            if (end > i + 1 && end < text.size() && text[end] == '}' && index < args.size()) {
                result += args[index];
                i = end;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

} // namespace corvella
