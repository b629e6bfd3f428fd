// Sightings: preview and caption, achievements, the journal page, reveal and clear.
#include "birds/Bird.h"
#include "tests/level/LevelTestSupport.h"

using namespace nestovo;
using namespace nestovo::level;
using namespace nestovo::level::testing_support;

namespace {

// Drives a level from a written save to a caught egg or an open journal page, then checks sprites,
// snapshot, save and console. levelWith comes first, because the other steps need a presented
// level with its curtain up. A catch goes through touch input: a chosen seed fixes the candidate,
// a drop puts the egg in the air and a tap on its point catches it. Time moves by frame and
// advance, so a value read before the next frame shows what the call itself set.
class Sightings : public LevelTest {
protected:
    // The save is written before the level is presented, so that the level starts from it. The
    // birds go straight into the live stack afterwards, and the closing layOutPerches brings the
    // sprites into line with them.
    std::shared_ptr<LevelScene> levelWith(const char* name, std::vector<std::string> types,
                                          std::vector<std::string> journal = {}) {
        writeSave({{"days", 3}, {"journalTextures", journal}, {"currentScene", name}, {"perchCount", 1}});
        auto level = present(name);
        probe(level).liftCurtain();
        for (auto& type : types) probe(level).game().stack.birds.emplace_back(type);
        probe(level).layOutPerches();
        return level;
    }
    /// A drop whose candidate is number `candidate`, caught by touching its egg.
    void catchCandidate(LevelScene& level, int candidate) {
        // Reseeding comes right before the drop, so that the drop's first draw is the one the
        // predicate tested. A draw in between would shift the sequence and could give the other
        // candidate.
        engine().reseed(seedWhere([candidate](Random& r) { return r.below(2) == candidate; }));
        probe(level).dropEggs(true);
        advance(0.6);
        for (const auto& egg : probe(level).eggSprites()) {
            if (egg->alpha() == 0.0) continue;
            const auto hit = level.nodeAtPoint(scenePoint(*egg));
            // A failed ASSERT leaves this helper but not the calling test. It checks that the egg
            // is the node hit at its own point, so a tap that would land on something else is
            // reported by that node's name.
            ASSERT_EQ(hit, egg) << hit->name() << " " << hit->className() << " at " << scenePoint(*egg).x << ","
                                << scenePoint(*egg).y;
            tap(scenePoint(*egg));
            return;
        }
        ADD_FAILURE() << "no egg in the air";
    }
    std::vector<std::string> achievementsRecorded() const {
        std::vector<std::string> ids;
        // The record is held in a local so that it outlives the loop over its achievements.
        const auto recorded = record();
        for (const auto& a : recorded.achievements()) ids.push_back(a.identifier);
        return ids;
    }
};

TEST_F(Sightings, FirstCardinalThenASecondThenADove) {
    signIn();
    auto level = levelWith("LevelOne", {"cowbird"});
    catchCandidate(*level, 0);  // cardinal
    EXPECT_EQ(probe(level).caption()->text(), "Northern cardinal");
    // The catch sets the caption's text at once, but the picture stays invisible until its actions
    // have run.
    EXPECT_EQ(probe(level).preview()->alpha(), 0.0);
    frame();
    EXPECT_EQ(textureName(probe(level).preview()), "cardinal-preview-00");
    advance(0.5);
    // The fade and the picture sequence run together: 00 on the first frame, 09 at full alpha
    // after 0.5 s.
    EXPECT_EQ(textureName(probe(level).preview()), "cardinal-preview-09");
    EXPECT_EQ(probe(level).preview()->alpha(), 1.0);
    EXPECT_EQ(probe(level).caption()->alpha(), 1.0);
    EXPECT_EQ(level->snapshot().journal, std::vector<std::string>{"cardinal"});
    EXPECT_EQ(level->snapshot().achievementIDs, std::vector<std::string>{"0004"});
    EXPECT_EQ(readSave()["achievementIDs"], json({"0004"}));
    EXPECT_EQ(achievementsRecorded(), std::vector<std::string>{"0004"});
    EXPECT_EQ(record().achievements()[0].percentComplete, 100.0);
    EXPECT_EQ(countLines(console.text(), "Achievement submitted to GameCenter"), 1);
    // The whole show takes 0.5 + 5 + 1 = 6.5 s. The 0.5 s above plus 6.1 s makes 6.6 s, just past
    // its end.
    advance(6.1);  // fade in 0.5, hold 5, fade out 1
    EXPECT_EQ(probe(level).preview()->alpha(), 0.0);

    catchCandidate(*level, 0);  // a second cardinal
    frame();
    EXPECT_EQ(probe(level).caption()->text(), "Northern cardinal");
    EXPECT_EQ(level->snapshot().journal, (std::vector<std::string>{"cardinal", "cardinal"}));
    // The journal keeps duplicates, but an id already in achievementIDs is not reported again, so
    // the line count stays at 1.
    EXPECT_EQ(countLines(console.text(), "Achievement submitted to GameCenter"), 1);

    catchCandidate(*level, 1);  // a dove: no achievement
    frame();
    EXPECT_EQ(probe(level).caption()->text(), "Dove");
    EXPECT_EQ(level->snapshot().journal.back(), "dove");
    EXPECT_EQ(level->snapshot().achievementIDs, std::vector<std::string>{"0004"});
    EXPECT_EQ(achievementsRecorded(), std::vector<std::string>{"0004"});
}

TEST_F(Sightings, AchievementsWaitWhileSignedOut) {
    auto level = levelWith("LevelTwo", {"cowbird"});
    catchCandidate(*level, 0);  // flicker, signed out
    frame();
    // A pass made while signed out must leave the id unmarked. If it were marked here, the pass
    // after signing in would skip it.
    EXPECT_TRUE(level->snapshot().achievementIDs.empty());
    EXPECT_TRUE(achievementsRecorded().empty());

    signIn();
    catchCandidate(*level, 1);  // jay: this pass reports both
    frame();
    // The ids stand in the order they were reported, not sorted: the flicker's 0005, then the
    // jay's 0003.
    EXPECT_EQ(level->snapshot().achievementIDs, (std::vector<std::string>{"0005", "0003"}));
    EXPECT_EQ(achievementsRecorded(), (std::vector<std::string>{"0005", "0003"}));
    EXPECT_EQ(countLines(console.text(), "Achievement submitted to GameCenter"), 2);
}

TEST_F(Sightings, FailedReportIsNotSentAgain) {
    signIn();
    hub().localPlayer().signOut();  // the flag still says yes; the service says no
    auto level = levelWith("LevelTwo", {"cowbird", "flicker"});
    console.clear();
    probe(level).reportAchievements();
    // Drains the main queue first, so that a result delivered through it has written its line
    // before the console is read.
    engine().mainQueue().drain();
    // The id is marked although the report failed, which is what keeps the second pass below from
    // sending it again. The journal is empty here, so the id comes from the flicker in the stack.
    EXPECT_EQ(level->snapshot().achievementIDs, std::vector<std::string>{"0005"});
    EXPECT_EQ(countLines(console.text(), "Achievement submitted to GameCenter"), 0);
    EXPECT_EQ(lines(console.text()).size(), 1u);  // the error's description
    probe(level).reportAchievements();
    engine().mainQueue().drain();
    EXPECT_EQ(lines(console.text()).size(), 1u);
}

TEST_F(Sightings, JournalPageShowsAtMostOneHundredEightEggs) {
    std::vector<std::string> journal;
    // Two kinds alternate, so a page shifted by one slot would show the wrong eggs: slot 0 is a
    // flycatcher, slot 1 and slot 107 are jays. Entries 108 to 129 have no slot to go to.
    for (int i = 0; i < 130; ++i) journal.push_back(i % 2 ? "jay" : "scissor-tailed-flycatcher");
    auto level = levelWith("LevelFive", {"cowbird"}, journal);
    probe(level).showJournal();
    EXPECT_EQ(probe(level).journal()->alpha(), 1.0);
    advance(2.05);
    EXPECT_EQ(probe(level).gameEndedOverlay()->alpha(), 1.0);
    for (int n = 0; n < 108; ++n) {
        const auto slot = probe(level).journal()->childNodeWithName("Score-" + std::to_string(n));
        EXPECT_EQ(textureName(slot), journal[n] + "-egg") << n;
        EXPECT_EQ(slot->alpha(), 1.0) << n;
    }

    // A second page with a shorter journal hides the slots past its end.
    probe(level).game().stack.journalTextures = {"dove"};
    probe(level).showJournal();
    // Checked before a frame runs: slots past the new end are hidden by the call itself, not by a
    // later action.
    EXPECT_EQ(probe(level).journal()->childNodeWithName("Score-5")->alpha(), 0.0);
    advance(0.6);
    EXPECT_EQ(textureName(probe(level).journal()->childNodeWithName("Score-0")), "dove-egg");
    EXPECT_EQ(probe(level).journal()->childNodeWithName("Score-1")->alpha(), 0.0);
}

TEST_F(Sightings, RevealAndClearJournalSlots) {
    auto level = levelWith("LevelFive", {"cowbird"}, {"jay", "dove", "flicker", "cardinal"});
    probe(level).showJournal();
    advance(2.1);
    const auto slot3 = probe(level).journal()->childNodeWithName("Score-3");
    EXPECT_EQ(textureName(slot3), "cardinal-egg");

    // The steps run in order on one level, so each row also checks that slot 3 keeps the picture
    // revealed by the first. Score-10 is a real slot without an entry, while Score-108 lies past
    // the last slot.
    const struct {
        const char* name;
        int clicks;
        const char* slot3Texture;
    } steps[] = {
        {"Score-3", 1, "cardinal-preview-09"},   // revealed
        {"Score-3", 1, "cardinal-preview-09"},   // again: the same picture
        {"Score-10", 0, "cardinal-preview-09"},  // past the entries: nothing, not even a sound
        {"Score-03", 0, "cardinal-preview-09"},  // not a slot name
        {"Score-", 0, "cardinal-preview-09"},   {"Score-108", 0, "cardinal-preview-09"},
        {"Egg", 0, "cardinal-preview-09"},
    };
    for (const auto& s : steps) {
        // The sound count keeps growing through the test, so each step compares it with its own
        // starting value.
        const int before = sounds("click.m4a");
        probe(level).revealJournalEntry(s.name);
        frame();
        EXPECT_EQ(sounds("click.m4a") - before, s.clicks) << s.name;
        EXPECT_EQ(textureName(slot3), s.slot3Texture) << s.name;
    }
    const auto slot1 = probe(level).journal()->childNodeWithName("Score-1");
    probe(level).revealJournalEntry("Score-1");
    frame();
    EXPECT_EQ(textureName(slot1), "dove-preview-09");

    // Touching the overlay empties the journal and fades it out.
    const int clicks = sounds("click.m4a");
    tap({340, -640});  // on the overlay, away from every slot
    frame();
    EXPECT_EQ(sounds("click.m4a") - clicks, 1);
    // The journal is already empty while the overlay is still fading, so a slot touched during the
    // fade has no entry to reveal.
    EXPECT_TRUE(level->snapshot().journal.empty());
    advance(0.3);
    EXPECT_EQ(probe(level).gameEndedOverlay()->alpha(), 0.0);

    // With the journal empty a slot does nothing, not even a sound.
    probe(level).revealJournalEntry("Score-0");
    frame();
    EXPECT_EQ(sounds("click.m4a") - clicks, 1);

    probe(level).showJournal();
    advance(0.6);
    EXPECT_EQ(probe(level).journal()->childNodeWithName("Score-0")->alpha(), 0.0);
}

TEST_F(Sightings, MissingJournalSlotIsSkipped) {
    const auto* def = levels::findLevel("LevelFive");
    // The scene is built by hand from a document without the Score-2 node, and must still become
    // ready.
    auto loaded =
        scene::files::sceneFromJson(fixture::levelSceneDocument(*def, {"Journal/Score-2"}), "LevelFive", engine());
    auto level = std::dynamic_pointer_cast<LevelScene>(loaded);
    view().presentScene(loaded);
    ASSERT_TRUE(level->snapshot().ready);
    probe(level).game().stack.journalTextures = {"jay", "dove", "flicker", "cardinal"};
    probe(level).showJournal();
    probe(level).showJournal();
    // The page is shown twice but the missing node is named once. The console is not cleared in
    // between, so a repeated message would be counted.
    EXPECT_EQ(countLines(console.text(), "LevelFive: scene file lacks node Journal/Score-2"), 1);
    advance(0.6);
    // A gap does not move the later entries up: entry 3 still lands in slot 3.
    EXPECT_EQ(textureName(probe(level).journal()->childNodeWithName("Score-3")), "cardinal-egg");
    // Revealing an entry whose slot is missing has to pass quietly; the test needs no more than to
    // get through the frame.
    probe(level).revealJournalEntry("Score-2");
    frame();
}

}  // namespace
