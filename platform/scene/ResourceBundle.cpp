/*
 * Maps resource names to files under a bundle root. The constructor reads the optional manifest
 * once into a table from sound stem to relative path. Each lookup then checks the name, builds
 * candidate paths and returns one only if a regular file is there at that moment, so refused names
 * and absent files both give nullopt.
 */
#include "platform/scene/ResourceBundle.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/Console.h"

namespace nestovo::scene {
namespace {

namespace fs = std::filesystem;

bool isFile(const fs::path& path) {
    std::error_code error;
    // The error_code overload reports a failed query as false instead of throwing.
    return fs::is_regular_file(path, error);
}

std::optional<fs::path> existing(fs::path path) {
    if (isFile(path)) return path;
    return std::nullopt;
}

std::string_view withoutSuffix(std::string_view name, std::string_view suffix) {
    // The name must be strictly longer, so a bare ".sks" is kept whole rather than becoming empty.
    if (name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix)
        name.remove_suffix(suffix.size());
    return name;
}

// A path written in bundle.json must stay inside the bundle too.
bool isSafeRelativePath(const std::string& text) {
    if (text.empty() || text.find('\0') != std::string::npos || text.find('\\') != std::string::npos) return false;
    const fs::path path(text);
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) return false;
    // Whole parts are compared, so "fx/a..b.wav" passes while "fx/../x.wav" does not. Unlike a
    // name, this path may have subfolders.
    for (const auto& part : path)
        if (part == "..") return false;
    return true;
}

}  // namespace

ResourceBundle::ResourceBundle(fs::path root, fs::path overrides)
    : root_(std::move(root)), overrides_(std::move(overrides)) {
    const fs::path manifest = root_ / "bundle.json";
    if (!isFile(manifest)) return;  // a bundle without sounds needs no manifest
    std::ifstream in(manifest, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const auto document = nlohmann::json::parse(text.str(), nullptr, false);
    // Text that is not JSON parses to a discarded value, which is no object either, so both cases
    // end here with an empty sound table.
    if (!document.is_object()) {
        Console::line("Malformed bundle manifest " + manifest.string());
        return;
    }
    const auto sounds = document.find("sounds");
    if (sounds == document.end()) return;
    if (!sounds->is_object()) {
        Console::line("Malformed bundle manifest " + manifest.string() + ": \"sounds\" is not an object");
        return;
    }
    for (const auto& [stem, file] : sounds->items()) {
        // A bad entry costs one console line; the remaining entries still load.
        if (file.is_string() && isSafeName(stem) && isSafeRelativePath(file.get<std::string>()))
            sounds_.emplace(stem, file.get<std::string>());
        else
            Console::line("Ignoring sound \"" + stem + "\" in " + manifest.string() + ": not a file inside the bundle");
    }
}

bool ResourceBundle::isSafeName(std::string_view name) {
    if (name.empty()) return false;
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
    if (name.find('\0') != std::string_view::npos || name.find("..") != std::string_view::npos) return false;
    // "C:name" and the like would root the path on some systems.
    if (name.find(':') != std::string_view::npos) return false;
    const fs::path path{std::string(name)};
    return !path.is_absolute() && !path.has_root_name() && !path.has_root_directory();
}

std::optional<fs::path> ResourceBundle::imagePath(std::string_view name) const {
    if (!isSafeName(name)) return std::nullopt;
    const std::string file = std::string(name) + ".png";
    // Overrides lie directly in their folder, without "images", and are found even when the root
    // is empty.
    if (!overrides_.empty())
        if (auto path = existing(overrides_ / file)) return path;
    if (root_.empty()) return std::nullopt;
    return existing(root_ / "images" / file);
}

std::optional<fs::path> ResourceBundle::soundPath(std::string_view fileName) const {
    if (!isSafeName(fileName) || root_.empty()) return std::nullopt;
    const auto dot = fileName.rfind('.');
    // The extension asked for is dropped: "pop.mp3" gives "pop" and "a.b.wav" gives "a.b". A
    // leading dot starts no extension, so ".wav" stays whole.
    const std::string_view stem = dot == std::string_view::npos || dot == 0 ? fileName : fileName.substr(0, dot);
    // A listed file that is missing on disk does not end the search: the sounds folder is tried
    // next, .wav before .ogg.
    if (auto it = sounds_.find(stem); it != sounds_.end())
        if (auto path = existing(root_ / it->second)) return path;
    for (const char* extension : {".wav", ".ogg"})
        if (auto path = existing(root_ / "sounds" / (std::string(stem) + extension))) return path;
    return std::nullopt;
}

std::optional<fs::path> ResourceBundle::sceneFilePath(std::string_view name) const {
    // Stripping comes before the check, so "LevelOne" and "LevelOne.sks" both lead to
    // scenes/LevelOne.json.
    name = withoutSuffix(name, ".sks");
    if (!isSafeName(name) || root_.empty()) return std::nullopt;
    return existing(root_ / "scenes" / (std::string(name) + ".json"));
}

std::optional<fs::path> ResourceBundle::particleFilePath(std::string_view name) const {
    name = withoutSuffix(name, ".sks");
    if (!isSafeName(name) || root_.empty()) return std::nullopt;
    return existing(root_ / "particles" / (std::string(name) + ".json"));
}

}  // namespace nestovo::scene
