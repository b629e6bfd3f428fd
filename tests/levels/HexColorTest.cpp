#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "levels/HexColor.h"

namespace nestovo::levels {
namespace {

struct HexCase {
    std::string text;
    std::optional<std::array<int, 4>> rgba;  // 0 … 255 each; no value: no colour
};

std::string describe(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
            out += buffer;
        }
    }
    return "\"" + out + "\"";
}

TEST(ColorFromHex, Table) {
    using RGBA = std::array<int, 4>;
    const HexCase cases[] = {
        {"#b0d6dd", RGBA{176, 214, 221, 255}},
        {"E7916A", RGBA{231, 145, 106, 255}},
        {"e7916a", RGBA{231, 145, 106, 255}},
        {"  #c9edab\n", RGBA{201, 237, 171, 255}},
        {"#b0d6dd;", RGBA{176, 214, 221, 255}},
        {"#abc", RGBA{170, 187, 204, 255}},
        {"80ff0000", RGBA{255, 0, 0, 128}},
        {"#12345", RGBA{0, 0, 0, 255}},   // five digits: opaque black
        {"1234567", RGBA{0, 0, 0, 255}},  // seven digits: opaque black
        {"#zz", std::nullopt},
        {"", std::nullopt},
        {"   \n\t", std::nullopt},
        {"#", std::nullopt},
        {";#;", std::nullopt},
        // Our own cases.
        {"163748", RGBA{22, 55, 72, 255}},
        {"#b0#d6;dd", RGBA{176, 214, 221, 255}},  // '#' and ';' removed wherever they stand
        {"\t#FFFFFF\r\n", RGBA{255, 255, 255, 255}},
        {"0x00ff00", RGBA{0, 255, 0, 0}},    // eight characters: AARRGGBB of the value 0xff00
        {"0xabcd", RGBA{0, 171, 205, 255}},  // six characters, value 0xabcd
        {"0xF", RGBA{0, 0, 255, 255}},       // three characters: value 0xF, blue doubled
        {"0xz", RGBA{0, 0, 0, 255}},         // "0" read ("x" is no prefix without a digit)
        {"abcxyz", RGBA{0, 10, 188, 255}},   // six characters, reads only "abc" = 0xabc
        {"fff", RGBA{255, 255, 255, 255}},
        {"000", RGBA{0, 0, 0, 255}},
        {"00000000", RGBA{0, 0, 0, 0}},                // alpha first: fully transparent
        {"ffffffffffffffffffff", RGBA{0, 0, 0, 255}},  // saturates, twenty characters: black
        {"ab c", RGBA{0, 0, 0, 255}},                  // four characters
        {"a b", RGBA{0, 0, 170, 255}},                 // three characters, reads "a"
        {"# fff", RGBA{0, 0, 0, 255}},                 // " fff" is four characters
        {"# ff", RGBA{0, 255, 255, 255}},              // " ff": three characters, the blank skipped when reading
        {"g00000", std::nullopt},
        {"\xc2\xa0#b0d6dd\xe2\x80\xa8", RGBA{176, 214, 221, 255}},  // no-break space, line separator trimmed
        {"\xe3\x80\x80"
         "ff",
         RGBA{0, 0, 0, 255}},  // trimmed away: "ff" is two characters
        {"#\xe3\x80\x80"
         "ff",
         RGBA{0, 255, 255, 255}},  // inside, an ideographic space is one character
    };
    for (const auto& c : cases) {
        const auto color = colorFromHex(c.text);
        if (!c.rgba) {
            EXPECT_FALSE(color.has_value()) << describe(c.text);
            continue;
        }
        ASSERT_TRUE(color.has_value()) << describe(c.text);
        const auto& e = *c.rgba;
        EXPECT_EQ(*color, (Color{e[0] / 255.0, e[1] / 255.0, e[2] / 255.0, e[3] / 255.0})) << describe(c.text);
    }
}

TEST(ScanHexLongLong, Table) {
    struct ScanCase {
        std::string text;
        std::optional<std::uint64_t> value;
    };
    const ScanCase cases[] = {
        {"ff", 0xff},
        {"  \n0x1F", 0x1f},
        {"0XaB", 0xab},
        {"12zz", 0x12},
        {"0x", 0},
        {"0xg", 0},
        {"x12", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"-1", std::nullopt},
        {"ffffffffffffffff", UINT64_MAX},
        {"10000000000000000", UINT64_MAX},
        {"123456789abcdef0123", UINT64_MAX},
        {"0000000000000000000001", 1},  // leading zeros never overflow
    };
    for (const auto& c : cases) EXPECT_EQ(scanHexLongLong(c.text), c.value) << describe(c.text);
}

TEST(SharedColors, AreMadeOnceWithTheirValues) {
    EXPECT_EQ(nightSkyColor(), (Color{22 / 255.0, 55 / 255.0, 72 / 255.0, 1.0}));
    EXPECT_EQ(sunriseColor(), (Color{231 / 255.0, 145 / 255.0, 106 / 255.0, 1.0}));
    EXPECT_EQ(whiteColor(), Color::white());
    EXPECT_EQ(blackColor(), Color::black());
    EXPECT_EQ(&nightSkyColor(), &nightSkyColor());
    EXPECT_EQ(&sunriseColor(), &sunriseColor());
}

}  // namespace
}  // namespace nestovo::levels
