// Drops of eggs and decoys, catches, strikes and the completion of a level.
#include <cmath>

#include "birds/Bird.h"
#include "tests/level/LevelTestSupport.h"

using namespace nestovo;
using namespace nestovo::level;
using namespace nestovo::level::testing_support;

namespace {

// The save sets the perch count; the birds go straight onto the stack, and the perches are laid
// out again afterwards so that the sprites match. A drop launches one sprite per bird, so the list
// also sets how many fly.
class Drops : public LevelTest {
protected:
    /// A level with its curtain gone, `perches` perches and the given birds.
    std::shared_ptr<LevelScene> levelWith(const char* name, int perches, std::vector<std::string> types) {
        writeSave({{"days", 3}, {"journalTextures", json::array()}, {"currentScene", name}, {"perchCount", perches}});
        auto level = present(name);
        probe(level).liftCurtain();
        for (auto& type : types) probe(level).game().stack.birds.emplace_back(type);
        probe(level).layOutPerches();
        return level;
    }
    /// Catches the hovering egg by touching it.
    void touchEgg(LevelScene& level) {
        // An egg that was not launched keeps alpha 0, so the first visible one is the egg in
        // flight. With none visible the test is marked as failed but goes on.
        for (const auto& egg : probe(level).eggSprites())
            if (egg->alpha() > 0.0) return tap(scenePoint(*egg));
        ADD_FAILURE() << "no egg in the air";
    }
};

struct DrawPlan {
    bool egg;
    int candidate;
    std::vector<int> decoyTextures;
    // -1 stands for no egg: it matches no index, so the test then expects a decoy at each place.
    int eggPosition = -1;
    struct Launch {
        int b;
        bool right;
        int a;
    };
    std::vector<Launch> launches;
};

/// Replays the drop's draws, in the drop's order, on a copy of the shared source.
DrawPlan planDrop(Random probe, bool withEgg, int candidates, int decoySprites, int decoyTextures, int birds) {
    DrawPlan plan;
    // No bit is drawn when an egg is certain. A draw too many or too few would shift the numbers
    // after it, so the replay takes the same branches as the drop: the candidate is drawn even
    // without an egg, the egg's place just with one.
    plan.egg = withEgg ? true : probe.bit();
    plan.candidate = probe.below(candidates);
    // One texture per decoy sprite, six in the test below, although its three birds launch just
    // three sprites.
    for (int i = 0; i < decoySprites; ++i) plan.decoyTextures.push_back(probe.below(decoyTextures));
    if (plan.egg) plan.eggPosition = probe.below(birds);
    for (int i = 0; i < birds; ++i) {
        DrawPlan::Launch l;
        l.b = probe.below(100);
        l.right = probe.bit();
        l.a = probe.below(28);
        plan.launches.push_back(l);
    }
    return plan;
}

TEST_F(Drops, DrawsComeInTheirOrderAndShapeTheLaunch) {
    for (bool withEgg : {true, false}) {
        auto level = levelWith("LevelTwo", 3, {"cowbird", "jay", "flicker"});
        // The plan is made before dropEggs, which moves the shared source on. The arguments are
        // LevelTwo's two candidates, six decoy sprites, four decoy textures and the three birds.
        const DrawPlan plan = planDrop(engine().random(), withEgg, 2, 6, 4, 3);
        probe(level).dropEggs(withEgg);
        EXPECT_EQ(level->snapshot().candidate, plan.candidate);
        advance(0.5 + 1.0 / 60);  // appeared and flung
        SCOPED_TRACE(withEgg);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(textureName(probe(level).decoySprites()[i]),
                      probe(level).decoyTextures()[plan.decoyTextures[i]].name())
                << i;
        for (int i = 0; i < 3; ++i) {
            const bool isEgg = i == plan.eggPosition;
            // Egg and decoy sprites are paired by index: at each bird one of the pair flies and
            // the other stays hidden.
            const auto& sprite = isEgg ? probe(level).eggSprites()[i] : probe(level).decoySprites()[i];
            const auto& other = isEgg ? probe(level).decoySprites()[i] : probe(level).eggSprites()[i];
            const auto& launch = plan.launches[i];
            // With b = 30 a launch to the right puts the sprite at 20 + 130 + 20 = 170 and one to
            // the left at -20 - 130 + 20 = -130, so the two are not mirror images around 0.
            const double x = launch.right ? 20 + (100 + launch.b) + 20 : -20 - (100 + launch.b) + 20;
            EXPECT_DOUBLE_EQ(sprite->position().x, x) << i;
            EXPECT_DOUBLE_EQ(sprite->position().y, 20.0) << i;
            EXPECT_EQ(sprite->alpha(), 1.0) << i;
            EXPECT_EQ(sprite->xScale(), 1.0) << i;
            EXPECT_EQ(other->alpha(), 0.0) << i;
            if (isEgg) {
                EXPECT_EQ(textureName(sprite), probe(level).definition().birdCandidates[plan.candidate] + "-egg");
            }
        }
        advance(3.0);  // the spin is done
        for (int i = 0; i < 3; ++i) {
            const auto& sprite = i == plan.eggPosition ? probe(level).eggSprites()[i] : probe(level).decoySprites()[i];
            // A sprite whose actions have run out is left unchecked: the end of a drop turns
            // decoys back to 0.
            if (sprite->hasActions()) {
                EXPECT_DOUBLE_EQ(sprite->zRotation(), plan.launches[i].a) << i;
            }
        }
        view().presentScene(nullptr);
    }
}

// Three sprites fly but one of them is an egg, so the drop costs one strike. It ends 5.6 s after
// the call; the checks stand at 5.55 s and 5.65 s.
TEST_F(Drops, EggThatFallsUncaughtCostsOneStrikeAtTheEnd) {
    auto level = levelWith("LevelFive", 3, {"cowbird", "jay", "jay"});  // grace 3.0
    probe(level).dropEggs(true);
    const double end = 0.5 + 3.0 + 2.0 + 0.1;
    advance(end - 0.05);
    EXPECT_EQ(level->snapshot().strikes, 0);
    advance(0.1);
    EXPECT_EQ(level->snapshot().strikes, 1);
    for (const auto& egg : probe(level).eggSprites()) {
        EXPECT_EQ(egg->alpha(), 0.0);
        EXPECT_EQ(egg->position(), (Point{0, 0}));
    }
    for (const auto& decoy : probe(level).decoySprites()) EXPECT_EQ(decoy->position(), (Point{0, 0}));
    frame();
    for (const auto& decoy : probe(level).decoySprites()) EXPECT_EQ(decoy->zRotation(), 0.0);
}

// Autoplay aims with the light snapshot taken every frame: before play it must see the curtain and
// its label as the full snapshot does, and through a whole drop each egg in flight, nothing else.
// It refills one snapshot: refilled at any detail after any other, it holds what a new one would.
TEST_F(Drops, TheAimingSnapshotSeesWhatAutoplayAimsAtAsTheFullOneDoes) {
    auto level = levelWith("LevelFive", 3, {"cowbird", "jay", "jay"});
    LevelSnapshot refilled;
    const auto refillsAsNew = [&] {
        using Detail = LevelSnapshot::Detail;
        // Each refill overwrites a filling of another detail, going down from Full to Flags and up
        // again, so a list or field left over from the earlier filling would show in the
        // comparison.
        for (const Detail detail : {Detail::Full, Detail::Aims, Detail::Flags, Detail::Aims, Detail::Full}) {
            level->snapshot(refilled, detail);
            EXPECT_TRUE(refilled == level->snapshot(detail)) << "detail " << static_cast<int>(detail);
        }
    };
    refillsAsNew();
    {
        const LevelSnapshot full = level->snapshot();
        const LevelSnapshot aims = level->snapshot(LevelSnapshot::Detail::Aims);
        ASSERT_FALSE(aims.loopStarted);
        EXPECT_EQ(aims.startLabel.at, full.startLabel.at);
        EXPECT_EQ(aims.startLabel.alpha, full.startLabel.alpha);
        EXPECT_EQ(aims.curtain.at, full.curtain.at);
        EXPECT_EQ(aims.curtain.alpha, full.curtain.alpha);
        EXPECT_TRUE(aims.eggs.empty());
    }
    // Before the loop starts the aiming snapshot lists no eggs; the comparison of egg counts below
    // needs the started state.
    probe(level).markLoopStarted();

    probe(level).dropEggs(true);
    int seenInFlight = 0;
    // Samples at 0, 0.25 and so on to 5.5 s cover the time from before the launch until just
    // before the drop ends at 5.6 s.
    for (double t = 0.0; t < 0.5 + 3.0 + 2.2; t += 0.25) {
        const LevelSnapshot full = level->snapshot();
        const LevelSnapshot aims = level->snapshot(LevelSnapshot::Detail::Aims);
        ASSERT_EQ(aims.eggs.size(), full.eggs.size());
        EXPECT_EQ(aims.loopStarted, full.loopStarted);
        for (std::size_t i = 0; i < full.eggs.size(); ++i) {
            const LevelSnapshot::Mark &f = full.eggs[i], &a = aims.eggs[i];
            if (f.visible && f.moving) {
                ++seenInFlight;
                EXPECT_EQ(a.at, f.at);
                EXPECT_EQ(a.position, f.position);
                EXPECT_EQ(a.alpha, f.alpha);
                EXPECT_TRUE(a.visible && a.moving && a.inScene);
            } else {
                // An egg not in flight keeps its place in the list but is marked neither visible
                // nor moving, so indices agree between the two snapshots.
                EXPECT_FALSE(a.visible || a.moving) << "egg " << i << " at " << t << " s";
            }
        }
        EXPECT_TRUE(aims.decoys.empty());
        refillsAsNew();
        advance(0.25);
    }
    // Without this the loop could pass with no egg in flight ever compared.
    EXPECT_GT(seenInFlight, 0);
}

TEST_F(Drops, DropWithoutAnEggEndsWithoutAStrike) {
    // dropEggs(false) draws a bit first to settle whether there is an egg, and this seed makes it
    // false. The seed is set before the level is built, so the test relies on building it drawing
    // nothing from the source.
    engine().reseed(seedWhere([](Random& r) { return !r.bit(); }));
    auto level = levelWith("LevelFive", 2, {"cowbird", "jay"});
    probe(level).dropEggs(false);
    frame();
    for (const auto& egg : probe(level).eggSprites()) EXPECT_FALSE(egg->hasActions());
    advance(0.5 + 3.0 + 2.1 + 0.05);
    EXPECT_EQ(level->snapshot().strikes, 0);
    for (const auto& decoy : probe(level).decoySprites()) {
        EXPECT_EQ(decoy->alpha(), 0.0);
        EXPECT_EQ(decoy->position(), (Point{0, 0}));
    }
}

// The cue sounds whether or not anything is launched, so it is counted both times. The first call
// has no birds; the second has one, which leaves the overlay as the reason nothing flies.
TEST_F(Drops, NoDropWithoutBirdsOrWithTheOverlayUp) {
    auto level = levelWith("LevelFive", 2, {});
    probe(level).dropEggs(true);
    frame();
    EXPECT_EQ(sounds("check-in.m4a"), 1);  // the cue comes first
    for (const auto& decoy : probe(level).decoySprites()) EXPECT_FALSE(decoy->hasActions());

    probe(level).game().stack.birds.emplace_back("jay");
    probe(level).coverWithJournal();
    probe(level).dropEggs(true);
    frame();
    EXPECT_EQ(sounds("check-in.m4a"), 2);
    for (const auto& egg : probe(level).eggSprites()) EXPECT_FALSE(egg->hasActions());
}

// The hint is set before the level is presented, so the level comes up with allowsAudio false. Six
// birds on six perches make the catch complete the level, which passes the moments of all three
// cues, and the hand-over still happens.
TEST_F(Drops, LevelCuesStaySilentWhenOtherAudioAsksForSilence) {
    hub().audioSettings().silenceHint = true;
    auto level = levelWith("LevelFive", 6, {"cowbird", "jay", "jay", "jay", "jay", "jay"});
    EXPECT_FALSE(probe(level).game().allowsAudio);
    probe(level).dropEggs(true);
    advance(0.6);
    for (const auto& egg : probe(level).eggSprites())
        if (egg->alpha() > 0) tap(scenePoint(*egg));  // completes the level
    advance(2.7);                                     // the level-complete card, then the hand-over
    EXPECT_EQ(sounds("check-in.m4a"), 0);
    EXPECT_EQ(sounds("click.m4a"), 0);
    EXPECT_EQ(sounds("bongos.m4a"), 0);
    EXPECT_EQ(shown()->className(), "LevelSix");
}

TEST_F(Drops, EggImageComesFromTheTypeString) {
    // With a certain egg the candidate is the first draw, so this seed picks candidate 0 of two.
    // One bird leaves one place, hence eggSprites()[0] below.
    engine().reseed(seedWhere([](Random& r) { return r.below(2) == 0; }));
    auto level = levelWith("LevelFive", 1, {"cowbird"});
    probe(level).dropEggs(true);
    frame();
    EXPECT_EQ(textureName(probe(level).eggSprites()[0]), "scissor-tailed-flycatcher-egg");
}

// Icons show the running total rather than the latest addition: 1 strike and then 4 more light
// icons 0 to 4, and the sixth lights them all. The first icon is fully shown by 1.05 s, stays
// until 3 s and has faded by 3.5 s.
TEST_F(Drops, StrikeDisplay) {
    auto level = levelWith("LevelFive", 2, {"cowbird", "jay"});
    probe(level).addStrikes(1);
    for (int j = 1; j < 6; ++j) EXPECT_EQ(probe(level).strikeSprites()[j]->alpha(), 0.0);
    advance(1.05);
    EXPECT_EQ(probe(level).strikeSprites()[0]->alpha(), 1.0);
    advance(1.8);
    EXPECT_EQ(probe(level).strikeSprites()[0]->alpha(), 1.0);
    advance(0.7);  // 3 s after the strike, then a 0.5 s fade
    for (int j = 0; j < 6; ++j) EXPECT_EQ(probe(level).strikeSprites()[j]->alpha(), 0.0) << j;

    probe(level).addStrikes(4);  // five in all
    advance(1.05);
    for (int j = 0; j < 6; ++j) EXPECT_EQ(probe(level).strikeSprites()[j]->alpha(), j < 5 ? 1.0 : 0.0) << j;
    EXPECT_EQ(probe(level).birdSprites()[0]->alpha(), 1.0);
    probe(level).addStrikes(1);  // the sixth hides the birds at once
    for (const auto& bird : probe(level).birdSprites()) EXPECT_EQ(bird->alpha(), 0.0);
    advance(1.05);
    for (int j = 0; j < 6; ++j) EXPECT_EQ(probe(level).strikeSprites()[j]->alpha(), 1.0) << j;

    probe(level).addStrikes(0);  // nothing shown for no strike
    EXPECT_EQ(level->snapshot().strikes, 6);
}

// Each catch takes 0.25 off until 0.25 is reached. LevelTwelve starts at 1.0, so the third catch
// reaches the floor; after a restart it is 3.0 and takes eleven (3.0 - 11 * 0.25 = 0.25). Quarters
// are exact in binary, so the vectors can be compared for equality.
TEST_F(Drops, GracePeriodShortensToAQuarterSecond) {
    auto level = levelWith("LevelTwelve", 1, {});
    std::vector<double> seen;
    for (int i = 0; i < 4; ++i) {
        probe(level).catchEgg({0, 0});
        seen.push_back(level->snapshot().gracePeriod);
    }
    EXPECT_EQ(seen, (std::vector<double>{0.75, 0.5, 0.25, 0.25}));

    probe(level).restartAfterGameOver();
    EXPECT_DOUBLE_EQ(level->snapshot().gracePeriod, 3.0);
    seen.clear();
    for (int i = 0; i < 12; ++i) {
        probe(level).catchEgg({0, 0});
        seen.push_back(level->snapshot().gracePeriod);
    }
    EXPECT_EQ(seen, (std::vector<double>{2.75, 2.5, 2.25, 2.0, 1.75, 1.5, 1.25, 1.0, 0.75, 0.5, 0.25, 0.25}));
}

TEST_F(Drops, CatchAddsABirdAPerchAndASighting) {
    auto level = levelWith("LevelFive", 2, {"cowbird", "jay"});
    engine().reseed(seedWhere([](Random& r) { return r.below(2) == 1; }));  // candidate: jay
    probe(level).dropEggs(true);
    advance(0.6);
    touchEgg(*level);
    EXPECT_EQ(level->snapshot().birds.size(), 3u);
    EXPECT_EQ(level->snapshot().perchCount, 3);
    EXPECT_EQ(readSave()["perchCount"], 3);
    EXPECT_EQ(level->snapshot().journal, std::vector<std::string>{"jay"});
    EXPECT_EQ(readSave()["journalTextures"], json({"jay"}));
    EXPECT_NE(level->childNodeWithName("Poof"), nullptr);
    for (const auto& egg : probe(level).eggSprites()) EXPECT_EQ(egg->alpha(), 0.0);
    frame();
    EXPECT_EQ(sounds("click.m4a"), 1);
    advance(4.0);
    EXPECT_EQ(probe(level).stackNode()->position().y, -90.0);
    EXPECT_EQ(probe(level).birdSprites()[2]->alpha(), 1.0);
    EXPECT_EQ(level->snapshot().strikes, 0);  // the caught egg's own end never comes
    // 0.6 + 4.0 + 3.0 = 7.6 s after the drop is well past the 5.6 s at which an uncaught egg would
    // have cost its strike.
    advance(3.0);
    EXPECT_EQ(level->snapshot().strikes, 0);
}

TEST_F(Drops, CatchOnAFullStackCompletesTheLevel) {
    auto level = levelWith("LevelFive", 6, {"cowbird", "jay", "jay", "jay", "jay", "jay"});
    level->runAction(scene::Action::wait(100.0));  // stands for the pending day step
    probe(level).catchEgg({0, 0});
    // The day step and the effect timer are gone: the catch's click, the bongos and the hand-over.
    EXPECT_EQ(level->actionCount(), 3u);
    // The next level and its 0 perches are saved at the catch itself, so the progress is on disk
    // while the level-complete card has yet to show and the hand-over is still 2.5 s away.
    const json saved = readSave();
    EXPECT_EQ(saved["currentScene"], "LevelSix");
    EXPECT_EQ(saved["perchCount"], 0);
    EXPECT_TRUE(probe(level).game().stack.textures.empty());
    EXPECT_TRUE(level->snapshot().birds.empty());

    frame();
    EXPECT_EQ(sounds("bongos.m4a"), 1);
    EXPECT_EQ(sounds("click.m4a"), 1);  // the completing catch is heard like any other
    EXPECT_FALSE(view().inTransition()) << "the level-complete card comes first";
    advance(2.5);
    frame();
    EXPECT_TRUE(view().inTransition());
    auto next = shown();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->className(), "LevelSix");
    EXPECT_TRUE(next->snapshot().ready);
    EXPECT_EQ(next->snapshot().perchCount, 1);
    advance(2.1);
    EXPECT_FALSE(view().inTransition());
}

// The next level shows once the level-complete card has been read; until then the finished level
// must not lay out a tower whose perch count is already 0, nor catch again.
TEST_F(Drops, TheFinishedLevelTakesNoTouchesBeforeItsHandOver) {
    auto level = levelWith("LevelFive", 6, {"cowbird", "jay", "jay", "jay", "jay", "jay"});
    frame();
    probe(level).catchEgg({0, 0});
    ASSERT_TRUE(level->snapshot().handedOver);
    began({0, -600});
    moved({60, -600});  // sideways
    ended({60, -600});
    EXPECT_EQ(level->snapshot().stackPosX, 16);
    // The stack's perch count is already 0; a layout run by the drag would hide these sprites.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(probe(level).perchSprites()[i]->alpha(), 1.0) << i;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(probe(level).birdSprites()[i]->alpha(), 1.0) << i;
    advance(2.6);
    EXPECT_EQ(shown()->className(), "LevelSix");
    EXPECT_EQ(sounds("bongos.m4a"), 1);
}

// A relaunch keeps the perches but not the birds, so one bird sits on four perches. The first
// three catches fill the free perches and the count stays 4; the fourth makes five birds, which
// need a fifth perch.
TEST_F(Drops, PerchCountAfterARelaunch) {
    auto level = levelWith("LevelFive", 4, {"cowbird"});
    for (int i = 0; i < 3; ++i) probe(level).catchEgg({0, 0});
    EXPECT_EQ(level->snapshot().birds.size(), 4u);
    EXPECT_EQ(level->snapshot().perchCount, 4);
    probe(level).catchEgg({0, 0});
    EXPECT_EQ(level->snapshot().birds.size(), 5u);
    EXPECT_EQ(level->snapshot().perchCount, 5);
    EXPECT_EQ(readSave()["perchCount"], 5);
}

TEST_F(Drops, MissingNextSceneBringsTheCurtainBackWithAWayToTheTitle) {
    // A name the bundle has no scene file for.
    auto level = levelWith("LevelFive", 6, {"cowbird", "jay", "jay", "jay", "jay", "jay"});
    console.clear();
    probe(level).presentLevelScene("LevelNowhere");
    advance(0.1);
    EXPECT_EQ(shown(), level);
    EXPECT_FALSE(view().inTransition());
    EXPECT_EQ(lines(console.text()), std::vector<std::string>{"LevelFive: cannot open the next level LevelNowhere"});
    EXPECT_TRUE(level->snapshot().showsMessage);
    EXPECT_EQ(probe(level).curtain()->alpha(), 1.0);
    const auto message = std::dynamic_pointer_cast<scene::LabelNode>(level->childNodeWithName("Message"));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), "The next level could not be opened.");

    // With the message up, a touch no longer plays the level: it starts the transition to the
    // title scene.
    tap({200, 200});
    EXPECT_TRUE(view().inTransition());
    EXPECT_EQ(view().scene()->className(), "GameScene");
}

}  // namespace
