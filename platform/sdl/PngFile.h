#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct SDL_RWops;
struct SDL_Surface;

namespace nestovo::sdl {

/// The pixel size a PNG file's header declares.
struct PngSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

/// The largest image the game decodes, a side and in all: over ten times the largest picture the
/// bundle holds (750 x 1334), so a player's override in a finer resolution still fits, and 64 MB
/// once decoded to 32-bit pixels. Images come from the player's override folder
/// too, and a small file can declare a huge picture (a 3.5 MB PNG of 30000 x 30000, a 109 KB
/// 1-bit one that decodes to gigabytes); the decoder believes the header, so the header is
/// checked first.
inline constexpr std::uint32_t kLongestImageSide = 8192;
inline constexpr std::uint64_t kMostImagePixels = 16ull * 1024 * 1024;

/// The size in the header of the PNG stream `rw` (its signature and IHDR chunk), read from the
/// stream's current position, which is put back afterwards. Nothing when it is not a PNG.
std::optional<PngSize> readPngSize(SDL_RWops* rw);

/// Decodes the PNG file at `path` after checking its header: not a PNG, or larger than the limits
/// above, and nothing is decoded. On failure returns nullptr and sets `problem` to what is wrong,
/// in a few words ("not a PNG image", "30000 x 30000 pixels, larger than ...", the decoder's error).
SDL_Surface* loadPngFile(const std::string& path, std::string& problem);

/// Writes `surface` to `path` as a PNG, safely: never through a symbolic link (an existing link,
/// or anything else that is not a regular file, is refused) and atomically (a temporary file
/// beside it, renamed over it once whole), so a reader never sees half a picture. On failure
/// returns false and sets `problem`.
bool savePngFile(SDL_Surface* surface, const std::string& path, std::string& problem);

}  // namespace nestovo::sdl
