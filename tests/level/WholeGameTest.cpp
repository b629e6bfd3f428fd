// A whole new game played by a simple autoplayer, from LevelOne through LevelThirteen and on to
// LevelTwo, headless in virtual time.
#include <map>

#include "tests/level/LevelTestSupport.h"

using namespace nestovo;
using namespace nestovo::level;
using namespace nestovo::level::testing_support;

namespace {

/// Touches the start label once it is fully in, and every egg while it hovers; never a decoy.
class Autoplayer {
public:
    explicit Autoplayer(scene::View& view) : view_(view) {}

    void act() {
        auto level = std::dynamic_pointer_cast<LevelScene>(view_.sceneRef());
        if (!level || view_.inTransition() || !level->snapshot().ready) return;
        if (!level->snapshot().loopStarted) {
            if (probe(level).percMaxCaption()->alpha() == 1.0) touch(*level, startPoint(*level));
            return;
        }
        for (const auto& egg : probe(level).eggSprites()) {
            // Hovering: fully in, at the end of its fling (y +20 in its bird's space), not falling.
            if (egg->alpha() != 1.0 || egg->position().y != 20.0) continue;
            const Point at = egg->convertPointToNode({0, 0}, *level);
            if (level->nodeAtPoint(at) != egg) {
                ++blockedEggs;
                continue;
            }
            ++eggsTouched;
            touch(*level, at);
            return;
        }
    }

    int eggsTouched = 0;
    int blockedEggs = 0;

private:
    /// The middle of the start label's text.
    static Point startPoint(LevelScene& level) {
        const auto& label = *probe(level).percMaxCaption();
        const auto box = label.textBox();
        return label.convertPointToNode({box.x + box.width / 2, box.y + box.height / 2}, level);
    }
    void touch(LevelScene&, Point at) {
        view_.dispatchTouch(scene::TouchPhase::Began, 1, at);
        view_.dispatchTouch(scene::TouchPhase::Ended, 1, at);
    }

    scene::View& view_;
};

class WholeGame : public LevelTest {
protected:
    /// Plays from LevelOne until the view has shown `levels` levels; returns their names.
    std::vector<std::string> play(std::size_t levels, Autoplayer& player, int& strikes) {
        std::vector<std::string> seen;
        present("LevelOne");
        const long maxFrames = 60L * 60 * 120;  // two hours of play
        for (long f = 0; f < maxFrames; ++f) {
            auto level = shown();
            if (level && (seen.empty() || seen.back() != level->className())) {
                seen.push_back(level->className());
                if (seen.size() == levels) break;
            }
            if (level) strikes = std::max(strikes, level->snapshot().strikes);
            frame();
            player.act();
        }
        return seen;
    }
};

const std::vector<std::string> kExpectedOrder{"LevelOne",    "LevelTwo",      "LevelThree", "LevelFour", "LevelFive",
                                              "LevelSix",    "LevelEight",    "LevelNine",  "LevelTen",  "LevelEleven",
                                              "LevelTwelve", "LevelThirteen", "LevelTwo"};

TEST_F(WholeGame, AutoplayerCompletesEveryLevelInPlayOrder) {
    engine().reseed(2024);
    Autoplayer player(view());
    int strikes = 0;
    const auto seen = play(kExpectedOrder.size(), player, strikes);
    EXPECT_EQ(seen, kExpectedOrder);
    EXPECT_EQ(strikes, 0);
    EXPECT_EQ(player.blockedEggs, 0);
    // Every touched egg was a catch: 90 birds joined the stacks and twelve catches completed levels.
    const auto journal = shown()->snapshot().journal;
    EXPECT_EQ(static_cast<int>(journal.size()) + 12, player.eggsTouched);
    EXPECT_EQ(readSave()["currentScene"], "LevelTwo");
    EXPECT_EQ(sounds("bongos.m4a"), 12);
}

class WholeGameWithBakedArt : public WholeGame {
protected:
    std::filesystem::path bundleRoot() const override { return NESTOVO_BUILD_BUNDLE_DIR; }
};

TEST_F(WholeGameWithBakedArt, AutoplayerCompletesEveryLevelInPlayOrder) {
    if (!std::filesystem::exists(std::filesystem::path(NESTOVO_BUILD_BUNDLE_DIR) / "scenes" / "LevelThirteen.json"))
        GTEST_SKIP() << "no baked bundle at " << NESTOVO_BUILD_BUNDLE_DIR;
    engine().reseed(99);
    Autoplayer player(view());
    int strikes = 0;
    const auto seen = play(kExpectedOrder.size(), player, strikes);
    EXPECT_EQ(seen, kExpectedOrder);
    EXPECT_EQ(player.blockedEggs, 0);
}

}  // namespace
