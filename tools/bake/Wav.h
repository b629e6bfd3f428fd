#pragma once

#include <string>
#include <vector>

namespace nestovo::bake {

inline constexpr int kSampleRate = 44100;

/// Writes mono samples (−1…1, clamped) as a 16-bit PCM WAV file. Returns false on failure.
bool writeWav(const std::vector<float>& samples, const std::string& path, int sampleRate = kSampleRate);

}  // namespace nestovo::bake
