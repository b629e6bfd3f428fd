#pragma once

#include <filesystem>
#include <string>

namespace nestovo::bake {

/// Which parts of the bundle to write.
struct BundleParts {
    bool images = true, sounds = true, particles = true, scenes = true;
    /// Only the named part: "images", "sounds", "particles" or "scenes". False for another name.
    bool selectOnly(const std::string& part);
};

/// Writes the bundle into `root` (images/, sounds/, particles/, scenes/, bundle.json, icon.png).
/// Each written part's folder is emptied first so no stale file survives; locale/ and anything
/// else in `root` are left alone. Images are painted by `workers` threads; the output does not
/// depend on their number. The start button is drawn in every language of `localeDirectory`'s
/// catalogues (<ll>.po) that translates its word; a word it cannot show is a failure. Returns false
/// (after console lines naming the failures) on any error.
bool writeBundle(const std::filesystem::path& root, const BundleParts& parts, int workers,
                 const std::filesystem::path& localeDirectory = {});

}  // namespace nestovo::bake
