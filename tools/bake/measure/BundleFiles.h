#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "tools/bake/Image.h"

// Reading back what the baker wrote, for measuring the bundle as the game will use it.
namespace nestovo::bake::measure {

/// A mono 16-bit PCM WAV file's samples (−1…1) and rate.
struct Sound {
    int sampleRate = 0;
    std::vector<float> samples;
};

/// Reads a mono 16-bit PCM WAV file; nothing for any other file.
std::optional<Sound> readWav(const std::filesystem::path& path);
/// Decodes a mono Ogg Vorbis file whole; nothing for any other file.
std::optional<Sound> readOggVorbis(const std::filesystem::path& path);
/// Reads a sound by its file name's ending: ".ogg" as Ogg Vorbis, anything else as WAV.
std::optional<Sound> readSound(const std::filesystem::path& path);
/// Reads a PNG file as 8-bit RGBA with straight alpha; nothing when it cannot be read.
std::optional<Image> readPng(const std::filesystem::path& path);

}  // namespace nestovo::bake::measure
