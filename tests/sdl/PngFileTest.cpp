/*
 * Checks reading PNG images through TextureCache and writing them with savePngFile(). The reading
 * test puts a forged header, a real picture or other bytes under an image's name, asks a new cache
 * for it, and looks at both the placeholder flag and the console line. The writing test saves over
 * links, a folder, an old file and a new name, then checks the whole directory. Images are drawn
 * by a software renderer, so no window is needed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "SdlTestSupport.h"
#include "platform/core/Console.h"
#include "platform/sdl/PngFile.h"
#include "platform/sdl/TextureCache.h"

namespace nestovo::sdl {
namespace {

namespace fs = std::filesystem;
using testing::TempBundle;

// The first bytes of a PNG declaring `width` x `height` (signature and IHDR), followed by junk:
// the header is all a size check may read, and a decoder that believed it would allocate first.
std::string pngHeader(std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth = 8, std::uint8_t colour = 6) {
    std::string bytes = "\x89PNG\r\n\x1a\n";
    // PNG stores its numbers with the highest byte first: 30000 is 0x7530 and is written as 00 00
    // 75 30.
    auto big = [&](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((v >> shift) & 0xff);
    };
    // The length of the IHDR data: 4 + 4 bytes for the two sizes, one each for bit depth and
    // colour type, and the three zeros below.
    big(13);
    bytes += "IHDR";
    big(width);
    big(height);
    bytes += static_cast<char>(bitDepth);
    bytes += static_cast<char>(colour);
    // The count is given explicitly, because a string built from the literal "\0" alone would be
    // empty.
    bytes += std::string(3, '\0');
    big(0);  // no real CRC
    bytes += std::string(64, 'x');
    return bytes;
}

void writeFile(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A real PNG of `width` x `height` opaque pixels.
void writeRealPng(const fs::path& file, int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 200, 30, 255));
    IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
}

class PngFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The software renderer draws into this surface, so the surface must outlive it; TearDown
        // destroys the renderer first.
        target_ = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = SDL_CreateSoftwareRenderer(target_);
        ASSERT_NE(renderer_, nullptr);
    }
    void TearDown() override {
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(target_);
    }
    fs::path image(const std::string& name) const { return bundle.root() / "images" / (name + ".png"); }

    TempBundle bundle;
    SDL_Surface* target_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

TEST_F(PngFileTest, ImagesTooLargeOrNotPngAreRefusedFromTheHeaderWithOneLine) {
    // There are limits on both side and area. 5000 x 5000 keeps each side under 8192 and is still
    // refused, for its 25 million pixels, while 8192 x 1 loads and 8193 x 1 does not. The one-bit
    // case would be about 1.25 GB packed, but 40 GB at four bytes a pixel.
    const struct {
        const char* name;  // unique program-wide: each missing name is reported once per process
        std::string bytes;
        const char* says;  // empty: the image loads
    } cases[] = {
        {"hostile-giant", pngHeader(30000, 30000), "(30000 x 30000 pixels, larger than 8192 a side"},
        {"hostile-one-bit", pngHeader(100000, 100000, 1, 0), "(100000 x 100000 pixels"},
        {"hostile-area", pngHeader(5000, 5000), "(5000 x 5000 pixels"},
        {"hostile-empty-size", pngHeader(0, 7), "(an empty image)"},
        {"hostile-short", std::string("\x89PNG\r\n", 6), "(not a PNG image)"},
        {"hostile-nothing", "", "(not a PNG image)"},
        {"hostile-text", "just some text that is long enough to hold a header", "(not a PNG image)"},
        {"hostile-wide", "real:8193x1", "(8193 x 1 pixels"},
        {"hostile-bmp", "bmp", "(not a PNG image)"},
        {"fits-widest", "real:8192x1", ""},
        {"fits-small", "real:3x2", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // "real:WxH" and "bmp" are orders to make a picture of that kind; other strings are
        // written to the file byte for byte.
        if (c.bytes.rfind("real:", 0) == 0) {
            int w = 0, h = 0;
            std::sscanf(c.bytes.c_str(), "real:%dx%d", &w, &h);
            writeRealPng(image(c.name), w, h);
        } else if (c.bytes == "bmp") {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
            SDL_SaveBMP(s, image(c.name).string().c_str());  // a picture, but not the PNG its name says
            SDL_FreeSurface(s);
        } else {
            writeFile(image(c.name), c.bytes);
        }
        // Each case gets its own cache, so no texture is carried over from the one before.
        TextureCache cache(renderer_, bundle.images());
        const scene::Texture texture = scene::Texture::named(c.name);
        ConsoleCapture console;
        // A refused image still yields a texture to draw, so callers get a non-null result either
        // way; isPlaceholder() tells the two apart.
        EXPECT_NE(cache.get(texture), nullptr);
        if (std::string(c.says).empty()) {
            EXPECT_FALSE(cache.isPlaceholder(texture));
            EXPECT_EQ(console.text(), "");
        } else {
            EXPECT_TRUE(cache.isPlaceholder(texture));
            const std::string expected = std::string("Image could not be read: ") + c.name + " " + c.says;
            // Only the start of the line is compared, which is why the size cases in the table can
            // stop in the middle of a sentence.
            EXPECT_EQ(console.text().rfind(expected, 0), 0u) << console.text();
            EXPECT_EQ(std::count(console.text().begin(), console.text().end(), '\n'), 1) << console.text();
        }
    }
}

TEST_F(PngFileTest, ASavedPictureNeverGoesThroughALinkAndLeavesNoTemporaryFile) {
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 5, 3, 32, SDL_PIXELFORMAT_RGBA32);
    const fs::path dir = bundle.root() / "out";
    fs::create_directories(dir);
    writeFile(dir / "precious.txt", "the player's own file");
    fs::create_symlink(dir / "precious.txt", dir / "link.png");
    // The target does not exist. Writing through this link would create nowhere.txt, which is
    // checked for after the loop.
    fs::create_symlink(dir / "nowhere.txt", dir / "dangling.png");
    fs::create_directories(dir / "folder.png");
    // These bytes are not a PNG, so loading old.png afterwards can succeed only if its contents
    // were replaced.
    writeFile(dir / "old.png", "an older picture");

    const struct {
        const char* file;
        bool written;
        const char* says;
    } cases[] = {
        {"link.png", false, "it is a symbolic link"},
        {"dangling.png", false, "it is a symbolic link"},
        {"folder.png", false, "it is not a regular file"},
        {"old.png", true, ""},
        {"new.png", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string problem;
        EXPECT_EQ(savePngFile(picture, (dir / c.file).string(), problem), c.written);
        // A successful save must leave `problem` empty; a refused one must give exactly this
        // reason.
        EXPECT_EQ(problem, c.says);
        if (c.written) {
            std::string ignored;
            // The file is read back and its size of 5 x 3 compared, so a true result alone does
            // not pass. The caller frees the surface it gets.
            SDL_Surface* back = loadPngFile((dir / c.file).string(), ignored);
            ASSERT_NE(back, nullptr) << ignored;
            EXPECT_EQ(back->w, 5);
            EXPECT_EQ(back->h, 3);
            SDL_FreeSurface(back);
        }
    }
    SDL_FreeSurface(picture);
    EXPECT_EQ(readFile(dir / "precious.txt"), "the player's own file");
    EXPECT_FALSE(fs::exists(dir / "nowhere.txt"));
    // The refused save must also leave the link itself in place, not swap it for a regular file.
    EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before comparing. The list
    // is exact: a leftover temporary file would show up as an extra name.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"dangling.png", "folder.png", "link.png", "new.png", "old.png",
                                               "precious.txt"}));
}

}  // namespace
}  // namespace nestovo::sdl
