/*
 * Builds the whole WAV in memory, a 44-byte header and then the samples, and writes it out in one
 * go.
 */
#include "tools/bake/Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace nestovo::bake {

namespace {

// Low byte first, as RIFF requires, whatever the host's byte order: 0x1234 goes out as 34 12.
void put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xff));
}

}  // namespace

bool writeWav(const std::vector<float>& samples, const std::string& path, int sampleRate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    // RIFF header, then a PCM "fmt " chunk (mono, 16 bit) and the "data" chunk.
    out += "RIFF";
    // Counts everything after this field, so the header's 44 bytes less 8: two samples give 36 + 4
    // = 40.
    put32(out, 36 + dataBytes);
    out += "WAVE";
    out += "fmt ";
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, static_cast<std::uint32_t>(sampleRate));
    put32(out, static_cast<std::uint32_t>(sampleRate * 2));  // bytes per second
    put16(out, 2);                                           // bytes per frame
    put16(out, 16);                                          // bits per sample
    out += "data";
    put32(out, dataBytes);
    for (float sample : samples) {
        // Scaling by 32767 keeps +1 within 16 bits; −1 becomes −32767, and 0.5 gives 16383.5,
        // rounded to 16384.
        const long value = std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(value)));
    }
    // Binary mode prevents newline translation, which would corrupt samples containing the byte
    // 0x0a.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}

}  // namespace nestovo::bake
