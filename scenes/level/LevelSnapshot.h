#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"
#include "state/Journal.h"

namespace nestovo::level {

/// A copy of a level's state and of what it shows, taken at one moment: what automation,
/// autoplay, the monkey and tests read of a level. It refers to nothing in the scene, so it stays
/// as it was taken whatever the level does next.
struct LevelSnapshot {
    /// How much a snapshot holds. Autoplay and the monkey take one every frame they act, so they
    /// ask only for what they aim with: copying the progress and the words each frame was most of
    /// an hour of headless play.
    enum class Detail {
        Flags,  ///< the flags and the run's numbers
        Aims,   ///< those and what autoplay aims at: before the run's loop starts the curtain and
                ///< start label (and no eggs), after it the eggs in flight (shown and moving), any
                ///< other egg an empty mark; never decoys or pages
        Full,   ///< everything below
    };
    Detail detail = Detail::Full;

    /// Something on screen a player may aim at.
    struct Mark {
        /// Where it is in the scene's coordinates, and in its parent's.
        Point at;
        Point position;
        double alpha = 0.0;
        /// It is in the level's tree.
        bool inScene = false;
        /// In the tree, and it and every node above it are shown (not hidden, not transparent).
        bool visible = false;
        /// Actions run on it (an egg or decoy in flight).
        bool moving = false;
        friend bool operator==(const Mark&, const Mark&) = default;
    };
    /// A line of words and whether it is on screen; empty text while it is not shown.
    struct Line {
        std::string text;
        bool visible = false;
        friend bool operator==(const Line&, const Line&) = default;
    };

    /// The set-up has completed (a level whose scene file lacks a node never gets there).
    bool ready = false;
    /// The level is complete and on its way out: it takes no touches.
    bool handedOver = false;
    /// The curtain shows a message; the next touch returns to the title.
    bool showsMessage = false;

    // The run.
    int strikes = 0;
    double gracePeriod = 0.0;
    bool loopStarted = false;
    /// Where sideways drags have left the tower's turn.
    int stackPosX = 0;
    /// The species of the latest drop, an index into the level's bird candidates.
    int candidate = 0;
    /// The curtain has faded out; the journal page fully covers the tower.
    bool curtainGone = false;
    bool journalShown = false;

    // The level's catalogue row.
    std::string level;
    int perchMaximum = 0;

    // The progress, as it would be saved (Full only).
    int days = 0;
    int perchCount = 0;
    int rotation = 0;
    std::vector<std::string> birds;
    state::Journal journal;  // shares the game's sealed blocks: a snapshot a frame copies no entries
    std::vector<std::string> achievementIDs;
    std::string currentScene;

    // What a player aims at (Aims and Full): the curtain and its start label, the game-end
    // overlay and the journal page on it, and one egg and one decoy per perch position bound.
    Mark curtain, startLabel, gameOver, journalPage;
    std::string startLabelText;
    std::vector<Mark> eggs, decoys;

    // The words (Full only): start lines, progress line, game-end page and level-complete card.
    Line levelLine, goalLine, actionLine, progressLine;
    Line gameEndTitle, gameEndCount, gameEndHint, gameEndAction;
    Line completeTitle, completeBirds;
    bool completeCardShown = false;
    /// The round's closing card (every tower filled) and its further lines.
    bool finale = false;
    Line completeJournal, completeCue;
    /// The game-end page: what ended the run, how the journal is shown, the Play on button.
    Line gameEndCause, journalNote, playOn;
    /// The passing note over the progress line (a bird out of sight).
    Line note;
    /// The round of the levels, from 1.
    int round = 1;
    /// Counts shown by the progress line and the pages.
    int progressBirds = 0;
    int progressStrikesLeft = 0;
    int caughtThisRun = 0;
    int birdsGathered = 0;
    /// The tutorial's hint; empty outside the tutorial.
    std::string hint;

    friend bool operator==(const LevelSnapshot&, const LevelSnapshot&) = default;
};

}  // namespace nestovo::level
