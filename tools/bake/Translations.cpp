/*
 * Collects one English string's translations from a directory of gettext .po files. Each file is
 * parsed line by line into a map from msgid to msgstr, with quotes and escapes removed first, and
 * the English text is then looked up in that map. Languages that have no translation for it are
 * left out of the result.
 */
#include "tools/bake/Translations.h"

#include <fstream>
#include <system_error>

namespace nestovo::bake {

namespace {

/// The text of a quoted .po string (`"..."`, C escapes), or nothing when the line is not one.
std::optional<std::string> quotedText(std::string_view line) {
    const auto open = line.find('"');
    const auto close = line.rfind('"');
    // With a single quote on the line, both searches land on the same position.
    if (open == std::string_view::npos || close == open) return std::nullopt;
    std::string text;
    for (std::size_t i = open + 1; i < close; ++i) {
        char c = line[i];
        if (c == '\\' && i + 1 < close) {
            c = line[++i];
            if (c == 'n')
                c = '\n';
            else if (c == 't')
                c = '\t';
        }
        text += c;
    }
    return text;
}

}  // namespace

std::optional<std::map<std::string, std::string>> readPoFile(const std::filesystem::path& poFile) {
    std::ifstream in(poFile);
    if (!in) return std::nullopt;
    std::map<std::string, std::string> entries;
    enum class Field { None, Id, Text } field = Field::None;
    std::string id, text;
    auto finish = [&] {
        // The .po header has an empty msgid and an untranslated entry an empty msgstr, so neither
        // is stored. A repeated msgid keeps its last text.
        if (!id.empty() && !text.empty()) entries[id] = text;
        id.clear();
        text.clear();
        field = Field::None;
    };
    for (std::string line; std::getline(in, line);) {
        // The trailing space keeps msgid_plural from matching here.
        if (line.rfind("msgid ", 0) == 0) {
            finish();
            field = Field::Id;
            // May be empty for now: a long string starts as `msgid ""` and grows by the quoted
            // lines below it.
            id = quotedText(line).value_or("");
        } else if (line.rfind("msgstr ", 0) == 0) {
            field = Field::Text;
            text = quotedText(line).value_or("");
        } else if (!line.empty() && line.front() == '"') {
            // A string continued on the next line.
            if (field == Field::Id) id += quotedText(line).value_or("");
            if (field == Field::Text) text += quotedText(line).value_or("");
        } else if (line.empty() || line.front() == '#') {
            if (field == Field::Text) finish();
        } else {
            // msgid_plural, msgctxt, msgstr[n]: entries the game does not look up by plain msgid.
            field = Field::None;
            id.clear();
            text.clear();
        }
    }
    // The last entry may end at the end of the file, with no blank line to store it.
    finish();
    return entries;
}

std::map<std::string, std::string> translationsOf(const std::filesystem::path& localeDirectory,
                                                  std::string_view english) {
    std::map<std::string, std::string> found;
    std::error_code error;
    // With the error code, a directory that can't be opened gives an empty range, and so an empty
    // map.
    for (const auto& entry : std::filesystem::directory_iterator(localeDirectory, error)) {
        if (entry.path().extension() != ".po") continue;
        const auto entries = readPoFile(entry.path());
        if (!entries) continue;
        // The match is exact, against unescaped text: a line break in `english` must be a real
        // newline. The key is the file's stem, "de" for "de.po".
        if (const auto it = entries->find(std::string(english)); it != entries->end())
            found[entry.path().stem().string()] = it->second;
    }
    return found;
}

}  // namespace nestovo::bake
