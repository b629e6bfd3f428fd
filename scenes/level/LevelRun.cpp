#include "scenes/level/LevelRun.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "birds/Catalogue.h"
#include "levels/LevelCatalogue.h"
#include "levels/SceneSchema.h"

namespace nestovo::level {

namespace {

constexpr int kStackPosRange = 710;
constexpr int kPointsPerRotationStep = 10;

}  // namespace

int Due::saves() const {
    return static_cast<int>(std::count_if(steps_.begin(), steps_.end(), [](const Step& step) { return step.save; }));
}

std::vector<std::string> Due::lines() const {
    std::vector<std::string> lines;
    for (const Step& step : steps_)
        if (!step.save) lines.push_back(step.line);
    return lines;
}

LevelRun::LevelRun(const levels::LevelDefinition& definition, state::Game& game)
    : definition_(definition), game_(game), gracePeriod_(definition.gracePeriod) {}

bool LevelRun::gameOver() const { return strikes_ >= levels::schema::kStrikesPerGame; }

void LevelRun::enterLevel() { game_.stack.currentScene = definition_.name; }

void LevelRun::addPerchTextures(std::vector<scene::Texture> frames) {
    game_.stack.textures.push_back(std::move(frames));
}

Due LevelRun::adoptSavedProgress(bool savedSceneOpens) {
    Due due;
    auto& stack = game_.stack;
    if (!savedSceneOpens) stack.currentScene = definition_.name;
    if (stack.perchCount > definition_.perchMaximum) {
        // A save written while another level was played can hold more perches than this one has.
        due.line(definition_.name + ": saved perch count " + std::to_string(stack.perchCount) + " lowered to " +
                 std::to_string(definition_.perchMaximum));
        stack.perchCount = definition_.perchMaximum;
    }
    // A bird sits on a perch: a saved tower taller than its perches keeps its first birds.
    if (stack.birds.size() > static_cast<std::size_t>(stack.perchCount))
        stack.birds.erase(stack.birds.begin() + stack.perchCount, stack.birds.end());
    if (stack.perchCount == 0) due.append(giveFirstPerch());
    return due;
}

void LevelRun::clearJournal() {
    game_.stack.journalTextures.clear();
    journalClosing_ = true;
}

bool LevelRun::startLoop() {
    if (loopStarted_) return false;
    loopStarted_ = true;
    return true;
}

DayEvents LevelRun::beginDay() {
    DayEvents events;
    auto& stack = game_.stack;
    const int d = stack.days;
    // Events come only once the curtain is fully gone, from day 1 on.
    if (d < 1 || !curtainGone_) return events;
    bool eventHappened = false;
    if (stack.birds.empty()) {
        events.starterAdded = stack.addCowbirdIfEmpty();
        eventHappened = events.starterAdded;
        if (events.starterAdded && definition_.diagnostic) events.due.line("Added new starter");
    }
    if (d % 2 == 0 && d % 12 != 0) {
        events.clouds = true;
        eventHappened = true;
    }
    if (d % 12 == 0 && d % 36 != 0) {
        events.night = true;
        eventHappened = true;
    }
    if (d % 36 == 0) {
        events.rain = true;
    } else if (!eventHappened && !journalShown_) {
        events.eggDrop = true;
    }
    return events;
}

DayEnd LevelRun::endDay() {
    auto& stack = game_.stack;
    // The day count comes from the save file; it stops at the largest count rather than wrap.
    if (stack.days < std::numeric_limits<int>::max()) stack.days += 1;
    DayEnd end;
    end.tenthDay = stack.days % 10 == 0;
    if (end.tenthDay) end.due.save();
    return end;
}

DropPlan LevelRun::planDrop(Random& random, bool withEgg, std::size_t decoySprites, std::size_t decoyPictures,
                            std::size_t sprites) {
    DropPlan plan;
    const auto& birds = game_.stack.birds;
    plan.includesEgg = withEgg ? true : random.bit();
    if (birds.empty() || journalShown_) return plan;
    plan.launches = true;
    plan.candidate = random.below(static_cast<int>(definition_.birdCandidates.size()));
    candidate_ = plan.candidate;
    for (std::size_t d = 0; d < decoySprites; ++d)
        plan.decoyLooks.push_back(random.below(static_cast<int>(decoyPictures)));
    if (plan.includesEgg) plan.eggPosition = random.below(static_cast<int>(birds.size()));
    // The bird list never outgrows the perch positions (the limit of every addition), but a drop
    // must not reach past the sprites whatever the list holds.
    const std::size_t flights = std::min(birds.size(), sprites);
    for (std::size_t i = 0; i < flights; ++i) {
        Launch launch;
        launch.distance = random.below(100);
        launch.right = random.bit();
        launch.spin = random.below(28);
        plan.flights.push_back(launch);
    }
    return plan;
}

std::vector<CloudCrossing> LevelRun::planClouds(Random& random, int clouds) {
    std::vector<CloudCrossing> crossings;
    for (int c = 0; c < clouds; ++c) {
        if (random.bit()) continue;  // this cloud sits the day out
        CloudCrossing crossing;
        crossing.cloud = c;
        crossing.look = random.below(3);
        crossing.offset = random.below(240);
        crossing.seconds = random.below(20) + 10;
        crossings.push_back(crossing);
    }
    return crossings;
}

CatchOutcome LevelRun::catchEgg(bool takeAchievements) {
    CatchOutcome outcome;
    const auto& candidates = definition_.birdCandidates;
    if (static_cast<std::size_t>(candidate_) >= candidates.size()) return outcome;
    const std::string& species = candidates[static_cast<std::size_t>(candidate_)];
    auto& stack = game_.stack;
    if (static_cast<long long>(stack.birds.size()) >= definition_.perchMaximum) {
        outcome.kind = Catch::LevelComplete;
        outcome.due.line("Maximum birds added");
        outcome.birdsGathered = static_cast<int>(stack.birds.size());
        outcome.finale = levels::endsRound(definition_.name);
        outcome.due.append(completeLevel());
        return outcome;
    }
    stack.addBird(definition_.perchMaximum, species);
    outcome.kind = Catch::BirdAdded;
    outcome.due = caughtEgg();
    ++catchesThisRun_;
    stack.journalTextures.push_back(species);
    if (takeAchievements) outcome.achievements = takeUnreportedAchievements();
    outcome.due.save();
    return outcome;
}

Due LevelRun::completeLevel() {
    Due due;
    auto& stack = game_.stack;
    stack.currentScene = definition_.nextScene;
    // The last level of the round leads into the next one, which the save keeps.
    if (levels::endsRound(definition_.name) && stack.round < std::numeric_limits<int>::max()) ++stack.round;
    stack.perchCount = 0;
    stack.birds.clear();  // the next level starts with an empty tower, on disk too
    due.save();
    stack.textures.clear();
    return due;
}

std::vector<std::string> LevelRun::takeUnreportedAchievements() {
    std::vector<std::string> unreported;
    auto& reported = game_.achievementIDs;
    for (const auto& bird : game_.stack.birds) {
        std::string identifier = bird.achievementID();
        if (identifier == birds::kNoAchievement) continue;
        if (std::find(reported.begin(), reported.end(), identifier) != reported.end()) continue;
        reported.push_back(identifier);
        unreported.push_back(std::move(identifier));
    }
    return unreported;
}

bool LevelRun::journalScores() const { return game_.stack.journalTextures.size() >= 2; }

void LevelRun::addStrikes(int count) {
    assert(count >= 0 && "strikes are never taken back");
    strikes_ += count;
}

void LevelRun::turn(int dx) {
    int x = stackPosX_ + dx;
    while (x < 0) x += kStackPosRange;
    while (x > kStackPosRange) x -= kStackPosRange;
    stackPosX_ = x;
    game_.stack.rotation = x / kPointsPerRotationStep;
}

Due LevelRun::caughtEgg() {
    if (gracePeriod_ > kGraceStep) gracePeriod_ -= kGraceStep;
    auto& stack = game_.stack;
    if (stack.perchCount >= static_cast<int>(stack.birds.size())) return {};
    if (definition_.diagnostic) return addPerch();  // keeps the perch maximum itself
    Due due;
    if (stack.perchCount < definition_.perchMaximum) {
        ++stack.perchCount;
        due.save();
    }
    return due;
}

Due LevelRun::giveFirstPerch() {
    if (definition_.diagnostic) return addPerch();
    Due due;
    if (definition_.perchMaximum >= 1) {
        game_.stack.perchCount = 1;
        due.save();
    }
    return due;
}

Due LevelRun::addPerch() {
    Due due;
    if (game_.stack.perchCount >= definition_.perchMaximum) return due;
    ++game_.stack.perchCount;
    due.line("Perch added");
    due.save();
    return due;
}

Due LevelRun::restart() {
    // A game end costs the run (strikes, birds, perches), not the level nor the days played:
    // the save keeps naming this level with its days, so a relaunch comes back here with the
    // journal and the achievements, and play restarts on the level the player sees.
    game_.stack.currentScene = definition_.name;
    curtainGone_ = false;
    loopStarted_ = false;
    gracePeriod_ = kRestartGracePeriod;
    strikes_ = 0;
    catchesThisRun_ = 0;
    game_.stack.rotation = 0;
    game_.stack.birds.clear();
    game_.stack.perchCount = 0;
    return giveFirstPerch();
}

}  // namespace nestovo::level
