#pragma once

#include <string>
#include <vector>

namespace nestovo::bake {

/// Encodes mono samples (−1…1) as an Ogg Vorbis file: VBR at `quality` (libvorbis's −0.1…1 scale;
/// 0 is about 48 kbit/s for mono 44.1 kHz). The stream's serial number is fixed, so the same
/// samples give the same bytes at every bake. Returns false when encoding or writing fails.
bool writeOggVorbis(const std::vector<float>& samples, const std::string& path, int sampleRate, float quality);

}  // namespace nestovo::bake
