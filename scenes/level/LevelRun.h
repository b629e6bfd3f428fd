#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "levels/LevelDefinition.h"
#include "platform/core/Random.h"
#include "state/Game.h"

namespace nestovo::level {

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

/// One run of a level without its nodes: strikes, the grace period, the day loop's state, the
/// day calendar, drops, catches, clouds, the tower's growth and what is worth reporting. The level
/// scene asks it what a day or a drop brings and tells it what the player did, and shows the
/// outcome; the rules themselves are all here, testable with plain values.
class LevelRun {
public:
    /// A run of `definition` over `game` (both outlive the run).
    LevelRun(const levels::LevelDefinition& definition, state::Game& game);

    int strikes() const { return strikes_; }
    /// Seconds an egg or decoy hovers before it falls.
    double gracePeriod() const { return gracePeriod_; }
    bool loopStarted() const { return loopStarted_; }
    /// Six strikes: the game is over and the birds stay hidden until the restart.
    bool gameOver() const;

    /// Marks the day loop started; false when it already was (a run starts its loop once).
    bool startLoop();
    /// The events of the day the stack's day count names. `curtainGone`: the curtain is fully
    /// faded out (no event comes before); `journalShown`: the game-end journal covers the tower
    /// (the ordinary drop waits). Adds the starter bird to an empty stack (the diagnostic variant
    /// says so: "Added new starter").
    DayEvents beginDay(bool curtainGone, bool journalShown);
    /// Counts the day that has passed; true when the progress is due to be saved (every tenth).
    bool endDay();

    /// The clouds of a cloudy day: each of `clouds` sprites sits the day out on a fair bit.
    static std::vector<CloudCrossing> planClouds(Random& random, int clouds);

    /// The next drop. `journalShown`: the game-end journal covers the tower; `decoySprites`,
    /// `decoyPictures` and `sprites`: how many decoy sprites, decoy pictures and egg sprites the
    /// scene has. The draws come in the order the drop has always made them, so a seed plays the
    /// same game. A drop that launches remembers its species for the catch.
    DropPlan planDrop(Random& random, bool withEgg, bool journalShown, std::size_t decoySprites,
                      std::size_t decoyPictures, std::size_t sprites);
    /// The species of the latest drop, an index into the level's bird candidates.
    int candidate() const { return candidate_; }
    /// A caught egg of the latest drop's species: the bird joins the stack and the journal, and
    /// `caughtEgg` follows; or the stack is full and the level is complete.
    Catch catchEgg();

    /// The achievements of the species on the perches that were never reported, in perch order,
    /// each recorded as reported now (before the report, so a failed one is never sent twice).
    std::vector<std::string> takeUnreportedAchievements();
    /// True when the journal is long enough for its length to be a score (two entries on).
    bool journalScores() const;

    /// Eggs whose bird joined the tower since the run began.
    int catchesThisRun() const { return catchesThisRun_; }

    /// Adds `count` strikes.
    void addStrikes(int count);
    /// After a catch whose bird was accepted: the grace period shortens (never below one step) and
    /// the tower grows while birds outnumber perches (saved).
    void caughtEgg();
    /// The set-up found a perch count of 0: one perch (saved).
    void giveFirstPerch();
    /// One more perch while below the perch maximum: "Perch added", saved. The diagnostic
    /// variant grows its tower only this way.
    void addPerch();
    /// After a game end: strikes, grace period, rotation, birds and perches as at the start of a
    /// run, with one perch (saved, on the same level and day).
    void restart();

    /// Grace period lost per accepted catch, and the grace period of a restarted run.
    static constexpr double kGraceStep = 0.25;
    static constexpr double kRestartGracePeriod = 3.0;

private:
    const levels::LevelDefinition& definition_;
    state::Game& game_;
    int strikes_ = 0;
    double gracePeriod_;
    bool loopStarted_ = false;
    int candidate_ = 0;
    int catchesThisRun_ = 0;
};

}  // namespace nestovo::level
