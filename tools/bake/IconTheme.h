#pragma once

#include <filesystem>

namespace nestovo::bake {

/// The sizes the desktop's icon theme gets, from the smallest a launcher shows to the largest a
/// software centre does.
inline constexpr int kIconThemeSizes[] = {48, 64, 128, 256, 512};

/// Writes the application icon as `root`/<N>x<N>/apps/nestovo.png for every size of
/// kIconThemeSizes, the layout of the hicolor theme, so the folder installs as it is. Returns
/// false (after a console line naming the file) when one cannot be written.
bool writeIconTheme(const std::filesystem::path& root);

}  // namespace nestovo::bake
