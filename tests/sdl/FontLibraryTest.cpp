#include <gtest/gtest.h>

#include <filesystem>

#include "platform/scene/LabelNode.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/SdlLibraries.h"

namespace nestovo::sdl {
namespace {

class FontLibraryTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(SdlLibraries::ensure(false)); }
};

std::string fileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

TEST_F(FontLibraryTest, NamesPickFamilyAndStyleFallingBackToDejaVuSans) {
    // Family and style are resolved apart: an unknown family ending in "Bold" falls back to DejaVu
    // Sans but stays bold. Case does not matter.
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"DejaVu Sans", "DejaVuSans.ttf"},
        {"DejaVu Sans Bold", "DejaVuSans-Bold.ttf"},
        {"dejavu sans bold", "DejaVuSans-Bold.ttf"},
        {"DejaVu Sans Bold Oblique", "DejaVuSans-BoldOblique.ttf"},
        {"Helvetica Neue Nonexistent", "DejaVuSans.ttf"},
        {"Nonexistent Family Bold", "DejaVuSans-Bold.ttf"},
        {"", "DejaVuSans.ttf"},
    };
    for (const auto& c : cases) EXPECT_EQ(fileName(FontLibrary::shared().fileFor(c.name)), c.file) << c.name;
}

TEST_F(FontLibraryTest, MeasuresGrowWithTextAndSize) {
    FontLibrary& fonts = FontLibrary::shared();
    const Size one = fonts.measure("Start", "DejaVu Sans", 32);
    const Size two = fonts.measure("StartStart", "DejaVu Sans", 32);
    const Size big = fonts.measure("Start", "DejaVu Sans", 64);
    EXPECT_GT(one.width, 40);
    EXPECT_NEAR(two.width, 2 * one.width, 2.0);
    EXPECT_NEAR(big.width, 2 * one.width, 3.0);
    // At size 32 this expects 37.12, give or take 3.
    EXPECT_NEAR(one.height, 32 * 1.16, 3.0);  // DejaVu's line height is about 1.16 em
    EXPECT_GT(fonts.measure("Start", "DejaVu Sans Bold", 32).width, one.width);
    // Empty text and a size of 0 both measure as zero width.
    EXPECT_EQ(fonts.measure("", "DejaVu Sans", 32).width, 0.0);
    EXPECT_EQ(fonts.measure("Start", "DejaVu Sans", 0).width, 0.0);
}

// Measurements are kept by text, font and whole pixel size: asked again (also past the point where
// the kept ones are let go), at a fractional size of the same pixels, in another font or size, each
// answer is what the font itself says.
TEST_F(FontLibraryTest, KeptMeasurementsAnswerAsTheFontDoes) {
    FontLibrary& fonts = FontLibrary::shared();
    const Size start = fonts.measure("Start", "DejaVu Sans", 32);
    const Size bold = fonts.measure("Start", "DejaVu Sans Bold", 32);
    const Size wide = fonts.measure("Start!", "DejaVu Sans", 32);
    const Size larger = fonts.measure("Start", "DejaVu Sans", 33);
    EXPECT_LT(start.width, bold.width);
    EXPECT_LT(start.width, wide.width);
    EXPECT_LT(start.width, larger.width);
    for (int i = 0; i < 5000; ++i) fonts.measure("line " + std::to_string(i), "DejaVu Sans", 20);
    const struct {
        const char* text;
        const char* font;
        double size;
        Size expected;
    } cases[] = {
        {"Start", "DejaVu Sans", 32, start},
        {"Start", "DejaVu Sans Bold", 32, bold},
        {"Start!", "DejaVu Sans", 32, wide},
        {"Start", "DejaVu Sans", 33, larger},
        {"Start", "DejaVu Sans", 32.4, {start.width * 32.4 / 32, start.height * 32.4 / 32}},
    };
    for (int round = 0; round < 2; ++round)
        for (const auto& c : cases) {
            const Size measured = fonts.measure(c.text, c.font, c.size);
            EXPECT_DOUBLE_EQ(measured.width, c.expected.width) << c.text << " " << c.font << " " << c.size;
            EXPECT_DOUBLE_EQ(measured.height, c.expected.height) << c.text << " " << c.font << " " << c.size;
        }
    fonts.closeAll();
    EXPECT_DOUBLE_EQ(fonts.measure("Start", "DejaVu Sans", 32).width, start.width) << "once the fonts are closed";
}

TEST_F(FontLibraryTest, TheFontMeasurerMakesLabelBoxesTheDrawnSize) {
    const scene::LabelNode::Measurer fonts = fontMeasurer();
    // The route is a named local, so it is in place before the label is measured and lasts through
    // the checks below.
    const scene::LabelNode::MeasurerRoute measuring(fonts);
    auto label = scene::LabelNode::make("Reset");
    label->setFontName("DejaVu Sans Bold");
    label->setFontSize(40);
    const Size measured = FontLibrary::shared().measure("Reset", "DejaVu Sans Bold", 40);
    const auto box = label->textBox();
    EXPECT_DOUBLE_EQ(box.width, measured.width);
    EXPECT_DOUBLE_EQ(box.height, measured.height);
    // One unit inside the right edge must hit and one unit outside must miss.
    EXPECT_TRUE(label->frameContains({box.x + box.width - 1, box.y + 1}));
    EXPECT_FALSE(label->frameContains({box.x + box.width + 1, box.y + 1}));
}

}  // namespace
}  // namespace nestovo::sdl
