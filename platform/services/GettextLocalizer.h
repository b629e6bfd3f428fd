#pragma once

#include <filesystem>
#include <string>

#include "platform/services/Localization.h"

namespace nestovo::services {

/// A Localizer backed by GNU gettext: the catalogues `<localeDirectory>/<ll>/LC_MESSAGES/nestovo.mo`,
/// text domain "nestovo", English text as the msgid. Without a catalogue or an entry the English
/// text comes back.
///
/// gettext reads the language from the process: making one sets LC_MESSAGES (to the user's
/// locale, or to C.UTF-8 when that is not installed, so that catalogues still apply) and
/// LANGUAGE (to `language` when given, else to what the environment names). The latest one
/// made wins; main thread only.
class GettextLocalizer : public Localizer {
public:
    /// The text domain of the game's catalogues.
    static constexpr const char* kDomain = "nestovo";

    /// `language` like "de" or "fr_CA"; empty: from the environment (LANGUAGE, LC_ALL,
    /// LC_MESSAGES, LANG, in that order). A language that is not of the usual shape of a locale
    /// name (see isLocaleName) writes one console line and the environment decides.
    GettextLocalizer(const std::filesystem::path& localeDirectory, const std::string& language);

    std::string localizedString(const std::string& english) const override;

    /// The language list given to gettext ("" means English).
    const std::string& languages() const { return languages_; }

    /// "de_DE.UTF-8@euro" → "de_DE"; "C" and "POSIX" → "" (English).
    static std::string languageFromLocaleName(const std::string& localeName);

private:
    std::string languages_;
};

}  // namespace nestovo::services
