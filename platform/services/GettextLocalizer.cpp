#include "platform/services/GettextLocalizer.h"

#include <libintl.h>
#include <clocale>
#include <cstdlib>

#include "platform/services/LocaleNames.h"

// gettext's own counter of catalogue changes: raising it makes gettext forget the translations it
// has looked up, which it must after LANGUAGE changes (the GNU gettext manual's advice).
extern "C" int _nl_msg_cat_cntr;

namespace nestovo::services {

namespace {

// gettext ignores LANGUAGE while LC_MESSAGES is "C"; C.UTF-8 is always there and is not "C".
void chooseMessagesLocale() {
    const char* chosen = std::setlocale(LC_MESSAGES, "");
    if (!chosen || std::string(chosen) == "C" || std::string(chosen) == "POSIX") std::setlocale(LC_MESSAGES, "C.UTF-8");
}

}  // namespace

std::string GettextLocalizer::languageFromLocaleName(const std::string& localeName) {
    return services::languageFromLocaleName(localeName);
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
