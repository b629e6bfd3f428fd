/*
 * Checks the particle effects that a scene shows by name: which file an effect uses, where it is
 * placed and when it goes. An EffectPlayer holds the season and night files, looks up the effect,
 * adds an emitter to the scene under the effect's name and starts a timer on the scene that later
 * removes it by that name. Tests move time forward with advance() and look at the scene's children
 * and its action count. Because the timers are scene actions, stopping the scene's actions also
 * stops the removal.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "levels/LevelCatalogue.h"
#include "platform/core/Console.h"
#include "platform/scene/EmitterNode.h"
#include "platform/scene/Scene.h"
#include "platform/scene/View.h"
#include "scenes/shared/EffectPlayer.h"
#include "scenes/shared/Effects.h"
#include "tests/shared/SceneHarness.h"

using namespace nestovo;
using nestovo::testkit::advance;

namespace {

class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override { view.presentScene(scene); }

    /// Every direct child of the scene called `name`, oldest first.
    std::vector<scene::NodePtr> childrenNamed(const std::string& name) const {
        // Collects from the scene's own child list, so the order is that of adding, and the first
        // match is the one removeEffect() takes.
        std::vector<scene::NodePtr> found;
        for (const auto& child : scene->children())
            if (child->name() == name) found.push_back(child);
        return found;
    }

    testkit::ServicesForTest services{NESTOVO_TEST_DATA_DIR "/bundle", "effects"};
    scene::View view{services.engine};
    std::shared_ptr<scene::Scene> scene = std::make_shared<scene::Scene>();
    // LevelTwo-like files; the fixture bundle has no "Winter" particle file.
    shared::EffectPlayer effects{"Autumn.sks", "Night.sks"};
};

TEST(EffectTable, NamesFilesPlacesAndLives) {
    const struct {
        const char* name;
        const char* file;
        bool atGivenPoint;
        double life;
    } cases[] = {
        {"Poof", "Poof.sks", true, 10.0},
        {"Season", "Summer.sks", false, 30.0},
        {"Rain", "Rain.sks", false, 30.0},
        {"Night", "Halloween.sks", false, 30.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only "Season" and "Night" use the two files passed in; "Poof" and "Rain" have fixed
        // ones. The effect's name stays "Night" even when its file is Halloween.sks, so code that
        // looks for the node does not depend on the level.
        const auto effect = shared::effectNamed(c.name, "Summer.sks", "Halloween.sks");
        ASSERT_TRUE(effect.has_value());
        EXPECT_EQ(effect->name, c.name);
        EXPECT_EQ(effect->particleFile, c.file);
        EXPECT_EQ(effect->atGivenPoint, c.atGivenPoint);
        EXPECT_EQ(effect->lifeSeconds, c.life);
    }
    // Names must match exactly: case and trailing spaces count, and a file name is not an effect
    // name.
    for (const char* unknown : {"", "poof", "Snow", "Season ", "Poof.sks"})
        EXPECT_FALSE(shared::effectNamed(unknown, "Summer.sks", "Night.sks").has_value()) << unknown;
}

TEST_F(EffectsTest, EachEffectIsShownNamedAndRemovedAfterItsLife) {
    const struct {
        const char* name;
        // Each row passes the point {50, 60}, but only "Poof" uses it; the others stay at the
        // origin.
        Point expectedPosition;
        double life;
        const char* texture;
    } cases[] = {
        {"Poof", {50, 60}, 10.0, "particle-spark"},
        {"Season", {0, 0}, 30.0, "particle-leaf"},
        {"Rain", {0, 0}, 30.0, "particle-drop"},
        {"Night", {0, 0}, 30.0, "particle-star"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        effects.showEffect(*scene, c.name, {50, 60});
        const auto shown = childrenNamed(c.name);
        ASSERT_EQ(shown.size(), 1u);
        // The child list holds plain nodes, so the cast also proves that what was added is an
        // emitter.
        auto emitter = std::dynamic_pointer_cast<scene::EmitterNode>(shown.front());
        ASSERT_NE(emitter, nullptr);
        EXPECT_EQ(emitter->position(), c.expectedPosition);
        EXPECT_EQ(emitter->targetNode(), scene.get()) << "particles live in the scene's space";
        EXPECT_EQ(emitter->settings().texture.name(), c.texture);
        EXPECT_EQ(scene->actionCount(), 1u) << "the life timer runs on the scene";

        // Looks just before and just after the end: for a life of 10 s the effect is still there
        // at 9.9 s and gone at 10.1 s. The margin keeps the check clear of rounding in the frame
        // steps.
        advance(view, c.life - 0.1);
        EXPECT_EQ(childrenNamed(c.name).size(), 1u);
        advance(view, 0.2);
        EXPECT_TRUE(childrenNamed(c.name).empty());
        // The timer ends with its effect, which leaves the scene empty for the next row.
        EXPECT_EQ(scene->actionCount(), 0u);
    }
}

// The first poof starts at 0 s and ends at 10 s, the second starts at 3 s and ends at 13 s. Both
// carry the same name, so removing the first child of that name takes the right one only because
// the older one comes first.
TEST_F(EffectsTest, TwoPoofsGoTenSecondsAfterEachOlderFirst) {
    effects.showEffect(*scene, "Poof", {10, 20});
    advance(view, 3.0);
    effects.showEffect(*scene, "Poof", {30, 40});

    advance(view, 6.9);  // 9.9 s after the first
    ASSERT_EQ(childrenNamed("Poof").size(), 2u);
    advance(view, 0.2);  // 10.1 s
    auto left = childrenNamed("Poof");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front()->position(), (Point{30, 40})) << "the older one goes first";
    advance(view, 2.8);  // 12.9 s
    EXPECT_EQ(childrenNamed("Poof").size(), 1u);
    advance(view, 0.2);  // 13.1 s
    EXPECT_TRUE(childrenNamed("Poof").empty());
}

// A failed lookup or load must happen before anything is added: no node, no timer and no console
// line, so a missing decoration does not disturb the game.
TEST_F(EffectsTest, NothingIsShownAndNoTimerStartsForUnknownNamesOrMissingFiles) {
    const struct {
        // Each row has its own player, because the bad file name belongs to the player and the
        // effect name to the call.
        shared::EffectPlayer player;
        const char* name;
    } cases[] = {
        {{"Autumn.sks", "Night.sks"}, "Snow"},
        {{"Autumn.sks", "Night.sks"}, ""},
        {{"Winter.sks", "Night.sks"}, "Season"},             // the bundle has no Winter file
        {{"Autumn.sks", "Moonlight.sks"}, "Night"},          // nor this one
        {{"../particles/Poof.sks", "Night.sks"}, "Season"},  // names never leave the bundle
        {{"Autumn.sks", "/etc/passwd"}, "Night"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " with " + c.player.seasonFile() + " / " + c.player.nightFile());
        // A new capture for each row, so that output from one row cannot be blamed on another.
        ConsoleCapture console;
        c.player.showEffect(*scene, c.name, {1, 2});
        EXPECT_TRUE(scene->children().empty());
        EXPECT_EQ(scene->actionCount(), 0u);
        EXPECT_EQ(console.text(), "") << "skipped silently";
    }
}

TEST_F(EffectsTest, LevelSevenNightIsTheHalloweenFileStillCalledNight) {
    const auto* levelSeven = levels::findLevel("LevelSeven");
    ASSERT_NE(levelSeven, nullptr);
    // Built from the level's entry in the catalogue instead of two file names, which ties this
    // test to the real data of LevelSeven.
    const shared::EffectPlayer levelSevenEffects(*levelSeven);
    EXPECT_EQ(levelSevenEffects.nightFile(), "Halloween.sks");

    levelSevenEffects.showEffect(*scene, "Night");
    const auto night = std::dynamic_pointer_cast<scene::EmitterNode>(scene->childNodeWithName("Night"));
    ASSERT_NE(night, nullptr);
    // The texture shows which file was really loaded; the node's name cannot, since it is "Night"
    // for either file.
    EXPECT_EQ(night->settings().texture.name(), "particle-bat");
    EXPECT_EQ(scene->childNodeWithName("Halloween"), nullptr);

    advance(view, 29.9);
    EXPECT_NE(scene->childNodeWithName("Night"), nullptr);
    advance(view, 0.2);
    EXPECT_EQ(scene->childNodeWithName("Night"), nullptr);
}

TEST_F(EffectsTest, StoppingTheScenesActionsKeepsTheEffectsOnScreen) {
    effects.showEffect(*scene, "Rain");
    effects.showEffect(*scene, "Season");
    scene->removeAllActions();  // what completing a level does
    // 31 s is past the life of 30 s, so both effects would be gone if their timers had survived.
    // After such a stop they stay until something else removes them.
    advance(view, 31.0);
    EXPECT_NE(scene->childNodeWithName("Rain"), nullptr);
    EXPECT_NE(scene->childNodeWithName("Season"), nullptr);
}

TEST_F(EffectsTest, RemoveEffectTakesOnlyTheFirstChildOfThatName) {
    // A bystander with another name, added before the effects, so removing simply the first child
    // of the scene would be noticed.
    auto other = scene::Node::make();
    other->setName("Perch-0");
    scene->addChild(other);
    effects.showEffect(*scene, "Poof", {1, 1});
    effects.showEffect(*scene, "Poof", {2, 2});

    effects.removeEffect(*scene, "Rain");  // none shown: nothing happens
    EXPECT_EQ(scene->children().size(), 3u);

    effects.removeEffect(*scene, "Poof");
    auto left = childrenNamed("Poof");
    ASSERT_EQ(left.size(), 1u);
    // The two poofs differ only in position; {2, 2} is the newer one, so the older was taken.
    EXPECT_EQ(left.front()->position(), (Point{2, 2}));
    EXPECT_EQ(scene->childNodeWithName("Perch-0"), other);

    // The timers still run and find nothing more to remove than is there.
    advance(view, 10.2);
    EXPECT_TRUE(childrenNamed("Poof").empty());
    EXPECT_EQ(scene->childNodeWithName("Perch-0"), other);
}

}  // namespace
