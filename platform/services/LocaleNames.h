#pragma once

#include <string>
#include <vector>

namespace nestovo::services {

/// "de_DE.UTF-8@euro" → "de_DE"; "C" and "POSIX" → "" (English). A colon list is kept whole.
std::string languageFromLocaleName(const std::string& localeName);

/// The languages the environment asks for, the way gettext reads them: LC_ALL, LC_MESSAGES, LANG
/// (the first one set), replaced by the LANGUAGE list unless that locale is C. A colon list such as
/// "fr:de"; "" means English.
std::string languagesFromEnvironment();

/// The catalogue names to try for a colon list of languages, best first: "de_AT:fr" → de_AT, de, fr.
std::vector<std::string> catalogueCandidates(const std::string& languages);

}  // namespace nestovo::services
