#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace nestovo::bake {

/// The singular translations of one gettext catalogue source (a .po file) by msgid: what the baker
/// needs of the game's translations to draw words into pictures. Entries with an empty msgstr (not
/// translated yet) are left out. Nothing when the file cannot be read.
std::optional<std::map<std::string, std::string>> readPoFile(const std::filesystem::path& poFile);

/// For every catalogue `<language>.po` in `localeDirectory`, its translation of `english`, by
/// language; a catalogue without one is left out. Empty when the folder is empty or missing.
std::map<std::string, std::string> translationsOf(const std::filesystem::path& localeDirectory,
                                                  std::string_view english);

}  // namespace nestovo::bake
