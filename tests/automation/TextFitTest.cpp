#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "AutomationTestSupport.h"
#include "app/PauseCard.h"
#include "app/ServicesOverlay.h"
#include "app/Shell.h"
#include "birds/Catalogue.h"
#include "levels/HexColor.h"
#include "levels/LevelCatalogue.h"
#include "platform/scene/LabelNode.h"
#include "platform/scene/SpriteNode.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/SdlLibraries.h"
#include "scenes/level/LevelScene.h"

namespace nestovo::app {
namespace {

class TextFitTest : public testing::RealFontsTest {
protected:
    Options localeOptions(const std::string& locale) const {
        Options options = fixtureOptions();
        options.bundleDir = testing::kBuildBundle.string();
        options.locale = locale;
        return options;
    }
};

const char* const kLocales[] = {"en", "de", "fr"};

// Every label inside a box (a sprite with a size: a button, a panel) and the room its box gives it.
void collectBoxedLabels(const scene::Node& node, std::vector<std::pair<const scene::LabelNode*, double>>& out) {
    for (const auto& child : node.children()) {
        const auto* label = dynamic_cast<const scene::LabelNode*>(child.get());
        const auto* box = dynamic_cast<const scene::SpriteNode*>(&node);
        // Centred texts are the ones in boxes; the access point's name is beside its badge, on a plate of its own.
        if (label && box && label->horizontalAlignment() == scene::HorizontalAlignment::Center &&
            box->size().width > 0.0 && box->size().width < 2000.0) {
            // The label may sit off the box's centre: its room is what is left to the nearer edge.
            out.emplace_back(label, box->size().width - 2.0 * std::abs(label->position().x));
        }
        collectBoxedLabels(*child, out);
    }
}

TEST_F(TextFitTest, EveryTextFitsItsBoxInEveryLanguage) {
    for (const char* locale : kLocales) {
        SCOPED_TRACE(locale);
        Shell shell(localeOptions(locale), writer());
        ASSERT_TRUE(shell.start());
        std::vector<std::pair<const scene::LabelNode*, double>> labels;
        collectBoxedLabels(shell.overlay().root(), labels);
        collectBoxedLabels(shell.pauseCard().root(), labels);
        shell.setMuted(true);  // the Mute button's other text
        collectBoxedLabels(shell.pauseCard().root(), labels);
        EXPECT_GE(labels.size(), 20u) << "the sign-in sheet, the dashboard's buttons and the pause card";
        for (const auto& [label, room] : labels) {
            SCOPED_TRACE(label->name() + ": " + label->text());
            EXPECT_LE(label->textBox().width, room);
        }
        // The first level's texts, across the playfield: the start label and the hint.
        const struct {
            const char* english;
            double size;
        } tutorial[] = {{level::LevelScene::kTutorialStartText, 64},
                        {level::LevelScene::kTutorialMissedEggText, 30},
                        {level::LevelScene::kTutorialDecoyText, 30}};
        for (const auto& text : tutorial) {
            const auto line = scene::LabelNode::make(shell.services().localized(text.english));
            line->setFontName("DejaVu Sans Bold");
            line->setFontSize(text.size);
            EXPECT_LE(line->textBox().width, 750.0 - 2 * 24) << line->text();
        }
        // Bird names are captions under the sighting picture, across the playfield.
        const auto caption = scene::LabelNode::make("");
        caption->setFontName("DejaVu Sans Bold");
        caption->setFontSize(40);
        for (const birds::Species& species : birds::speciesCatalogue()) {
            caption->setText(shell.services().localized(std::string(species.englishName)));
            EXPECT_LE(caption->textBox().width, 750.0 - 2 * 24) << caption->text();
        }
    }
}

// WCAG contrast of two opaque colours.
double contrast(const Color& a, const Color& b) {
    auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    auto luminance = [&](const Color& c) { return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b); };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(TextFitTest, TheAccessPointNameReadsOnEveryLevelColourNightIncluded) {
    Shell shell(localeOptions("en"), writer());
    ASSERT_TRUE(shell.start());
    const auto plate =
        std::dynamic_pointer_cast<scene::SpriteNode>(shell.overlay().root().findDescendant("AccessPointPlate"));
    const auto name =
        std::dynamic_pointer_cast<scene::LabelNode>(shell.overlay().root().findDescendant("AccessPointHighlight"));
    ASSERT_TRUE(plate && name);
    std::vector<Color> backgrounds{levels::nightSkyColor(), levels::sunriseColor(), levels::whiteColor(),
                                   levels::blackColor()};
    for (const auto& level : levels::levelCatalogue())
        backgrounds.push_back(*levels::colorFromHex(level.levelColorHex));
    const Color ink = name->fontColor();
    const double a = plate->alpha() * plate->color().a;
    for (const Color& background : backgrounds) {
        const Color shown{plate->color().r * a + background.r * (1 - a), plate->color().g * a + background.g * (1 - a),
                          plate->color().b * a + background.b * (1 - a), 1.0};
        EXPECT_GE(contrast(ink, shown), 4.5) << background.r << " " << background.g << " " << background.b;
    }
}

}  // namespace
}  // namespace nestovo::app
