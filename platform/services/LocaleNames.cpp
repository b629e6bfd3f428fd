#include "platform/services/LocaleNames.h"

#include <algorithm>
#include <cstdlib>

namespace nestovo::services {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

void addOnce(std::vector<std::string>& names, const std::string& name) {
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

}  // namespace

std::string languageFromLocaleName(const std::string& localeName) {
    std::string name = localeName;
    if (const auto cut = name.find_first_of(".@"); cut != std::string::npos && name.find(':') == std::string::npos)
        name.erase(cut);
    if (name == "C" || name == "POSIX") return "";
    return name;
}

std::string languagesFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string value = environment(name);
        if (value.empty()) continue;
        const std::string language = languageFromLocaleName(value);
        if (language.empty()) return "";  // C or POSIX: English, whatever LANGUAGE says
        const std::string list = environment("LANGUAGE");
        return list.empty() ? language : list;
    }
    return languageFromLocaleName(environment("LANGUAGE"));
}

std::vector<std::string> catalogueCandidates(const std::string& languages) {
    std::vector<std::string> names;
    std::string::size_type start = 0;
    while (start <= languages.size()) {
        const auto end = std::min(languages.find(':', start), languages.size());
        const std::string language = languageFromLocaleName(languages.substr(start, end - start));
        addOnce(names, language);
        // A country variant without its own catalogue falls back to the language.
        if (const auto underscore = language.find('_'); underscore != std::string::npos)
            addOnce(names, language.substr(0, underscore));
        start = end + 1;
    }
    return names;
}

}  // namespace nestovo::services
