#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace nestovo::scene {

/// The game's resources by name (layout in docs/formats.md). Names that come from outside the
/// program (the save file) reach this class, so a name holding a path separator, "..", a NUL or
/// an absolute path resolves to nothing: lookups never leave the bundle (or the override folder).
class ResourceBundle {
public:
    ResourceBundle() = default;
    /// `root` holds bundle.json, images/, sounds/, scenes/, particles/, locale/.
    /// `overrides`, when given, is searched first for images (the player's own PNGs).
    explicit ResourceBundle(std::filesystem::path root, std::filesystem::path overrides = {});

    /// Whether `name` may be looked up at all.
    static bool isSafeName(std::string_view name);

    const std::filesystem::path& root() const { return root_; }
    /// images/<name>.png (override folder first).
    std::optional<std::filesystem::path> imagePath(std::string_view name) const;
    /// "click.m4a" → the file the bundle really holds for the stem "click".
    std::optional<std::filesystem::path> soundPath(std::string_view fileName) const;
    /// "LevelOne" or "LevelOne.sks" → scenes/LevelOne.json.
    std::optional<std::filesystem::path> sceneFilePath(std::string_view name) const;
    /// "Poof.sks" or "Poof" → particles/Poof.json.
    std::optional<std::filesystem::path> particleFilePath(std::string_view name) const;
    /// locale/ (gettext catalogues: locale/<ll>/LC_MESSAGES/nestovo.mo).
    std::filesystem::path localeDirectory() const { return root_ / "locale"; }

private:
    std::filesystem::path root_;
    std::filesystem::path overrides_;
    std::map<std::string, std::string, std::less<>> sounds_;  // stem -> relative path
};

}  // namespace nestovo::scene
