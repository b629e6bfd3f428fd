// Touch input: turning and zooming the stack, decoys, eggs, two touches in one event, console lines.
#include "birds/Bird.h"
#include "levels/SceneSchema.h"
#include "tests/level/LevelTestSupport.h"

using namespace nestovo;
using namespace nestovo::level;
using namespace nestovo::level::testing_support;

namespace {

// Sends touches to a level with two birds and checks how they turn or zoom the stack, catch eggs
// or cost strikes. readyLevel gives a known start, with stackPosX at 16 and rotation at 0, and
// drag sends one complete touch with a single moved event. The tests that need an egg and a decoy
// first pick a seed by replaying the drop's draws in order, so they depend on that order staying
// the same.
class Touches : public LevelTest {
protected:
    std::shared_ptr<LevelScene> readyLevel(const char* name = "LevelFive", int perches = 2, int birdCount = 2) {
        writeSave({{"days", 3}, {"journalTextures", json::array()}, {"currentScene", name}, {"perchCount", perches}});
        auto level = present(name);
        probe(level).liftCurtain();
        for (int i = 0; i < birdCount; ++i) probe(level).game().stack.birds.emplace_back(i == 0 ? "cowbird" : "jay");
        probe(level).layOutPerches();
        return level;
    }
    /// One moved event of touch 1 from `from` by (dx, dy).
    void drag(Point from, double dx, double dy) {
        // The whole distance arrives in one moved event. Split over several, small fractions would
        // be cut off at each step and the totals would differ.
        began(from);
        moved({from.x + dx, from.y + dy});
        ended({from.x + dx, from.y + dy});
    }
};

constexpr Point kOpenGround{300, -500};  // nothing there but the scene

TEST_F(Touches, SidewaysDragTurnsTheStack) {
    // The sideways distance is cut to a whole number before it is added: 360 with -20.9 gives 360
    // - 20 = 340, where cutting the sum would give 339. The result wraps by 710 when it leaves 0
    // to 710, so 700 + 30 = 730 becomes 20 and 5 - 10 = -5 becomes 705. Both ends are kept as they
    // are. The rotation is the position divided by 10 without the remainder, so 705 gives 70 and
    // 710 gives 71.
    const struct {
        int startX;  // reached first by a drag from 16
        double dx;
        int x, rotation;
    } cases[] = {{700, 30.4, 20, 2}, {5, -10, 705, 70}, {700, 0.6, 700, 70},  {16, -16, 0, 0},
                 {710, 1, 1, 0},     {0, 710, 710, 71}, {360, -20.9, 340, 34}};
    for (const auto& c : cases) {
        auto level = readyLevel();
        // A new level starts at 16, so this first drag covers the difference; for a start of 5 it
        // is -11.
        drag(kOpenGround, c.startX - 16, 0);
        ASSERT_EQ(level->snapshot().stackPosX, c.startX);
        advance(4.1);  // let the stack settle, so a new layout shows as a new move
        ASSERT_FALSE(probe(level).stackNode()->hasActions());
        drag(kOpenGround, c.dx, 0);
        SCOPED_TRACE(c.dx);
        EXPECT_EQ(level->snapshot().stackPosX, c.x);
        EXPECT_EQ(level->snapshot().rotation, c.rotation);
        EXPECT_TRUE(probe(level).stackNode()->hasActions());  // layOutPerches ran
        frame();
        // The second perch is drawn 36 steps on from the first, half of the 72 rotations. The sum
        // reaches 71 + 36 = 107, so rotationFrame has to accept values beyond 71.
        EXPECT_EQ(textureName(probe(level).perchSprites()[1]),
                  probe(level).game().stack.textures[1][levels::schema::rotationFrame(c.rotation + 36)].name());
        view().presentScene(nullptr);
    }
}

TEST_F(Touches, FirstDragBringsTheRotationToTheAccumulator) {
    auto level = readyLevel();
    EXPECT_EQ(level->snapshot().stackPosX, 16);
    EXPECT_EQ(level->snapshot().rotation, 0);
    // Position and rotation disagree at the start: 16 would mean rotation 1. A distance of 0.6 is
    // cut to 0 and leaves the position alone, yet the turn still recomputes the rotation as 16 /
    // 10 = 1.
    drag(kOpenGround, 0.6, 0);
    EXPECT_EQ(level->snapshot().rotation, 1);
}

TEST_F(Touches, LongDragsStayInRange) {
    auto level = readyLevel();
    drag(kOpenGround, -1500, 0);
    EXPECT_GE(level->snapshot().stackPosX, 0);
    EXPECT_LE(level->snapshot().stackPosX, 710);
    // One wrap is not enough here: 16 - 1500 = -1484 needs 710 added three times to reach 646. The
    // drag below goes the other way, from 2646 down to 516.
    EXPECT_EQ(level->snapshot().stackPosX, 16 - 1500 + 3 * 710);
    drag(kOpenGround, 2000, 0);
    EXPECT_EQ(level->snapshot().stackPosX, (16 - 1500 + 3 * 710 + 2000) - 3 * 710);
    frame();  // the layout found a frame for every perch
}

TEST_F(Touches, VerticalDragZooms) {
    auto level = readyLevel();
    // The scale carries over from row to row. A vertical move must exceed 5 to count, so 4 and 5
    // do nothing, while 6 adds 0.02 and -5.5 takes 0.02 away. With equal distances, as in the last
    // row, the move turns the stack instead.
    const struct {
        double dx, dy, scale;
    } steps[] = {{0, 4, 1.0}, {0, 5, 1.0}, {0, 6, 1.02}, {0, -6, 1.0}, {1, -5.5, 0.98}, {6, 6, 0.98}};
    for (const auto& s : steps) {
        drag(kOpenGround, s.dx, s.dy);
        EXPECT_NEAR(probe(level).environment()->yScale(), s.scale, 1e-9) << s.dy;
        EXPECT_EQ(probe(level).environment()->xScale(), probe(level).environment()->yScale());
    }
    EXPECT_EQ(level->snapshot().stackPosX, 22);  // only the |dx| == |dy| move turned

    for (int i = 0; i < 40; ++i) drag(kOpenGround, 0, 10);
    // Compared exactly, unlike the steps above, because the scale must stop on the limit itself.
    // Forty steps from 0.98 would reach 1.78 without it.
    EXPECT_EQ(probe(level).environment()->yScale(), 1.5);
    for (int i = 0; i < 80; ++i) drag(kOpenGround, 0, -10);
    EXPECT_EQ(probe(level).environment()->yScale(), 0.5);
}

TEST_F(Touches, TouchingADecoyCostsAStrike) {
    // The predicate repeats the drop's draws in order, and the last one sends the egg from bird 1.
    // That leaves bird 0 with the decoy touched below.
    engine().reseed(seedWhere([](Random& r) {
        r.below(2);                              // candidate
        for (int i = 0; i < 6; ++i) r.below(2);  // decoy looks
        return r.below(2) == 1;                  // the egg flies from bird 1
    }));
    auto level = readyLevel();
    probe(level).dropEggs(true);
    advance(0.6);
    const Point at = scenePoint(*probe(level).decoySprites()[0]);
    console.clear();
    // The touch is not ended until the checks are done, which shows that the strike, the poof and
    // the hidden eggs come from the began event alone.
    began(at);
    EXPECT_EQ(lines(console.text()), std::vector<std::string>{"Decoy"});
    EXPECT_EQ(level->snapshot().strikes, 1);
    auto poof = level->childNodeWithName("Poof");
    ASSERT_TRUE(poof);
    EXPECT_EQ(poof->position(), at);
    for (const auto& egg : probe(level).eggSprites()) EXPECT_EQ(egg->alpha(), 0.0);
    for (int j = 1; j < 6; ++j) EXPECT_EQ(probe(level).strikeSprites()[j]->alpha(), 0.0);
    ended(at);
    frame();
    EXPECT_EQ(sounds("frog.m4a"), 1);
    advance(1.0);
    EXPECT_EQ(probe(level).strikeSprites()[0]->alpha(), 1.0);
    advance(6.0);  // the reset egg adds neither strike nor sound
    EXPECT_EQ(level->snapshot().strikes, 1);
    EXPECT_EQ(sounds("frog.m4a"), 1);
    // Brings the time since the touch to just over 1 + 6 + 4 = 11 s, past the poof's 10 s.
    advance(4.0);
    EXPECT_EQ(level->childNodeWithName("Poof"), nullptr);  // gone 10 s after the touch
}

TEST_F(Touches, TwoTouchesInOneEventActInTurn) {
    for (bool eggFirst : {true, false}) {
        auto level = readyLevel();
        engine().reseed(seedWhere([](Random& r) {
            r.below(2);
            for (int i = 0; i < 6; ++i) r.below(2);
            return r.below(2) == 0;
        }));
        probe(level).dropEggs(true);
        advance(0.6);
        // Both points are taken before either touch is sent, because handling the first one resets
        // the sprites.
        const Point egg = scenePoint(*probe(level).eggSprites()[0]);
        const Point decoy = scenePoint(*probe(level).decoySprites()[1]);
        ASSERT_EQ(level->nodeAtPoint(egg), probe(level).eggSprites()[0]);
        ASSERT_EQ(level->nodeAtPoint(decoy), probe(level).decoySprites()[1]);
        if (eggFirst) {
            view().dispatchTouches(scene::TouchPhase::Began, {{1, egg}, {2, decoy}});
            // The catch adds a third bird and clears the drop, so the second touch finds no decoy.
            // In the other order the strike hides the egg before its touch is handled, and the
            // stack stays at two birds.
            EXPECT_EQ(level->snapshot().birds.size(), 3u);
            EXPECT_EQ(level->snapshot().strikes, 0);  // the decoy was back, hidden, when its touch came
        } else {
            view().dispatchTouches(scene::TouchPhase::Began, {{1, decoy}, {2, egg}});
            EXPECT_EQ(level->snapshot().birds.size(), 2u);
            EXPECT_EQ(level->snapshot().strikes, 1);
        }
        view().dispatchTouches(scene::TouchPhase::Ended, {{1, egg}, {2, decoy}});
        view().presentScene(nullptr);
    }
}

TEST_F(Touches, NamesOfTouchedNodesGoToTheConsole) {
    auto level = readyLevel();
    probe(level).gameEndedOverlay()->setAlpha(1.0);
    const auto slotNode = probe(level).journal()->childNodeWithName("Score-14");
    // The overlay and the slot are made visible by hand, as no journal page was opened and the
    // touch has to find the slot.
    slotNode->setAlpha(1.0);
    const Point slot = scenePoint(*slotNode);
    console.clear();
    began(slot);
    ended(slot);
    probe(level).gameEndedOverlay()->setAlpha(0.0);
    began(kOpenGround);  // nothing with a name there
    ended(kOpenGround);
    // The slot's name appears twice, for the began and ended pair; the pair on open ground adds no
    // line.
    EXPECT_EQ(lines(console.text()), (std::vector<std::string>{"Score-14", "Score-14"}));
}

// The sixth strike hides the birds until the restart; turning the tower meanwhile must not
// bring them back.
TEST_F(Touches, BirdsStayHiddenAfterTheSixthStrikeWhileTheTowerTurns) {
    auto level = readyLevel("LevelFive", 2, 2);
    probe(level).addStrikes(6);
    drag(kOpenGround, 40, 0);
    // 16 + 40 = 56 gives rotation 5, so the tower did turn and was laid out anew while the birds
    // stayed hidden.
    EXPECT_EQ(level->snapshot().rotation, 5);
    for (const auto& bird : probe(level).birdSprites()) EXPECT_EQ(bird->alpha(), 0.0);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(probe(level).perchSprites()[i]->alpha(), 1.0) << i;

    probe(level).restartAfterGameOver();
    probe(level).game().stack.birds.emplace_back("cowbird");  // the next day's first bird
    // This turn lays the stack out again, and now the bird must show: the restart has lifted the
    // hiding.
    drag(kOpenGround, 10, 0);
    EXPECT_EQ(probe(level).birdSprites()[0]->alpha(), 1.0);
}

TEST_F(Touches, CancelledTouchesDoNothing) {
    auto level = readyLevel();
    began(kOpenGround);
    // A moved event over the same 200 would have taken the position to 216.
    view().dispatchTouch(scene::TouchPhase::Cancelled, 1, {kOpenGround.x + 200, kOpenGround.y});
    EXPECT_EQ(level->snapshot().stackPosX, 16);
}

}  // namespace
