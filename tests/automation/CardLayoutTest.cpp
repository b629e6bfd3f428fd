// The start card, the pause card and the settings card laid out as the window draws them (real
// fonts, both text sizes, every language, from a phone's screen down to 800 × 600): no text or
// button stands on another, and the start card keeps inside the scene.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "AutomationTestSupport.h"
#include "app/FingerFit.h"
#include "app/PauseCard.h"
#include "app/ServicesOverlay.h"
#include "app/SettingsCard.h"
#include "app/Shell.h"
#include "app/automation/AutomationQueries.h"
#include "levels/LevelCatalogue.h"
#include "levels/SceneSchema.h"
#include "platform/scene/LabelNode.h"
#include "platform/scene/SpriteNode.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/SdlLibraries.h"
#include "platform/services/PlayerSettings.h"
#include "scenes/level/LevelScene.h"
#include "tests/level/LevelSceneProbe.h"

namespace nestovo::app {
namespace {

// A drawn frame in scene points.
struct Frame {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    void add(const Frame& other) {
        if (other.empty()) return;
        if (empty()) {
            *this = other;
            return;
        }
        x0 = std::min(x0, other.x0), y0 = std::min(y0, other.y0);
        x1 = std::max(x1, other.x1), y1 = std::max(y1, other.y1);
    }
};

// Two frames overlap by more than a hair (a pixel of rounding either way).
bool overlap(const Frame& a, const Frame& b) {
    return std::min(a.x1, b.x1) - std::max(a.x0, b.x0) > 1.0 && std::min(a.y1, b.y1) - std::max(a.y0, b.y0) > 1.0;
}

Frame inScene(const scene::Node& node, double x0, double y0, double x1, double y1) {
    const Affine toScene = node.transformToScene();
    Frame frame;
    for (const Point corner : {Point{x0, y0}, Point{x1, y0}, Point{x0, y1}, Point{x1, y1}})
        frame.add({toScene.apply(corner).x, toScene.apply(corner).y, toScene.apply(corner).x + 1e-9,
                   toScene.apply(corner).y + 1e-9});
    return frame;
}

// Where a node draws at `textScale`: its own box (a sprite's size, a label's text at the size the
// text scale draws it), with `withChildren` everything under it too.
Frame drawnFrame(const scene::Node& node, double textScale, bool withChildren) {
    Frame frame;
    if (const auto* sprite = dynamic_cast<const scene::SpriteNode*>(&node);
        sprite && sprite->size().width > 0 && sprite->size().width < 2000) {
        const Size size = sprite->size();
        const Point anchor = sprite->anchorPoint();
        frame.add(inScene(node, -anchor.x * size.width, -anchor.y * size.height, (1 - anchor.x) * size.width,
                          (1 - anchor.y) * size.height));
    }
    if (const auto* label = dynamic_cast<const scene::LabelNode*>(&node); label && !label->text().empty()) {
        const auto box = label->textBoxAtSize(label->scaledFontSize(textScale, levels::schema::kSceneWidth));
        frame.add(inScene(node, box.x, box.y, box.x + box.width, box.y + box.height));
    }
    if (withChildren)
        for (const auto& child : node.children())
            if (!child->isHidden()) frame.add(drawnFrame(*child, textScale, true));
    return frame;
}

class CardLayoutTest : public testing::RealFontsTest {
protected:
    std::unique_ptr<Shell> shell(const std::string& locale, int width, int height) {
        Options options = fixtureOptions();
        options.bundleDir = testing::kBuildBundle.string();
        options.locale = locale;
        options.viewportWidth = width;
        options.viewportHeight = height;
        auto made = std::make_unique<Shell>(options, writer());
        EXPECT_TRUE(made->start());
        return made;
    }
    static void wait(Shell& shell, double seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) shell.advance(1.0 / 60.0);
    }
    // Every pair of `named` frames apart.
    static void expectApart(const std::vector<std::pair<std::string, Frame>>& named) {
        for (std::size_t i = 0; i < named.size(); ++i)
            for (std::size_t j = i + 1; j < named.size(); ++j)
                EXPECT_FALSE(overlap(named[i].second, named[j].second))
                    << named[i].first << " and " << named[j].first << " overlap";
    }
};

const char* const kLocales[] = {"en", "de", "fr"};
const double kTextScales[] = {1.0, services::PlayerSettings::kLargeTextScale};

TEST_F(CardLayoutTest, TheStartCardsLinesStandApartInEveryLevelLanguageAndTextSize) {
    for (const char* locale : kLocales) {
        for (const auto& definition : levels::levelCatalogue()) {
            SCOPED_TRACE(std::string(locale) + " " + definition.name);
            std::filesystem::remove_all(dir() / "data");
            std::filesystem::create_directories(dir() / "data");
            std::ofstream(dir() / "data" / "nestovo20.json")
                << R"({"days":3,"journalTextures":[],"perchCount":1,"currentScene":")" + definition.name + "\"}";
            auto game = shell(locale, 800, 600);
            services::PlayerSettings relaxed;
            relaxed.relaxed = true;
            game->setPlayerSettings(relaxed);
            game->key(Shell::Key::Enter);
            wait(*game, 8);
            const scene::Scene* level = game->view().scene();
            ASSERT_NE(level, nullptr);
            ASSERT_EQ(level->className(), definition.name);
            for (const double scale : kTextScales) {
                SCOPED_TRACE(scale);
                std::vector<std::pair<std::string, Frame>> frames;
                for (const char* name : {"PerchMaximum", "RelaxedNote", "StartLevel", "StartGoal", "StartAction"}) {
                    const auto node = level->findDescendant(name);
                    ASSERT_TRUE(node) << name;
                    // The start label on its own: the relaxed note hangs under it.
                    frames.emplace_back(name, drawnFrame(*node, scale, std::string(name) != "PerchMaximum"));
                    const Frame& frame = frames.back().second;
                    EXPECT_GE(frame.x0, -levels::schema::kSceneWidth / 2.0) << name;
                    EXPECT_LE(frame.x1, levels::schema::kSceneWidth / 2.0) << name;
                    EXPECT_GE(frame.y0, -levels::schema::kSceneHeight / 2.0) << name;
                }
                expectApart(frames);
            }
        }
    }
}

TEST_F(CardLayoutTest, ThePauseAndSettingsCardsStandApartAtEveryWindowShape) {
    // The last two: a phone's touch screen, where the buttons grow for a finger (on its side, the
    // settings card in two columns).
    const struct {
        int width, height;
        bool fingers;
    } shapes[] = {{750, 1334, false}, {1600, 900, false}, {1280, 720, false},
                  {800, 600, false},  {390, 844, true},   {844, 390, true}};
    for (const char* locale : kLocales) {
        for (const auto& shape : shapes) {
            SCOPED_TRACE(std::string(locale) + " " + std::to_string(shape.width) + "x" + std::to_string(shape.height));
            auto game = shell(locale, shape.width, shape.height);
            if (shape.fingers) game->fitForFingers({48, {}});
            game->pause();
            game->showSettings(true);
            for (const double scale : kTextScales) {
                SCOPED_TRACE(scale);
                const struct {
                    const scene::Scene& root;
                    std::vector<std::string> parts;
                } cards[] = {
                    {game->pauseCard().root(),
                     {"PauseTitle", "Resume", "Mute", "Fullscreen", "Quit", "Settings", "Controls-0", "Controls-1",
                      "Controls-2", "Controls-3", "Controls-4", "Controls-5", "Controls-6", "Controls-7"}},
                    {game->settingsCard().root(),
                     {"SettingsTitle",    "VolumeLabel",        "VolumeDown",       "VolumeValue",    "VolumeUp",
                      "MusicVolumeLabel", "MusicVolumeDown",    "MusicVolumeValue", "MusicVolumeUp",  "TextSizeLabel",
                      "TextSize",         "ReducedMotionLabel", "ReducedMotion",    "RelaxedLabel",   "Relaxed",
                      "SettingsHelp-0",   "SettingsHelp-1",     "SettingsHelp-2",   "SettingsHelp-3", "SettingsHelp-4",
                      "SettingsDone"}},
                };
                for (const auto& card : cards) {
                    std::vector<std::pair<std::string, Frame>> frames;
                    for (const auto& name : card.parts) {
                        const auto node = card.root.findDescendant(name);
                        ASSERT_TRUE(node) << name;
                        frames.emplace_back(name, drawnFrame(*node, scale, true));
                    }
                    expectApart(frames);
                }
                // The volume is said at its full size, not shrunk to fit ("100 %" is the widest).
                services::PlayerSettings loud;
                loud.effectsVolume = 100;
                game->setPlayerSettings(loud);
                const auto value = std::dynamic_pointer_cast<scene::LabelNode>(
                    game->settingsCard().root().findDescendant("VolumeValue"));
                ASSERT_TRUE(value);
                EXPECT_NEAR(value->scaledFontSize(scale, 0.0), value->fontSize() * scale, 0.01) << value->text();
            }
        }
    }
}

TEST_F(CardLayoutTest, TheGameEndPageAndTheFinaleStandApart) {
    for (const char* locale : kLocales) {
        for (const bool touch : {true, false}) {
            SCOPED_TRACE(std::string(locale) + (touch ? " touch" : " mouse"));
            std::filesystem::remove_all(dir() / "data");
            std::filesystem::create_directories(dir() / "data");
            std::string journal;
            for (int n = 0; n < 120; ++n) journal += std::string(n ? "," : "") + "\"jay\"";
            std::ofstream(dir() / "data" / "nestovo20.json")
                << R"({"days":3,"perchCount":12,"currentScene":"LevelThirteen","journalTextures":[)" + journal +
                       R"(],"birds":["jay","jay","jay","jay","jay","jay","jay","jay","jay","jay","jay","jay"]})";
            auto game = shell(locale, 800, 600);
            game->services().setTouchScreen(touch);
            game->key(Shell::Key::Enter);
            wait(*game, 8);
            auto* level = dynamic_cast<level::LevelScene*>(game->view().scene());
            ASSERT_NE(level, nullptr);
            game->key(Shell::Key::Enter);  // play starts
            // The finale: the round's last level completed.
            level::probe(*level).catchEgg({0, 0});
            wait(*game, 0.5);
            ASSERT_TRUE(level->snapshot().finale);
            for (const double scale : kTextScales) {
                std::vector<std::pair<std::string, Frame>> frames;
                for (const char* name :
                     {"LevelCompleteTitle", "LevelCompleteBirds", "LevelCompleteJournal", "LevelCompleteCue"}) {
                    frames.emplace_back(name, drawnFrame(*level->findDescendant(name), scale, true));
                    EXPECT_GE(frames.back().second.x0, -levels::schema::kSceneWidth / 2.0) << name;
                    EXPECT_LE(frames.back().second.x1, levels::schema::kSceneWidth / 2.0) << name;
                }
                expectApart(frames);
            }
        }
    }
    for (const char* locale : kLocales) {
        SCOPED_TRACE(locale);
        std::filesystem::remove_all(dir() / "data");
        std::filesystem::create_directories(dir() / "data");
        std::string journal;
        for (int n = 0; n < 120; ++n) journal += std::string(n ? "," : "") + "\"jay\"";
        std::ofstream(dir() / "data" / "nestovo20.json")
            << R"({"days":3,"perchCount":1,"currentScene":"LevelTwo","journalTextures":[)" + journal + "]}";
        auto game = shell(locale, 800, 600);
        game->key(Shell::Key::Enter);
        wait(*game, 8);
        auto* level = dynamic_cast<level::LevelScene*>(game->view().scene());
        ASSERT_NE(level, nullptr);
        game->key(Shell::Key::Enter);
        level::probe(*level).catchEgg({0, 0});  // an egg of this run: the page marks it and says so
        level::probe(*level).addStrikes(6);
        level::probe(*level).dayStep();
        wait(*game, 2.5);
        ASSERT_FALSE(level->snapshot().journalNote.text.empty());
        for (const double scale : kTextScales) {
            SCOPED_TRACE(scale);
            std::vector<std::pair<std::string, Frame>> frames;
            const auto overlay = level->childNodeWithName(std::string(levels::schema::kGameOver));
            ASSERT_TRUE(overlay);
            // The journal's grid of slots, as one.
            Frame grid;
            for (int n = 0; n < levels::schema::kJournalSlots; ++n)
                if (const auto slot = overlay->findDescendant(levels::schema::journalSlotName(n)))
                    grid.add(drawnFrame(*slot, scale, false));
            frames.emplace_back("the grid", grid);
            for (const char* name : {"GameEndTitle", "GameEndCause", "GameEndCount", "JournalNote", "GameEndHint",
                                     "GameEndAction", "PlayOn"}) {
                const auto node = overlay->childNodeWithName(name);
                ASSERT_TRUE(node) << name;
                frames.emplace_back(name, drawnFrame(*node, scale, true));
                EXPECT_GE(frames.back().second.y0, -levels::schema::kSceneHeight / 2.0) << name;
            }
            expectApart(frames);
        }
    }
}

// A phone page's touch screen (one drawable pixel to the CSS pixel here): every button a finger
// meets is 48 pixels or more each way, 8 or more from the others, and inside the screen less the
// insets the page gives (a landscape phone's notch and rounded corners).
TEST_F(CardLayoutTest, OnAPhonesTouchScreenEveryButtonIsFingerSizedAndClearOfTheInsets) {
    constexpr double kFinger = FingerFit::kCssPixels, kGap = 8;
    const FingerFit::Insets landscapeInsets{0, 47, 21, 47};
    const std::vector<std::string> corners{"Speaker", "PauseButton", "TitleSettings", "AccessPoint"};
    const std::vector<std::string> pauseCard{"Resume", "Mute", "Fullscreen", "Settings", "Speaker"};
    const std::vector<std::string> settingsCard{"VolumeDown", "VolumeUp",      "MusicVolumeDown", "MusicVolumeUp",
                                                "TextSize",   "ReducedMotion", "Relaxed",         "SettingsDone"};
    const struct {
        const char* what;
        int width, height;
        FingerFit::Insets insets;
        const std::vector<std::string>& buttons;
        int card;  // 0 the title, 1 the pause card, 2 the settings card
    } cases[] = {
        {"portrait title", 390, 844, {}, corners, 0},
        {"portrait pause card", 390, 844, {}, pauseCard, 1},
        {"portrait settings card", 390, 844, {}, settingsCard, 2},
        {"landscape title", 844, 390, landscapeInsets, corners, 0},
        {"landscape pause card", 844, 390, landscapeInsets, pauseCard, 1},
        {"landscape settings card", 844, 390, landscapeInsets, settingsCard, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto game = shell("en", c.width, c.height);
        // As the phone page sets the game up.
        game->pauseCard().setOffersQuit(false);
        game->pauseCard().setOffersPauseButton(true);
        game->pauseCard().setTouchOnly(true);
        game->fitForFingers({kFinger, [insets = c.insets] { return insets; }});
        wait(*game, 3);
        if (c.card >= 1) game->pause();
        if (c.card == 2) game->showSettings(true);
        const scene::View& view = game->view();
        std::vector<std::pair<std::string, Frame>> boxes;  // in viewport pixels, y down
        for (const auto& name : c.buttons) {
            scene::NodePtr node;
            for (const scene::Scene* root :
                 {&game->overlay().root(), &game->pauseCard().root(), &game->settingsCard().root()})
                if (!node) node = findVisibleNode(*root, name);
            ASSERT_TRUE(node) << name;
            const auto* sprite = dynamic_cast<const scene::SpriteNode*>(node.get());
            ASSERT_TRUE(sprite) << name;
            const Frame inScenePoints = drawnFrame(*sprite, 1.0, false);
            const Point a = view.viewportFromScene({inScenePoints.x0, inScenePoints.y0});
            const Point b = view.viewportFromScene({inScenePoints.x1, inScenePoints.y1});
            const Frame box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
            EXPECT_GE(box.x1 - box.x0, kFinger - 0.5) << name;
            EXPECT_GE(box.y1 - box.y0, kFinger - 0.5) << name;
            EXPECT_GE(box.x0, c.insets.left - 0.5) << name;
            EXPECT_LE(box.x1, c.width - c.insets.right + 0.5) << name;
            EXPECT_GE(box.y0, c.insets.top - 0.5) << name;
            EXPECT_LE(box.y1, c.height - c.insets.bottom + 0.5) << name;
            boxes.emplace_back(name, box);
        }
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const Frame& p = boxes[i].second;
                const Frame& q = boxes[j].second;
                const double gap = std::max({p.x0 - q.x1, q.x0 - p.x1, p.y0 - q.y1, q.y0 - p.y1});
                EXPECT_GE(gap, kGap - 0.5) << boxes[i].first << " and " << boxes[j].first;
            }
        }
    }
}

}  // namespace
}  // namespace nestovo::app
