/*
 * Queues actions on nodes, advances time by chosen amounts, and compares what the nodes then show
 * with values worked out by hand. In most tests the view carries each step to the presented scene
 * and from there down the tree, so nothing happens between steps. Blocks and completions write to
 * local counters and logs captured by reference, which reveal order, repetition and cancellation.
 * Large steps check that one advance can cross several actions, and frame-sized steps check
 * rounding and timing. The removal tests also watch ownership, since an action may detach the very
 * node that is running it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Action.h"
#include "platform/scene/AudioOutput.h"
#include "platform/scene/SpriteNode.h"
#include "tests/scene/TestScenes.h"

using namespace nestovo;
using namespace nestovo::scene;
using nestovo::scene::testing::advanceFrames;
using nestovo::scene::testing::RecordingScene;

namespace {

/// A presented scene with one sprite, driven by fixed frames.
struct Stage {
    // The member initialisers have run by now, so the scene and sprite already exist. Any action a
    // test queues later belongs to a node that is part of the presented tree.
    Stage() {
        scene->addChild(sprite);
        view.presentScene(scene);
    }
    // Members are destroyed in reverse order, so the sprite and scene handles are released before
    // the view goes away.
    View view;
    std::shared_ptr<RecordingScene> scene = std::make_shared<RecordingScene>();
    std::shared_ptr<SpriteNode> sprite = SpriteNode::make(Texture::named("a"), {10, 10});
};

TEST(Sequence, HandsLeftoverTimeToTheNextChildInTheSameStep) {
    Stage stage;
    std::vector<std::string> log;
    stage.sprite->runAction(
        Action::sequence({Action::wait(0.5), Action::run([&] { log.push_back("a"); }), Action::wait(0.25),
                          Action::run([&] { log.push_back("b"); }), Action::moveToX(10, 0.5)}),
        [&] { log.push_back("done"); });
    stage.view.advance(1.0);  // 0.5 + 0.25 spent, 0.25 of the half-second move left over
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    // A quarter of a second into a half-second move is half way, so x is 0.25 / 0.5 * 10 = 5. A
    // sequence that dropped leftover time would still be at 0.
    EXPECT_DOUBLE_EQ(stage.sprite->position().x, 5.0);
    stage.view.advance(0.25);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "done"}));
    EXPECT_EQ(stage.sprite->position().x, 10.0);
    EXPECT_EQ(stage.sprite->actionCount(), 0u);
}

TEST(Sequence, OneLongStepFinishesEveryChildInOrderAndTheCompletionOnce) {
    Stage stage;
    std::string order;
    int completions = 0;
    stage.sprite->runAction(Action::sequence({Action::fadeOut(0.2), Action::run([&] { order += "1"; }),
                                              Action::fadeIn(0.3), Action::run([&] { order += "2"; })}),
                            [&] { ++completions; });
    // The children need only 0.2 + 0.3 = 0.5 seconds, so this one step crosses the whole sequence.
    // The second call has nothing left to run and would expose a repeated block or completion.
    stage.view.advance(10.0);
    stage.view.advance(10.0);
    EXPECT_EQ(order, "12");
    // The fade in comes last, so the alpha is back at 1. Children applied out of order could leave
    // it at 0.
    EXPECT_EQ(stage.sprite->alpha(), 1.0);
    EXPECT_EQ(completions, 1);
}

TEST(Fade, EndsAtExactlyTheTargetOnTheLastFrame) {
    struct Case {
        double from, duration;
        const char* kind;  // "in", "out", "to"
        // For "in" and "out" this is only the expected result; just the "to" rows pass it to the
        // action.
        double target;
    };
    const Case cases[] = {{1.0, 1.0, "out", 0.0}, {0.0, 0.3, "in", 1.0},  {0.2, 0.1, "in", 1.0},
                          {1.0, 2.0, "out", 0.0}, {0.9, 0.7, "to", 0.35}, {0.0, 1.0 / 3.0, "to", 0.6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " over " + std::to_string(c.duration));
        // A new stage for each case keeps an unfinished action or a leftover alpha from reaching
        // the next one.
        Stage stage;
        stage.sprite->setAlpha(c.from);
        const std::string kind = c.kind;
        stage.sprite->runAction(kind == "in"    ? Action::fadeIn(c.duration)
                                : kind == "out" ? Action::fadeOut(c.duration)
                                                : Action::fadeAlphaTo(c.target, c.duration));
        // Rounds instead of truncating, because a product that lands just below a whole number
        // would lose a frame. The cases give 60, 18, 6, 120, 42 and 20 frames.
        const int frames = static_cast<int>(std::lround(c.duration * 60.0));
        advanceFrames(stage.view, frames - 1);
        // One frame short of the end the fade must still be running, which catches an action that
        // finishes early because summed frame times drifted.
        EXPECT_NE(stage.sprite->alpha(), c.target);
        EXPECT_EQ(stage.sprite->actionCount(), 1u);
        advanceFrames(stage.view, 1);
        EXPECT_EQ(stage.sprite->alpha(), c.target);  // exactly, no rounding left
        EXPECT_EQ(stage.sprite->actionCount(), 0u);
    }
}

TEST(Fade, CapturesTheStartAlphaWhenItFirstSteps) {
    Stage stage;
    stage.sprite->runAction(Action::sequence({Action::wait(0.5), Action::fadeAlphaTo(0.0, 1.0)}));
    stage.sprite->setAlpha(1.0);
    advanceFrames(stage.view, 15);
    stage.sprite->setAlpha(0.5);  // changed while the wait runs: the fade starts from here
    // The first 15 frames here finish the half-second wait, and the other 30 cover half of the
    // one-second fade. From 0.5 down to 0 that gives 0.25; a start value captured when the action
    // was queued would give 0.5.
    advanceFrames(stage.view, 15 + 30);
    EXPECT_NEAR(stage.sprite->alpha(), 0.25, 1e-9);
}

TEST(Move, MovesLandExactly) {
    Stage stage;
    stage.sprite->setPosition({1.0, 2.0});
    // 0.7 seconds is 42 frames. The expected point is written as the same sums, 1.0 + 0.1 and 2.0
    // + 0.7, so that the comparison can be exact.
    stage.sprite->runAction(Action::moveBy(0.1, 0.7, 0.7));
    advanceFrames(stage.view, 42);
    EXPECT_EQ(stage.sprite->position(), (Point{1.0 + 0.1, 2.0 + 0.7}));

    stage.sprite->runAction(Action::moveTo(-3.3, 4.4, 0.5));
    advanceFrames(stage.view, 30);
    EXPECT_EQ(stage.sprite->position(), (Point{-3.3, 4.4}));

    // The children last 12 and 24 frames. The first check therefore falls where x has landed and y
    // is still moving, and the group must go on until its longest child is done.
    stage.sprite->runAction(Action::group({Action::moveToX(7.1, 0.2), Action::moveToY(-0.3, 0.4)}));
    advanceFrames(stage.view, 12);
    EXPECT_EQ(stage.sprite->position().x, 7.1);
    EXPECT_NE(stage.sprite->position().y, -0.3);
    advanceFrames(stage.view, 12);
    EXPECT_EQ(stage.sprite->position(), (Point{7.1, -0.3}));
}

// Three moves overlap on one node, and each has to add its own share instead of writing an
// absolute position. The totals are 10 + 5 = 15 in x and -4 in y; an overwriting move would lose
// the others' progress. The tolerance allows for rounding in the added steps.
TEST(Move, RelativeMovesAddUpWithOtherMoves) {
    Stage stage;
    stage.sprite->runAction(Action::moveBy(10, 0, 1.0));
    stage.sprite->runAction(Action::moveBy(0, -4, 0.5));
    stage.sprite->runAction(Action::moveBy(5, 0, 0.5));
    advanceFrames(stage.view, 60);
    EXPECT_NEAR(stage.sprite->position().x, 15.0, 1e-9);
    EXPECT_NEAR(stage.sprite->position().y, -4.0, 1e-9);
}

TEST(RotateAndScale, ReachTheirTargets) {
    Stage stage;
    stage.sprite->runAction(Action::rotateTo(-1.25, 0.5));
    stage.sprite->runAction(Action::scaleTo(2.5, 0.25));
    // 15 frames are 0.25 seconds: the whole of the scale, but only half of the rotation, hence
    // -1.25 / 2 = -0.625.
    advanceFrames(stage.view, 15);
    EXPECT_EQ(stage.sprite->xScale(), 2.5);
    EXPECT_EQ(stage.sprite->yScale(), 2.5);
    EXPECT_NEAR(stage.sprite->zRotation(), -0.625, 1e-9);
    advanceFrames(stage.view, 15);
    EXPECT_EQ(stage.sprite->zRotation(), -1.25);
}

TEST(ScaleTo, OverZeroSecondsAppliesAtTheFirstStep) {
    Stage stage;
    stage.sprite->runAction(Action::scaleTo(0.5, 0.0));
    EXPECT_EQ(stage.sprite->yScale(), 1.0);  // nothing before the view steps
    stage.view.advance(1.0 / 60.0);
    EXPECT_EQ(stage.sprite->xScale(), 0.5);
    EXPECT_EQ(stage.sprite->yScale(), 0.5);
    EXPECT_EQ(stage.sprite->actionCount(), 0u);

    stage.sprite->runAction(Action::sequence({Action::scaleTo(3.0, 0.0), Action::wait(1.0)}));
    // Even a step of zero seconds must start a pending action and apply a zero-length child. The
    // wait behind it then keeps the sequence running.
    stage.view.advance(0.0);
    EXPECT_EQ(stage.sprite->yScale(), 3.0);
}

// Each row wraps the same counting block differently. Steps longer than the whole container and
// steps much shorter than it both have to run the block once, neither skipping it nor repeating it
// on later steps.
TEST(RunBlock, RunsExactlyOnceInAnyContainerWhateverTheStep) {
    struct Case {
        const char* what;
        std::function<ActionPtr(ActionPtr block)> wrap;
        double step;
    };
    const Case cases[] = {
        {"alone", [](ActionPtr b) { return b; }, 1.0 / 60},
        {"sequence, big step",
         [](ActionPtr b) {
             return Action::sequence({Action::wait(0.1), b, Action::wait(0.1)});
         },
         5.0},
        {"sequence, small steps",
         [](ActionPtr b) {
             return Action::sequence({b, Action::wait(1.0)});
         },
         1.0 / 60},
        {"group, big step",
         [](ActionPtr b) {
             return Action::group({b, Action::wait(2.0)});
         },
         5.0},
        {"group, small steps",
         [](ActionPtr b) {
             return Action::group({Action::fadeOut(1.0), b});
         },
         1.0 / 60},
        {"group in sequence",
         [](ActionPtr b) {
             // The empty group at the end has no child to wait for, so it must count as finished
             // at once or the sequence would never leave the node.
             return Action::sequence({Action::group({Action::wait(0.3), b}), Action::wait(0.2), Action::group({})});
         },
         0.25},
        {"sequence in group",
         [](ActionPtr b) {
             return Action::group({Action::sequence({Action::wait(0.5), b}), Action::wait(1.0)});
         },
         0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage stage;
        int runs = 0;
        stage.sprite->runAction(c.wrap(Action::run([&] { ++runs; })));
        // 200 steps outlast every row: the shortest step gives 200 / 60, about 3.3 seconds,
        // against containers of one second.
        for (int i = 0; i < 200; ++i) stage.view.advance(c.step);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(stage.sprite->actionCount(), 0u);
    }
}

TEST(RunBlock, ASharedActionRunsOncePerNodeThatRunsIt) {
    Stage stage;
    auto other = SpriteNode::make();
    stage.scene->addChild(other);
    int runs = 0;
    // One action object is used for three runs, two of them on the same node. Progress has to
    // belong to the run and not to the shared action, or the runs would disturb each other and the
    // count would not be 3.
    const ActionPtr cue = Action::sequence({Action::wait(0.1), Action::run([&] { ++runs; })});
    stage.sprite->runAction(cue);
    other->runAction(cue);
    stage.sprite->runAction(cue);
    stage.view.advance(1.0);
    EXPECT_EQ(runs, 3);
}

TEST(RemoveAllActions, InsideACompletionOnTheSameNodeCancelsTheOthers) {
    Stage stage;
    int laterCompletions = 0, blocks = 0;
    stage.sprite->runAction(Action::wait(0.1), [&] { stage.sprite->removeAllActions(); });
    stage.sprite->runAction(Action::wait(0.1), [&] { ++laterCompletions; });
    stage.sprite->runAction(Action::sequence({Action::wait(0.1), Action::run([&] { ++blocks; })}));
    // The step is longer than all the 0.1 second waits, so the second completion and the block
    // would both be reached in it. They stay at zero only if the first completion's cancellation
    // takes effect while the node is still going through its actions.
    stage.view.advance(0.5);
    EXPECT_EQ(laterCompletions, 0);
    EXPECT_EQ(blocks, 0);
    EXPECT_EQ(stage.sprite->actionCount(), 0u);
}

TEST(RemoveAllActions, FromARunBlockStopsTheRestOfItsOwnSequence) {
    Stage stage;
    int after = 0, completions = 0;
    // The removal comes from inside the sequence that is running. The remaining children take no
    // time and would otherwise follow in the same step: the second block would count and the
    // zero-length fade would set the alpha to 0.
    stage.sprite->runAction(Action::sequence({Action::run([&] { stage.sprite->removeAllActions(); }),
                                              Action::run([&] { ++after; }), Action::fadeOut(0.0)}),
                            [&] { ++completions; });
    stage.view.advance(1.0);
    stage.view.advance(1.0);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(stage.sprite->alpha(), 1.0);
}

TEST(RemoveAllActions, InsideACompletionOnANodeLaterInTheTree) {
    Stage stage;
    auto later = SpriteNode::make();
    stage.scene->addChild(later);
    int cancelled = 0;
    // The scene steps before its children, the sprite before `later`.
    stage.scene->runAction(Action::wait(0.1), [&] {
        stage.sprite->removeAllActions();
        later->removeAllActions();
    });
    stage.sprite->runAction(Action::wait(0.1), [&] { ++cancelled; });
    later->runAction(Action::wait(0.1), [&] { ++cancelled; });
    // All three waits end within this step, so the two nodes visited after the scene must see the
    // cancellation before they are stepped.
    stage.view.advance(0.2);
    EXPECT_EQ(stage.sprite->actionCount(), 0u);
    EXPECT_EQ(later->actionCount(), 0u);
    // A long further step shows that the cancelled actions are gone and not merely postponed.
    stage.view.advance(10.0);
    EXPECT_EQ(cancelled, 0);
}

TEST(RemoveAllActions, InsideACompletionOnNodesEarlierInTheTree) {
    Stage stage;
    auto later = SpriteNode::make();
    stage.scene->addChild(later);
    int cancelled = 0;
    later->runAction(Action::wait(0.3), [&] {
        stage.scene->removeAllActions();
        stage.sprite->removeAllActions();
    });
    // Both are still running when `later` cancels them; they must never complete.
    stage.scene->runAction(Action::wait(0.5), [&] { ++cancelled; });
    stage.sprite->runAction(Action::sequence({Action::wait(0.4), Action::run([&] { ++cancelled; })}));
    // At 0.35 seconds only the 0.3 second wait has ended. The scene and sprite were already
    // stepped in this pass, with about 0.15 and 0.05 seconds left, so the removal hits actions
    // that are part way through.
    stage.view.advance(0.35);
    EXPECT_EQ(stage.scene->actionCount(), 0u);
    EXPECT_EQ(stage.sprite->actionCount(), 0u);
    stage.view.advance(10.0);
    EXPECT_EQ(cancelled, 0);
}

TEST(RemoveAllActions, ANewActionRunInTheSameCompletionSurvivesAndStartsNextStep) {
    Stage stage;
    int ran = 0;
    stage.sprite->runAction(Action::wait(0.1), [&] {
        stage.sprite->removeAllActions();
        stage.sprite->runAction(Action::run([&] { ++ran; }));
    });
    // The wait leaves 0.1 seconds over, but that time is not handed to the action queued by the
    // completion. It is counted as pending and has not run.
    stage.view.advance(0.2);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(stage.sprite->actionCount(), 1u);
    stage.view.advance(1.0 / 60);
    EXPECT_EQ(ran, 1);
}

TEST(RunAction, DuringAStepStartsOnTheNextStep) {
    Stage stage;
    auto later = SpriteNode::make();
    stage.scene->addChild(later);
    std::vector<std::string> log;
    stage.sprite->runAction(Action::run([&] {
        log.push_back("first");
        // This node's turn in the current step is still to come, so only the rule that new actions
        // wait for the next step keeps the block from running now.
        later->runAction(Action::run([&] { log.push_back("later node"); }));
        stage.sprite->runAction(Action::run([&] { log.push_back("same node"); }));
        // The scene has already had its turn in this step, yet its block is logged first in the
        // next one: tree order decides, not the order of queuing.
        stage.scene->runAction(Action::run([&] { log.push_back("earlier node"); }));
    }));
    stage.view.advance(1.0 / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    stage.view.advance(1.0 / 60);
    // Next step: tree order again, the scene first.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "earlier node", "same node", "later node"}));
}

// The view stops visiting a node once its actions have ended; whatever way a new action reaches
// it, it must be stepped again from the next step on.
TEST(RunAction, ANodeWhoseActionsEndedIsSteppedAgainWhenGivenANewOne) {
    const auto move = [] { return Action::moveToX(6.0, 0.1); };  // six frames
    struct Route {
        const char* name;
        // Gives `idle` the move; `earlier` and `later` sit before and after it in the tree.
        std::function<void(RecordingScene&, Node& idle, Node& earlier, Node& later)> give;
    };
    const std::vector<Route> routes = {
        {"between steps", [&](RecordingScene&, Node& idle, Node&, Node&) { idle.runAction(move()); }},
        {"from a node earlier in the tree",
         [&](RecordingScene&, Node& idle, Node& earlier, Node&) {
             earlier.runAction(Action::run([&] { idle.runAction(move()); }));
         }},
        {"from a node later in the tree",
         [&](RecordingScene&, Node& idle, Node&, Node& later) {
             later.runAction(Action::run([&] { idle.runAction(move()); }));
         }},
        {"taken out, given it, put back",
         [&](RecordingScene& scene, Node& idle, Node&, Node&) {
             // The route receives only a reference, while putting the node back needs an owning
             // pointer. Taking it before the removal also keeps the node alive while it is outside
             // the tree.
             const NodePtr held = idle.shared_from_this();
             idle.removeFromParent();
             idle.runAction(move());
             scene.addChild(held);
         }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        View view;
        auto scene = std::make_shared<RecordingScene>();
        auto earlier = SpriteNode::make(), idle = SpriteNode::make(), later = SpriteNode::make();
        for (const auto& node : {earlier, idle, later}) {
            scene->addChild(node);
            node->runAction(Action::wait(0.05));
        }
        view.presentScene(scene);
        // Ten frames are about 0.17 seconds, well past the 0.05 second waits.
        advanceFrames(view, 10);  // every action has ended: the view lists nothing
        ASSERT_FALSE(idle->hasActions());
        route.give(*scene, *idle, *earlier, *later);
        // The move takes six frames; twelve leave room for the step in which another node hands it
        // over and for the start on the step after that.
        advanceFrames(view, 12);
        EXPECT_DOUBLE_EQ(idle->position().x, 6.0);
    }
}

TEST(RunAction, CompletionRunsOnceAfterTheActionEnds) {
    Stage stage;
    int completions = 0;
    stage.sprite->runAction(Action::fadeOut(0.5), [&] {
        ++completions;
        // The completion must find the final alpha already applied, so the action's last change
        // has to come before the call.
        EXPECT_EQ(stage.sprite->alpha(), 0.0);
    });
    // 29 frames are about 0.483 seconds, one frame short of the half-second fade.
    advanceFrames(stage.view, 29);
    EXPECT_EQ(completions, 0);
    advanceFrames(stage.view, 40);
    EXPECT_EQ(completions, 1);
}

TEST(Animate, HoldsEachFrameThenKeepsTheLast) {
    Stage stage;
    const std::vector<Texture> frames{Texture::named("f0"), Texture::named("f1"), Texture::named("f2")};
    int completions = 0;
    stage.sprite->runAction(Action::animate(frames, 0.1), [&] { ++completions; });
    // At 0.1 seconds a texture lasts six frames, so changes fall on frames 6 and 12. Frame 18 ends
    // the action, and the last texture stays on the sprite.
    const struct {
        int framesSoFar;
        const char* shown;
    } expected[] = {{1, "f0"}, {5, "f0"}, {6, "f1"}, {11, "f1"}, {12, "f2"}, {17, "f2"}, {18, "f2"}, {40, "f2"}};
    int stepped = 0;
    for (const auto& e : expected) {
        // The table holds running totals, so only the difference is stepped; its rows must stay in
        // ascending order.
        advanceFrames(stage.view, e.framesSoFar - stepped);
        stepped = e.framesSoFar;
        EXPECT_EQ(stage.sprite->texture().name(), e.shown) << "after " << e.framesSoFar << " frames";
    }
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(Action::animate(frames, 0.1)->duration(), 0.3, 1e-12);
}

TEST(SetTextureAndColorize, ChangeSpritesAndTintScenes) {
    Stage stage;
    auto group = Node::make();
    stage.scene->addChild(group);
    const Color red{1, 0, 0, 1};
    stage.sprite->runAction(
        Action::sequence({Action::setTexture(Texture::named("b")), Action::colorize(red, 0.8, 0.5)}));
    stage.scene->runAction(Action::colorize(Color::black(), 1.0, 0.5));
    group->runAction(Action::colorize(red, 1.0, 0.5));  // a plain node has nothing to tint
    // Setting the texture takes no time, so both fades are half way after 15 frames: 0.8 / 2 = 0.4
    // on the sprite and 1.0 / 2 = 0.5 on the scene.
    advanceFrames(stage.view, 15);
    EXPECT_EQ(stage.sprite->texture().name(), "b");
    EXPECT_NEAR(stage.sprite->colorBlendFactor(), 0.4, 1e-9);
    EXPECT_NEAR(stage.scene->tintBlendFactor(), 0.5, 1e-9);
    advanceFrames(stage.view, 15);
    EXPECT_EQ(stage.sprite->color(), red);
    EXPECT_EQ(stage.sprite->colorBlendFactor(), 0.8);
    EXPECT_EQ(stage.scene->tintColor(), Color::black());
    EXPECT_EQ(stage.scene->tintBlendFactor(), 1.0);
    // At a blend factor of 1 the tint replaces the background completely.
    EXPECT_EQ(stage.scene->shownBackgroundColor(), Color::black());
    // The action must run out normally even on a node it cannot change, or it would stay in the
    // count.
    EXPECT_EQ(group->actionCount(), 0u);
}

// Stands in for real audio by recording each requested name in call order, so a test can compare
// what was started and how often.
struct CountingOutput : AudioOutput {
    void play(const std::string& name) override { played.push_back(name); }
    std::vector<std::string> played;
};

TEST(PlaySound, StartsOnceThroughTheEnginesOutputAndEndsAtOnce) {
    // The engine is given this object's address. Being declared before the stage, it is destroyed
    // after it.
    CountingOutput output;
    Stage stage;
    stage.view.engine().setAudio(&output);
    const ActionPtr click = Action::playSound("click.m4a", false);
    EXPECT_EQ(click->duration(), 0.0);
    int after = 0;
    stage.sprite->runAction(Action::sequence({click, Action::run([&] { ++after; })}));
    stage.sprite->runAction(Action::group({click, Action::wait(1.0)}));
    stage.view.advance(1.0 / 60);
    EXPECT_EQ(after, 1);  // the sound did not hold the sequence up
    advanceFrames(stage.view, 120);
    // The sequence and the group share one action object, and each run starts the sound once. The
    // 120 frames outlast the group's one-second wait and would reveal a repeat.
    EXPECT_EQ(output.played, (std::vector<std::string>{"click.m4a", "click.m4a"}));
    stage.view.engine().setAudio(nullptr);
    stage.sprite->runAction(click);
    stage.view.advance(1.0 / 60);  // the silent default accepts anything
    EXPECT_EQ(output.played.size(), 2u);
}

TEST(RemoveFromParent, DetachesTheNodeEvenWhenNothingElseHoldsIt) {
    Stage stage;
    std::weak_ptr<SpriteNode> watch = stage.sprite;
    int after = 0;
    stage.sprite->runAction(Action::sequence({Action::wait(0.1), Action::removeFromParent()}), [&] { ++after; });
    // Gives up the test's own handle, so the tree is left as the owner and the weak pointer can
    // show when the node is freed.
    stage.sprite.reset();
    stage.view.advance(0.2);
    EXPECT_TRUE(stage.scene->children().empty());
    EXPECT_TRUE(watch.expired());
    // Leaving the tree is not a cancellation: the completion still runs although the node has just
    // detached itself.
    EXPECT_EQ(after, 1);
}

// A node whose own action takes it, or a node above it, out of the tree goes on stepping the rest
// of its sequence in that step while nothing but the tree held it: it must live until the step ends,
// and be freed then.
TEST(RemoveFromParent, ANodeTakenOutByItsOwnActionLivesUntilTheStepEnds) {
    // The routes detach the leaf itself, detach its parent with the leaf still below it, or have
    // the parent drop all its children, the leaf included.
    enum class Route { ItsOwnParent, ItsGrandparent, AllOfItsSiblings };
    for (const Route route : {Route::ItsOwnParent, Route::ItsGrandparent, Route::AllOfItsSiblings}) {
        SCOPED_TRACE(static_cast<int>(route));
        View view;
        auto scene = std::make_shared<RecordingScene>();
        auto middle = Node::make();
        auto leaf = SpriteNode::make(Texture::named("a"), {10, 10});
        scene->addChild(middle);
        middle->addChild(leaf);
        view.presentScene(scene);
        // The block captures raw pointers because an owning capture would itself keep the nodes
        // alive and hide a node freed too early.
        Node* const parent = middle.get();
        Node* const self = leaf.get();
        std::weak_ptr<Node> watchMiddle = middle, watchLeaf = leaf;
        const auto takeOut = [route, parent, self] {
            switch (route) {
                case Route::ItsOwnParent: self->removeFromParent(); break;
                case Route::ItsGrandparent: parent->removeFromParent(); break;
                case Route::AllOfItsSiblings: parent->removeAllChildren(); break;
            }
        };
        int after = 0;
        // The zero-length move follows the removal in the same step, so it writes to the node
        // after the tree has let go of it. The completion then shows that the sequence reached its
        // end.
        leaf->runAction(Action::sequence({Action::wait(0.1), Action::run(takeOut), Action::moveToX(10, 0.0)}),
                        [&] { ++after; });
        middle.reset();
        leaf.reset();
        view.advance(0.2);
        EXPECT_EQ(after, 1);
        EXPECT_TRUE(watchLeaf.expired());
        EXPECT_EQ(watchMiddle.expired(), route == Route::ItsGrandparent);  // else still in the scene
    }
}

TEST(ActionCount, CountsPendingAndRunningButNotRemoved) {
    auto node = Node::make();
    node->runAction(Action::wait(1.0));
    node->runAction(Action::wait(2.0));
    EXPECT_EQ(node->actionCount(), 2u);
    EXPECT_TRUE(node->hasActions());
    // Steps the node directly, with no view or scene. 1.5 seconds finish the one-second wait and
    // leave 0.5 seconds of the other, so one action remains.
    priv::NodeStepping::stepActions(*node, 1.5, 1);
    EXPECT_EQ(node->actionCount(), 1u);
    node->removeAllActions();
    EXPECT_FALSE(node->hasActions());
}

}  // namespace
