/*
 * Checks locale names, reads the language choice from the environment and turns it into an ordered
 * list of catalogue names. The parsers consume a string_view from the front, so a name passes when
 * each part fits and nothing is left over. chosenLanguages decides between the requested text and
 * the environment, and its result is meant for catalogueCandidates, which splits the list and adds
 * fallbacks. An empty string means English throughout and adds no candidate. Nothing is cached:
 * the environment is read again on each call.
 */
#include "platform/services/LocaleNames.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/core/Console.h"

namespace nestovo::services {

namespace {

bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isWordChar(char c) { return isLower(c) || isUpper(c) || isDigit(c) || c == '-' || c == '_'; }

// Takes a run of characters passing `test` from the front of `text`; returns its length.
template <typename Test>
std::size_t takeWhile(std::string_view& text, Test test) {
    std::size_t length = 0;
    while (length < text.size() && test(text[length])) ++length;
    text.remove_prefix(length);
    return length;
}

// An optional part introduced by `mark` and made of 1 to 32 word characters.
bool optionalPart(std::string_view& text, char mark) {
    // A missing part counts as success and consumes nothing; whatever stands there instead is left
    // for the caller's final emptiness check to reject.
    if (text.empty() || text.front() != mark) return true;
    text.remove_prefix(1);
    const std::size_t length = takeWhile(text, isWordChar);
    return length >= 1 && length <= 32;
}

std::string environment(const char* name) {
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    // Unset and empty therefore look the same to the callers.
    const char* value = std::getenv(name);
    return value ? value : "";
}

void addOnce(std::vector<std::string>& names, const std::string& name) {
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

}  // namespace

bool isLocaleName(std::string_view name) {
    // "C" and "POSIX" have no lower-case language part, so they are taken off here and only the
    // suffix is checked below: "C.UTF-8" leaves ".UTF-8".
    if (name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0 || name.rfind("POSIX.", 0) == 0) {
        name.remove_prefix(name.front() == 'C' ? 1 : 5);
    } else {
        const std::size_t language = takeWhile(name, isLower);
        if (language < 2 || language > 3) return false;
        if (!name.empty() && name.front() == '_') {
            name.remove_prefix(1);
            // Letters and digits are both tried from the same position on separate copies, so the
            // failed attempt consumes nothing. "_DE" gives 2 letters, "_419" gives 0 letters and 3
            // digits, and "_DEU" fits neither.
            std::string_view rest = name;
            const std::size_t letters = takeWhile(rest, isUpper);
            std::string_view digitsRest = name;
            const std::size_t digits = takeWhile(digitsRest, isDigit);
            if (letters == 2)
                name = rest;
            else if (digits == 3)
                name = digitsRest;
            else
                return false;
        }
    }
    return optionalPart(name, '.') && optionalPart(name, '@') && name.empty();
}

bool isLocaleList(std::string_view list) {
    for (;;) {
        const auto colon = list.find(':');
        // An empty entry is not a locale name, so "", "de:" and "de::fr" are all refused.
        if (!isLocaleName(list.substr(0, colon))) return false;
        if (colon == std::string_view::npos) return true;
        list.remove_prefix(colon + 1);
    }
}

std::string wellFormedLocales(std::string_view list) {
    std::string kept;
    for (;;) {
        const auto colon = list.find(':');
        const std::string_view entry = list.substr(0, colon);
        if (isLocaleName(entry)) {
            if (!kept.empty()) kept += ':';
            kept.append(entry);
        }
        if (colon == std::string_view::npos) return kept;
        list.remove_prefix(colon + 1);
    }
}

std::string shownLocaleName(std::string_view text) {
    constexpr std::size_t kShown = 40;
    std::string shown;
    // The cast matters: iscntrl is undefined for negative values other than EOF, which a plain
    // char above 127 can be.
    for (const char c : text.substr(0, kShown)) shown += std::iscntrl(static_cast<unsigned char>(c)) ? '?' : c;
    if (text.size() > kShown) shown += "...";
    return shown;
}

std::string languageFromLocaleName(const std::string& localeName) {
    std::string name = localeName;
    // Cutting a colon list at its first '.' would lose the later entries, so "de.UTF-8:fr" stays
    // whole here and catalogueCandidates cuts each entry after splitting.
    if (const auto cut = name.find_first_of(".@"); cut != std::string::npos && name.find(':') == std::string::npos)
        name.erase(cut);
    if (name == "C" || name == "POSIX") return "";
    return name;
}

std::string languagesFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string value = environment(name);
        // A malformed value is passed over like an unset one, so the next variable gets its turn.
        if (value.empty() || !isLocaleName(value)) continue;
        const std::string language = languageFromLocaleName(value);
        if (language.empty()) return "";  // C or POSIX: English, whatever LANGUAGE says
        const std::string list = wellFormedLocales(environment("LANGUAGE"));
        return list.empty() ? language : list;
    }
    // No locale variable was usable, so LANGUAGE decides alone; if it has no well-formed entry
    // either, the result is empty.
    return languageFromLocaleName(wellFormedLocales(environment("LANGUAGE")));
}

std::string chosenLanguages(const std::string& language) {
    if (language.empty()) return languagesFromEnvironment();
    if (isLocaleList(language)) return languageFromLocaleName(language);
    Console::line("Unknown locale name, using the default language: " + shownLocaleName(language));
    return languagesFromEnvironment();
}

std::vector<std::string> catalogueCandidates(const std::string& languages) {
    std::vector<std::string> names;
    std::string::size_type start = 0;
    // The <= lets an empty last entry through, which addOnce drops. For "de_AT:fr" the entries end
    // at 5 and 8, and start then becomes 9, past the size of 8, which ends the loop.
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
