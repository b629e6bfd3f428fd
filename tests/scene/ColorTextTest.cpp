/*
 * Parses colour texts and compares the results with exact channel values, then checks that
 * malformed texts yield no colour.
 */
#include <gtest/gtest.h>

#include "platform/scene/ColorText.h"

using namespace nestovo;
using namespace nestovo::scene;

namespace {

TEST(ColorText, ReadsThreeSixAndEightDigits) {
    // A single digit counts twice, so "f" becomes ff and gives 1. The last pair of eight is the
    // alpha.
    const struct {
        const char* text;
        Color expected;
    } cases[] = {
        {"#ffffff", Color::white()},
        {"000000", Color::black()},
        {"  #FF0000;  ", {1, 0, 0, 1}},
        {"#0f0", {0, 1, 0, 1}},
        {"#336699", {0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0, 1}},
        {"#00000080", {0, 0, 0, 0x80 / 255.0}},
    };
    for (const auto& c : cases) {
        const auto color = colorFromText(c.text);
        ASSERT_TRUE(color) << c.text;
        EXPECT_EQ(*color, c.expected) << c.text;
    }
}

TEST(ColorText, RefusesEverythingElse) {
    // Covers wrong digit counts, inner spaces, a foreign prefix and non-hex letters.
    for (const char* text :
         {"", "#", "red", "#12", "#1234", "#12345", "#1234567", "#123456789", "#12 34 56", "0x123456", "#ggg"})
        EXPECT_FALSE(colorFromText(text)) << text;
}

}  // namespace
