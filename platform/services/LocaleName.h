#pragma once

#include <string>
#include <string_view>

namespace nestovo::services {

/// Whether `name` has the usual shape of a locale name: a language of two or three lower-case
/// letters (or "C" or "POSIX"), an optional territory ("_DE", "_419"), an optional codeset
/// (".UTF-8") and an optional modifier ("@euro"). gettext builds catalogue paths from these names,
/// so anything else (a path, "..", a slash) must never reach it.
bool isLocaleName(std::string_view name);

/// Whether `list` is one locale name or several joined by ':' (gettext's LANGUAGE list), each of
/// the usual shape.
bool isLocaleList(std::string_view list);

/// The entries of the ':' list `list` that have the usual shape, joined by ':' again.
std::string wellFormedLocales(std::string_view list);

/// `text` as a console line may show it: at most 40 characters, control characters as '?'.
std::string shownLocaleName(std::string_view text);

}  // namespace nestovo::services
