#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "levels/LevelDefinition.h"
#include "platform/core/Random.h"
#include "state/Game.h"

namespace nestovo::level {

/// What the run asks the scene to carry out, in this order: console lines and saves. The run
/// writes neither the console nor the disk itself, so its rules are tested with plain values and
/// the scene is the one place a level's output comes from.
class Due {
public:
    /// One step: a save, or a console line.
    struct Step {
        bool save = false;
        std::string line;
        bool operator==(const Step&) const = default;
    };

    void line(std::string text) { steps_.push_back({false, std::move(text)}); }
    void save() { steps_.push_back({true, {}}); }
    /// Adds what `later` asks for after what this asks for.
    void append(const Due& later) { steps_.insert(steps_.end(), later.steps_.begin(), later.steps_.end()); }

    const std::vector<Step>& steps() const { return steps_; }
    bool empty() const { return steps_.empty(); }
    /// How many saves are due.
    int saves() const;
    /// The console lines due, in order.
    std::vector<std::string> lines() const;

private:
    std::vector<Step> steps_;
};

/// What one day of a run brings, in the order the scene carries it out.
struct DayEvents {
    /// The starter bird was just added to an empty stack.
    bool starterAdded = false;
    /// Clouds cross the tower and a drop that may hold no egg falls.
    bool clouds = false;
    /// Night falls.
    bool night = false;
    /// Rain (every 36th day, instead of the ordinary drop).
    bool rain = false;
    /// The ordinary drop: an egg and decoys.
    bool eggDrop = false;
    /// The diagnostic variant's line about the starter.
    Due due = {};
};

/// The end of a day.
struct DayEnd {
    /// Every tenth day: the progress is saved (in `due`) and the score is due to be submitted.
    bool tenthDay = false;
    Due due = {};
};

/// One sprite's flight in a drop: flung 100 + `distance` points to one side, spinning to `spin`
/// radians.
struct Launch {
    int distance = 0;  // 0 … 99
    bool right = false;
    int spin = 0;  // 0 … 27
};

/// What one drop launches, decided in one go from the random source.
struct DropPlan {
    /// The drop holds an egg (always, for the ordinary drop; a fair bit for the cloudy day's).
    bool includesEgg = false;
    /// False when nothing is launched (no birds, or the journal is up): the drop is only its cue.
    bool launches = false;
    /// The species of the egg, an index into the level's bird candidates.
    int candidate = 0;
    /// For each decoy sprite, the index of the decoy picture it shows.
    std::vector<int> decoyLooks;
    /// The perch position whose egg falls (the others launch decoys); -1 without an egg.
    int eggPosition = -1;
    /// One launch for each bird, as far as there are sprites.
    std::vector<Launch> flights;
};

/// One cloud crossing the tower on a cloudy day.
struct CloudCrossing {
    /// Which cloud sprite, and which cloud picture it shows (0 … 2).
    int cloud = 0;
    int look = 0;
    /// It crosses from x = `offset` to x = −`offset` (0 … 239) in `seconds` (10 … 29).
    int offset = 0;
    double seconds = 10;
};

/// What a caught egg does.
enum class Catch {
    /// Nothing: no drop has named a species yet.
    Nothing,
    /// A bird of the drop's species joined the stack and the journal.
    BirdAdded,
    /// The stack was full: the level is complete.
    LevelComplete,
};

/// A caught egg's outcome and what it asks for.
struct CatchOutcome {
    Catch kind = Catch::Nothing;
    /// For a bird added: the tower's growth (its save, and "Perch added" in the diagnostic
    /// variant), then the save of the catch. For a completed level: "Maximum birds added", then
    /// the save that names the next level.
    Due due = {};
    /// For a bird added: the achievements to report, taken when the catch asked for them.
    std::vector<std::string> achievements;
    /// For a completed level: the birds gathered on its tower.
    int birdsGathered = 0;
    /// For a completed level: it was the last of the round, and the next round begins.
    bool finale = false;
};

/// One run of a level without its nodes: strikes, the grace period, the day loop's state, the
/// day calendar, drops, catches, clouds, the tower's growth and what is worth reporting. The level
/// scene asks it what a day or a drop brings and tells it what the player did, and shows the
/// outcome; the rules themselves are all here, testable with plain values.
class LevelRun {
public:
    /// A run of `definition` over `game` (both outlive the run). The run is the only writer of
    /// `game`'s progress while the level plays.
    LevelRun(const levels::LevelDefinition& definition, state::Game& game);

    int strikes() const { return strikes_; }
    /// Seconds an egg or decoy hovers before it falls.
    double gracePeriod() const { return gracePeriod_; }
    bool loopStarted() const { return loopStarted_; }
    /// Six strikes: the game is over and the birds stay hidden until the restart.
    bool gameOver() const;

    // ---- Set-up -------------------------------------------------------------------------------
    /// This level is the one being played, unless the save names another.
    void enterLevel();
    /// Adds the 72 frames of the next perch position.
    void addPerchTextures(std::vector<scene::Texture> frames);
    /// After the save is read: a saved scene that cannot be opened (`savedSceneOpens` false) gives
    /// way to this level; a perch count above this level's maximum is lowered (with a line); a
    /// tower taller than its perches keeps its first birds; a perch count of 0 becomes one perch.
    Due adoptSavedProgress(bool savedSceneOpens);

    // ---- The curtain and the journal page ---------------------------------------------------
    /// The curtain has faded out: events may come.
    bool curtainGone() const { return curtainGone_; }
    void curtainLifted() { curtainGone_ = true; }
    /// The curtain is back (a message on it).
    void curtainDropped() { curtainGone_ = false; }
    /// The game-end journal page fully covers the tower: the ordinary drop waits, and drops
    /// launch nothing.
    bool journalShown() const { return journalShown_; }
    /// The page has faded fully in.
    void journalIn() { journalShown_ = true; }
    /// The page has begun to fade out.
    void journalLeaving() { journalShown_ = false; }
    /// A touch on the page empties the journal; the page is then on its way out until the next
    /// game end.
    void clearJournal();
    bool journalClosing() const { return journalClosing_; }
    /// The page comes in again (a game end).
    void journalOpening() { journalClosing_ = false; }

    // ---- The day loop -------------------------------------------------------------------------
    /// Marks the day loop started; false when it already was (a run starts its loop once).
    bool startLoop();
    /// The events of the day the stack's day count names: none before the curtain is gone; the
    /// ordinary drop waits while the journal page is shown. Adds the starter bird to an empty
    /// stack (the diagnostic variant says so: "Added new starter").
    DayEvents beginDay();
    /// Counts the day that has passed; every tenth day the progress is saved.
    DayEnd endDay();

    /// The clouds of a cloudy day: each of `clouds` sprites sits the day out on a fair bit.
    static std::vector<CloudCrossing> planClouds(Random& random, int clouds);

    /// The next drop. `decoySprites`, `decoyPictures` and `sprites`: how many decoy sprites, decoy
    /// pictures and egg sprites the scene has. Nothing launches while the journal page is shown.
    /// The draws come in the order the drop has always made them, so a seed plays the same game.
    /// A drop that launches remembers its species for the catch.
    DropPlan planDrop(Random& random, bool withEgg, std::size_t decoySprites, std::size_t decoyPictures,
                      std::size_t sprites);
    /// The species of the latest drop, an index into the level's bird candidates.
    int candidate() const { return candidate_; }
    /// A caught egg of the latest drop's species: the bird joins the stack and the journal, the
    /// tower grows (see `caughtEgg`), the achievements not reported before are taken when
    /// `takeAchievements`, and the progress is saved; or the stack is full and the level is
    /// complete: the save names the next level, with an empty tower.
    CatchOutcome catchEgg(bool takeAchievements);

    /// The achievements of the species on the perches that were never reported, in perch order,
    /// each recorded as reported now (before the report, so a failed one is never sent twice).
    std::vector<std::string> takeUnreportedAchievements();
    /// True when the journal is long enough for its length to be a score (two entries on).
    bool journalScores() const;

    /// Eggs whose bird joined the tower since the run began.
    int catchesThisRun() const { return catchesThisRun_; }

    /// Adds `count` strikes.
    void addStrikes(int count);
    /// A sideways drag of `dx` points turns the tower: ten points per rotation step, wrapped
    /// around it.
    void turn(int dx);
    /// Where the drag has left the tower's turn, 0 … 710 points.
    int stackPosX() const { return stackPosX_; }

    /// After a catch whose bird was accepted: the grace period shortens (never below one step) and
    /// the tower grows while birds outnumber perches (saved).
    Due caughtEgg();
    /// One perch (saved); the diagnostic variant adds it as any other.
    Due giveFirstPerch();
    /// One more perch while below the perch maximum: "Perch added", saved. The diagnostic
    /// variant grows its tower only this way.
    Due addPerch();
    /// After a game end: strikes, grace period, rotation, birds and perches as at the start of a
    /// run, with one perch (saved, on this level and the same day); the curtain is back.
    Due restart();

    /// Grace period lost per accepted catch, and the grace period of a restarted run.
    static constexpr double kGraceStep = 0.25;
    static constexpr double kRestartGracePeriod = 3.0;

private:
    /// The level is complete: the next level is saved as the current one, with an empty tower.
    Due completeLevel();

    const levels::LevelDefinition& definition_;
    state::Game& game_;
    int strikes_ = 0;
    double gracePeriod_;
    bool loopStarted_ = false;
    bool curtainGone_ = false;
    bool journalShown_ = false;
    bool journalClosing_ = false;
    int candidate_ = 0;
    int catchesThisRun_ = 0;
    int stackPosX_ = 16;
};

}  // namespace nestovo::level
