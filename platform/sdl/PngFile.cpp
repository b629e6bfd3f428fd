/*
 * Loads and saves PNG files through SDL_image, checking before each costly or destructive step.
 * Loading reads the header first, so an image of unacceptable dimensions is turned away before its
 * pixels are decoded. Saving fills a temporary file beside the target and renames it over the
 * target once it is complete. Both put the reason for a failure in `problem` and leave that string
 * alone on success.
 */
#include "platform/sdl/PngFile.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>

namespace nestovo::sdl {
namespace {

std::uint32_t bigEndian(const unsigned char* bytes) {
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) |
           std::uint32_t(bytes[3]);
}

}  // namespace

std::optional<PngSize> readPngSize(SDL_RWops* rw) {
    // Signature (8 bytes), then the IHDR chunk: length 13, "IHDR", width, height.
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 8 signature bytes, then 4 each for length, type, width and height: 24, with the width at 16
    // and the height at 20.
    std::array<unsigned char, 24> header{};
    const Sint64 start = SDL_RWtell(rw);
    const size_t read = SDL_RWread(rw, header.data(), 1, header.size());
    // Back to where the stream stood, so the decoder given the same stream meets the signature
    // again.
    SDL_RWseek(rw, start, RW_SEEK_SET);
    if (read != header.size() || std::memcmp(header.data(), kSignature, sizeof kSignature) != 0 ||
        bigEndian(&header[8]) != 13 || std::memcmp(&header[12], "IHDR", 4) != 0)
        return std::nullopt;
    return PngSize{bigEndian(&header[16]), bigEndian(&header[20])};
}

SDL_Surface* loadPngFile(const std::string& path, std::string& problem) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        problem = SDL_GetError();
        return nullptr;
    }
    const auto size = readPngSize(rw);
    if (!size) {
        problem = "not a PNG image";
    } else if (size->width == 0 || size->height == 0) {
        problem = "an empty image";
    } else if (size->width > kLongestImageSide || size->height > kLongestImageSide ||
               std::uint64_t(size->width) * size->height > kMostImagePixels) {
        // The area is multiplied in 64 bits, as 65536 x 65536 would wrap to 0 in 32.
        problem = std::to_string(size->width) + " x " + std::to_string(size->height) + " pixels, larger than " +
                  std::to_string(kLongestImageSide) + " a side or " + std::to_string(kMostImagePixels) +
                  " pixels in all";
    } else {
        // The PNG decoder itself, not IMG_Load's guess from the content: the header just checked
        // is the header it decodes.
        SDL_Surface* surface = IMG_LoadPNG_RW(rw);
        SDL_RWclose(rw);
        if (!surface) problem = IMG_GetError();
        return surface;
    }
    SDL_RWclose(rw);
    return nullptr;
}

bool savePngFile(SDL_Surface* surface, const std::string& path, std::string& problem) {
    struct stat existing {};
    // lstat looks at a link itself, not at what it points to. A path that does not exist yet
    // passes.
    if (::lstat(path.c_str(), &existing) == 0) {
        if (S_ISLNK(existing.st_mode)) {
            problem = "it is a symbolic link";
            return false;
        }
        if (!S_ISREG(existing.st_mode)) {
            problem = "it is not a regular file";
            return false;
        }
    }
    // In the target's own directory, so the rename stays within one file system. mkstemp fills in
    // the X's in place.
    std::string temporary = path + ".XXXXXX";
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) {
        problem = std::strerror(errno);
        return false;
    }
    ::fchmod(descriptor, 0644);  // a picture anyone may look at, like any file the user makes
    std::FILE* file = ::fdopen(descriptor, "wb");
    // SDL_FALSE keeps `file` open when `rw` is closed, because the flush and fsync below still
    // need it.
    SDL_RWops* rw = file ? SDL_RWFromFP(file, SDL_FALSE) : nullptr;
    bool written = rw && IMG_SavePNG_RW(surface, rw, 0) == 0;
    if (!written) problem = rw ? IMG_GetError() : "the temporary file could not be opened";
    if (rw) SDL_RWclose(rw);
    // A full disk may only show when the buffered bytes go out.
    if (written && (std::fflush(file) != 0 || ::fsync(descriptor) != 0)) {
        problem = std::strerror(errno);
        written = false;
    }
    // fclose closes the descriptor too; it is closed directly only when fdopen failed. An earlier
    // problem is kept.
    if (file ? std::fclose(file) != 0 : ::close(descriptor) != 0) {
        if (written) problem = std::strerror(errno);
        written = false;
    }
    if (written && ::rename(temporary.c_str(), path.c_str()) != 0) {
        problem = std::strerror(errno);
        written = false;
    }
    if (!written) ::unlink(temporary.c_str());
    return written;
}

}  // namespace nestovo::sdl
