#include "tools/bake/OggVorbis.h"

#include <algorithm>
#include <fstream>

#include <vorbis/vorbisenc.h>

namespace nestovo::bake {

namespace {

// Any fixed number will do: a random one (as most encoders pick) would change the file at every
// bake and defeat the bundle's reproducibility.
constexpr int kStreamSerial = 0x4e455354;

/// The encoder's state, torn down in the reverse of the order libvorbis builds it.
struct Encoder {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    bool analysing = false;

    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Encoder() {
        if (analysing) {
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
};

void append(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
}

}  // namespace

bool writeOggVorbis(const std::vector<float>& samples, const std::string& path, int sampleRate, float quality) {
    Encoder encoder;
    if (vorbis_encode_init_vbr(&encoder.info, 1, sampleRate, quality) != 0) return false;
    if (vorbis_analysis_init(&encoder.dsp, &encoder.info) != 0) return false;
    vorbis_block_init(&encoder.dsp, &encoder.block);
    ogg_stream_init(&encoder.stream, kStreamSerial);
    encoder.analysing = true;

    std::string out;
    ogg_packet identification, comments, codebooks;
    vorbis_analysis_headerout(&encoder.dsp, &encoder.comment, &identification, &comments, &codebooks);
    ogg_stream_packetin(&encoder.stream, &identification);
    ogg_stream_packetin(&encoder.stream, &comments);
    ogg_stream_packetin(&encoder.stream, &codebooks);
    ogg_page page;
    // The headers end on a page of their own, so audio starts on a fresh page.
    while (ogg_stream_flush(&encoder.stream, &page) != 0) append(out, page);

    // Fed in slices of 1024 samples, then an empty write that marks the end of the stream.
    constexpr std::size_t kSlice = 1024;
    bool ended = false;
    for (std::size_t from = 0; !ended; from += kSlice) {
        const std::size_t count = from < samples.size() ? std::min(kSlice, samples.size() - from) : 0;
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&encoder.dsp, static_cast<int>(count));
            for (std::size_t i = 0; i < count; ++i) buffer[0][i] = std::clamp(samples[from + i], -1.0f, 1.0f);
        }
        vorbis_analysis_wrote(&encoder.dsp, static_cast<int>(count));
        ended = count == 0;
        while (vorbis_analysis_blockout(&encoder.dsp, &encoder.block) == 1) {
            vorbis_analysis(&encoder.block, nullptr);
            vorbis_bitrate_addblock(&encoder.block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&encoder.dsp, &packet) == 1) {
                ogg_stream_packetin(&encoder.stream, &packet);
                while (ogg_stream_pageout(&encoder.stream, &page) != 0) append(out, page);
            }
        }
    }
    while (ogg_stream_flush(&encoder.stream, &page) != 0) append(out, page);

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}

}  // namespace nestovo::bake
