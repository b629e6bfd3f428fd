#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nestovo::services {

/// Whether `name` has the usual shape of a locale name: a language of two or three lower-case
/// letters (or "C" or "POSIX"), an optional territory ("_DE", "_419"), an optional codeset
/// (".UTF-8") and an optional modifier ("@euro"). Catalogue paths are built from these names, so
/// anything else (a path, "..", a slash) must never reach them.
bool isLocaleName(std::string_view name);

/// Whether `list` is one locale name or several joined by ':' (gettext's LANGUAGE list), each of
/// the usual shape.
bool isLocaleList(std::string_view list);

/// The entries of the ':' list `list` that have the usual shape, joined by ':' again.
std::string wellFormedLocales(std::string_view list);

/// `text` as a console line may show it: at most 40 characters, control characters as '?'.
std::string shownLocaleName(std::string_view text);

/// "de_DE.UTF-8@euro" → "de_DE"; "C" and "POSIX" → "" (English). A colon list is kept whole.
std::string languageFromLocaleName(const std::string& localeName);

/// The languages the environment asks for, the way gettext reads them: LC_ALL, LC_MESSAGES, LANG
/// (the first one set), replaced by the LANGUAGE list unless that locale is C. A colon list such as
/// "fr:de"; "" means English.
std::string languagesFromEnvironment();

/// The languages to use for `language` as the player or a recording asked for it: the environment's
/// choice when empty; the list itself when every entry has the usual shape; otherwise one console
/// line and the environment's choice.
std::string chosenLanguages(const std::string& language);

/// The catalogue names to try for a colon list of languages, best first: "de_AT:fr" → de_AT, de, fr.
std::vector<std::string> catalogueCandidates(const std::string& languages);

}  // namespace nestovo::services
