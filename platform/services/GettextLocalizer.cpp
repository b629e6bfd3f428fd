#include "platform/services/GettextLocalizer.h"

#include <clocale>
#include <cstdlib>
#include <libintl.h>

#include "platform/core/Console.h"
#include "platform/services/LocaleName.h"

// gettext's own counter of catalogue changes: raising it makes gettext forget the translations it
// has looked up, which it must after LANGUAGE changes (the GNU gettext manual's advice).
extern "C" int _nl_msg_cat_cntr;

namespace nestovo::services {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// What the environment asks for, the way gettext itself reads it.
std::string languagesFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string value = environment(name);
        if (value.empty() || !isLocaleName(value)) continue;
        const std::string language = GettextLocalizer::languageFromLocaleName(value);
        if (language.empty()) return "";  // C or POSIX: English, whatever LANGUAGE says
        const std::string list = wellFormedLocales(environment("LANGUAGE"));
        return list.empty() ? language : list;
    }
    return GettextLocalizer::languageFromLocaleName(wellFormedLocales(environment("LANGUAGE")));
}

// The language asked for, when it has the usual shape of a locale name (or a list of them);
// otherwise one console line and the environment's choice. gettext makes file paths of it.
std::string chosenLanguages(const std::string& language) {
    if (language.empty()) return languagesFromEnvironment();
    if (isLocaleList(language)) return GettextLocalizer::languageFromLocaleName(language);
    Console::line("Unknown locale name, using the default language: " + shownLocaleName(language));
    return languagesFromEnvironment();
}

// gettext ignores LANGUAGE while LC_MESSAGES is "C"; C.UTF-8 is always there and is not "C".
void chooseMessagesLocale() {
    const char* chosen = std::setlocale(LC_MESSAGES, "");
    if (!chosen || std::string(chosen) == "C" || std::string(chosen) == "POSIX")
        std::setlocale(LC_MESSAGES, "C.UTF-8");
}

}  // namespace

std::string GettextLocalizer::languageFromLocaleName(const std::string& localeName) {
    std::string name = localeName;
    if (const auto cut = name.find_first_of(".@"); cut != std::string::npos && name.find(':') == std::string::npos)
        name.erase(cut);
    if (name == "C" || name == "POSIX") return "";
    return name;
}

GettextLocalizer::GettextLocalizer(const std::filesystem::path& localeDirectory, const std::string& language)
    : languages_(chosenLanguages(language)) {
    // An empty LANGUAGE would let the locale decide; "C" keeps every text in English.
    ::setenv("LANGUAGE", languages_.empty() ? "C" : languages_.c_str(), 1);
    chooseMessagesLocale();
    ::bindtextdomain(kDomain, localeDirectory.c_str());
    ++_nl_msg_cat_cntr;
    // Texts are UTF-8 whatever the locale's own character set.
    ::bind_textdomain_codeset(kDomain, "UTF-8");
}

std::string GettextLocalizer::localizedString(const std::string& english) const {
    // The empty msgid is the catalogue's header, never a player-facing text.
    if (english.empty()) return english;
    return ::dgettext(kDomain, english.c_str());
}

}  // namespace nestovo::services
