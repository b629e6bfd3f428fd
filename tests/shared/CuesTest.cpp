/*
 * Checks that the shared sound cues are single, reusable actions and that playCue() lets them
 * through only when the game allows audio. A cue is run on a scene, the view is advanced by a
 * frame, and the test's audio counts how often each file was played. The counts add up over a test
 * unless it clears them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/scene/Scene.h"
#include "platform/scene/View.h"
#include "scenes/shared/Cues.h"
#include "state/Game.h"
#include "tests/shared/SceneHarness.h"

using namespace nestovo;
using nestovo::testkit::advance;

namespace {

// Pairs an accessor with the file it must play. The accessor returns a reference to a shared
// pointer, so calling it twice can be checked for giving the same object.
struct CueCase {
    const char* name;
    const scene::ActionPtr& (*accessor)();
    const char* file;
};

const CueCase kCues[] = {
    {"titleCue", &shared::titleCue, "baboon-1.m4a"},     {"sunriseCue", &shared::sunriseCue, "sunrise.m4a"},
    {"bongosCue", &shared::bongosCue, "bongos.m4a"},     {"gameOverCue", &shared::gameOverCue, "baboon-2.m4a"},
    {"frogCue", &shared::frogCue, "frog.m4a"},           {"clickCue", &shared::clickCue, "click.m4a"},
    {"checkInCue", &shared::checkInCue, "check-in.m4a"},
};

constexpr double kFrame = 1.0 / 60.0;

class CuesTest : public ::testing::Test {
protected:
    void SetUp() override { view.presentScene(scene); }

    // The view is built from this member's engine, so the declaration order matters: services are
    // made first and destroyed last.
    testkit::ServicesForTest services{NESTOVO_TEST_DATA_DIR "/bundle", "cues"};
    scene::View view{services.engine};
    std::shared_ptr<scene::Scene> scene = std::make_shared<scene::Scene>();
};

TEST_F(CuesTest, EachCueIsOneSharedActionThatPlaysItsFileAndEndsAtOnce) {
    for (const auto& cue : kCues) {
        SCOPED_TRACE(cue.name);
        // Holding a copy keeps the action alive, so the address comparison below cannot succeed by
        // a new action reusing old memory.
        const scene::ActionPtr first = cue.accessor();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->duration(), 0.0);

        scene->runAction(first);
        advance(view, kFrame);
        EXPECT_EQ(services.audio.count(cue.file), 1);
        EXPECT_EQ(scene->actionCount(), 0u) << "a cue does not wait for its sound";

        // Playing it changes nothing: the very same action comes back, and plays again.
        EXPECT_EQ(cue.accessor().get(), first.get());
        scene->runAction(cue.accessor());
        advance(view, kFrame);
        EXPECT_EQ(services.audio.count(cue.file), 2);
    }
    // Seven cues played twice each make 14; a stray extra sound in a file not asked for would
    // raise the total.
    EXPECT_EQ(services.audio.total(), 14) << "no cue plays another cue's file";
}

TEST_F(CuesTest, TheSevenCuesAreDistinctActions) {
    for (const auto& a : kCues)
        for (const auto& b : kCues)
            if (&a != &b) {
                EXPECT_NE(a.accessor().get(), b.accessor().get()) << a.name << " / " << b.name;
            }
}

TEST_F(CuesTest, PlayCueSoundsOnlyWhileTheScenesGameAllowsAudio) {
    // The hint is read when each Game is made, so a cue silent in one scene sounds in the next.
    const struct {
        bool silenceHint;
        int plays;
    } cases[] = {{true, 0}, {false, 1}, {true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.silenceHint ? "other audio asks for silence" : "no silence hint");
        services.audio.counts.clear();
        services.services.audioSettings().silenceHint = c.silenceHint;
        // Made after the hint is set, because the game takes its audio permission at construction;
        // changing the hint later would not reach it.
        const state::Game game(state::SaveStore::of(services.services),
                               state::audioAllowedBy(services.services.audioSession()));
        EXPECT_EQ(game.allowsAudio, !c.silenceHint);

        for (const auto& cue : kCues) shared::playCue(*scene, game, cue.accessor());
        // Counted before the view advances: a silenced cue is not run as an action at all, so the
        // scene holds 0 actions, against 7 when audio is allowed.
        EXPECT_EQ(scene->actionCount(), static_cast<std::size_t>(c.plays * 7));
        advance(view, kFrame);
        for (const auto& cue : kCues) EXPECT_EQ(services.audio.count(cue.file), c.plays) << cue.name;
    }
}

TEST_F(CuesTest, TheSameCueOverlapsItself) {
    const state::Game game(state::SaveStore::of(services.services));
    shared::playCue(*scene, game, shared::clickCue());
    // Both runs use the same action object within one frame, and the second neither replaces nor
    // waits for the first.
    shared::playCue(*scene, game, shared::clickCue());
    advance(view, kFrame);
    EXPECT_EQ(services.audio.count("click.m4a"), 2);
}

}  // namespace
