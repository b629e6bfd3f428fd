#pragma once

#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/scene/ResourceBundle.h"
#include "platform/sdl/Audio.h"
#include "platform/sdl/SdlLibraries.h"
#include "platform/sdl/TextureCache.h"

namespace nestovo::sdl::testing {

/// An RGBA pixel read back from a picture.
struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

inline bool near(const Rgba& p, int r, int g, int b, int tolerance = 3) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

inline std::string describe(const Rgba& p) {
    // Appended piece by piece: g++ 12 reports a false -Wrestrict for "literal" + string&&.
    std::string text = "(";
    for (const int channel : {p.r, p.g, p.b}) {
        text += std::to_string(channel);
        text += ", ";
    }
    text += std::to_string(p.a);
    text += ")";
    return text;
}

/// A PNG file decoded to RGBA for pixel checks.
class Picture {
public:
    explicit Picture(const std::filesystem::path& png) {
        if (SDL_Surface* loaded = IMG_Load(png.string().c_str())) {
            surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Picture() {
        if (surface_) SDL_FreeSurface(surface_);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool valid() const { return surface_ != nullptr; }
    int width() const { return surface_ ? surface_->w : 0; }
    int height() const { return surface_ ? surface_->h : 0; }
    /// Pixel at column x, row y (row 0 at the top).
    Rgba at(int x, int y) const {
        const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
        const std::uint8_t* p = row + 4 * x;
        return {p[0], p[1], p[2], p[3]};
    }

private:
    SDL_Surface* surface_ = nullptr;
};

/// A throw-away resource bundle folder, made fresh for each test and removed afterwards.
class TempBundle {
public:
    TempBundle() {
        std::string pattern = (std::filesystem::temp_directory_path() / "nestovo-sdl-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
        std::filesystem::create_directories(root_ / "images");
        std::filesystem::create_directories(root_ / "sounds");
        sdl::SdlLibraries::ensure(false);
        resources_ = scene::ResourceBundle(root_);
    }
    ~TempBundle() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempBundle(const TempBundle&) = delete;
    TempBundle& operator=(const TempBundle&) = delete;

    const std::filesystem::path& root() const { return root_; }
    /// The folder as a bundle, and lookups into it for a renderer and for the audio.
    const scene::ResourceBundle& resources() const { return resources_; }
    ImageLocator images() const { return bundleImageLocator(resources_); }
    Audio::SoundLocator sounds() const {
        return [this](std::string_view name) { return resources_.soundPath(name); };
    }

    /// images/<name>.png of one solid colour.
    void addSolidImage(const std::string& name, int width, int height, Uint8 r, Uint8 g, Uint8 b, Uint8 a = 255) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, a));
        IMG_SavePNG(s, (root_ / "images" / (name + ".png")).string().c_str());
        SDL_FreeSurface(s);
    }

    /// images/<name>.png: red rising from left to right, green from top to bottom.
    void addGradientImage(const std::string& name, int width, int height) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const SDL_Rect pixel{x, y, 1, 1};
                SDL_FillRect(s, &pixel,
                             SDL_MapRGBA(s->format, static_cast<Uint8>(255 * x / width),
                                         static_cast<Uint8>(255 * y / height), 80, 255));
            }
        IMG_SavePNG(s, (root_ / "images" / (name + ".png")).string().c_str());
        SDL_FreeSurface(s);
    }

    /// sounds/<stem>.wav: a short 16-bit mono tone.
    void addTone(const std::string& stem, double seconds = 0.5) {
        const int rate = 22050;
        const auto samples = static_cast<std::uint32_t>(rate * seconds);
        std::vector<std::int16_t> data(samples);
        for (std::uint32_t i = 0; i < samples; ++i) data[i] = static_cast<std::int16_t>((i / 25) % 2 ? 6000 : -6000);
        std::ofstream out(root_ / "sounds" / (stem + ".wav"), std::ios::binary);
        auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        const std::uint32_t bytes = samples * 2;
        out.write("RIFF", 4);
        u32(36 + bytes);
        out.write("WAVE", 4);
        out.write("fmt ", 4);
        u32(16);
        u16(1);
        u16(1);
        u32(rate);
        u32(rate * 2);
        u16(2);
        u16(16);
        out.write("data", 4);
        u32(bytes);
        out.write(reinterpret_cast<const char*>(data.data()), bytes);
    }

    /// Re-reads the folder (after adding sounds, which the manifest-less bundle finds by stem).
    void reload() { resources_ = scene::ResourceBundle(root_); }

private:
    std::filesystem::path root_;
    scene::ResourceBundle resources_;
};

}  // namespace nestovo::sdl::testing
