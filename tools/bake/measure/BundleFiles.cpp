#include "tools/bake/measure/BundleFiles.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <png.h>
#include <vorbis/vorbisfile.h>

namespace nestovo::bake::measure {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::optional<Sound> readOggVorbis(const std::filesystem::path& path) {
    OggVorbis_File file;
    if (ov_fopen(path.string().c_str(), &file) != 0) return std::nullopt;
    const vorbis_info* info = ov_info(&file, -1);
    if (!info || info->channels != 1) {
        ov_clear(&file);
        return std::nullopt;
    }
    Sound sound;
    sound.sampleRate = static_cast<int>(info->rate);
    for (;;) {
        float** channels = nullptr;
        int section = 0;
        const long count = ov_read_float(&file, &channels, 4096, &section);
        if (count <= 0) {
            ov_clear(&file);
            if (count < 0) return std::nullopt;
            return sound;
        }
        sound.samples.insert(sound.samples.end(), channels[0], channels[0] + count);
    }
}

std::optional<Sound> readSound(const std::filesystem::path& path) {
    return path.extension() == ".ogg" ? readOggVorbis(path) : readWav(path);
}

std::optional<Sound> readWav(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // Little-endian, with no bounds check: callers make sure the bytes exist. The casts through
    // unsigned char stop bytes from 0x80 up being sign-extended. Bytes 44 AC give 0xAC44, which is
    // 44100.
    const auto u16 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(data[at])) |
               (static_cast<unsigned>(static_cast<unsigned char>(data[at + 1])) << 8);
    };
    const auto u32 = [&](std::size_t at) { return u16(at) | (u16(at + 2) << 16); };
    if (data.size() < 12 || data.compare(0, 4, "RIFF") != 0 || data.compare(8, 4, "WAVE") != 0) return std::nullopt;
    Sound sound;
    unsigned channels = 0, bits = 0;
    bool haveData = false;
    for (std::size_t at = 12; at + 8 <= data.size();) {
        const std::string id = data.substr(at, 4);
        const std::size_t size = u32(at + 4);
        // A chunk claiming more bytes than remain ends the walk, so a cut-off data chunk leaves
        // haveData false.
        if (at + 8 + size > data.size()) break;
        if (id == "fmt " && size >= 16) {
            channels = u16(at + 10);
            sound.sampleRate = static_cast<int>(u32(at + 12));
            bits = u16(at + 22);
        } else if (id == "data") {
            // An odd last byte is dropped. 0x8000 becomes -1.0 and 0x7FFF just under 1.
            for (std::size_t i = 0; i + 1 < size; i += 2)
                sound.samples.push_back(static_cast<float>(static_cast<std::int16_t>(u16(at + 8 + i))) / 32768.0f);
            haveData = true;
        }
        // RIFF pads chunks to even length without counting the pad: a 5-byte body advances 8 + 5 +
        // 1 = 14.
        at += 8 + size + (size & 1);
    }
    // Checked after the walk, so fmt and data may come in either order.
    if (!haveData || channels != 1 || bits != 16 || sound.sampleRate <= 0) return std::nullopt;
    return sound;
}

std::optional<Image> readPng(const std::filesystem::path& path) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return std::nullopt;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return std::nullopt;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return std::nullopt;
    }
    // The picture is sized before the jump point, so nothing with a destructor is made after it.
    auto image = std::make_unique<Image>();
    std::vector<png_bytep> rows;
    // libpng reports errors by jumping back here, where setjmp then returns non-zero.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::nullopt;
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    // Whatever the file holds, read it as 8-bit RGBA.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    // Must follow the transform calls, so that the row layout includes them.
    png_read_update_info(png, info);
    const auto width = static_cast<int>(png_get_image_width(png, info));
    const auto height = static_cast<int>(png_get_image_height(png, info));
    *image = Image(width, height);
    rows.resize(static_cast<std::size_t>(height));
    // libpng decodes straight into the image's own rows, so the image must not be resized before
    // the read ends.
    for (int y = 0; y < height; ++y) rows[static_cast<std::size_t>(y)] = image->pixel(0, y);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return std::move(*image);
}

}  // namespace nestovo::bake::measure
