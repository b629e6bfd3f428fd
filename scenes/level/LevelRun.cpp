#include "scenes/level/LevelRun.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "birds/Catalogue.h"
#include "levels/SceneSchema.h"
#include "platform/core/Console.h"

namespace nestovo::level {

LevelRun::LevelRun(const levels::LevelDefinition& definition, state::Game& game)
    : definition_(definition), game_(game), gracePeriod_(definition.gracePeriod) {}

bool LevelRun::gameOver() const { return strikes_ >= levels::schema::kStrikesPerGame; }

bool LevelRun::startLoop() {
    if (loopStarted_) return false;
    loopStarted_ = true;
    return true;
}

DayEvents LevelRun::beginDay(bool curtainGone, bool journalShown) {
    DayEvents events;
    auto& stack = game_.stack;
    const int d = stack.days;
    // Events come only once the curtain is fully gone, from day 1 on.
    if (d < 1 || !curtainGone) return events;
    bool eventHappened = false;
    if (stack.birds.empty()) {
        events.starterAdded = stack.addCowbirdIfEmpty();
        eventHappened = events.starterAdded;
        if (events.starterAdded && definition_.diagnostic) Console::line("Added new starter");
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
    } else if (!eventHappened && !journalShown) {
        events.eggDrop = true;
    }
    return events;
}

bool LevelRun::endDay() {
    auto& stack = game_.stack;
    // The day count comes from the save file; it stops at the largest count rather than wrap.
    if (stack.days < std::numeric_limits<int>::max()) stack.days += 1;
    return stack.days % 10 == 0;
}

DropPlan LevelRun::planDrop(Random& random, bool withEgg, bool journalShown, std::size_t decoySprites,
                           std::size_t decoyPictures, std::size_t sprites) {
    DropPlan plan;
    const auto& birds = game_.stack.birds;
    plan.includesEgg = withEgg ? true : random.bit();
    if (birds.empty() || journalShown) return plan;
    plan.launches = true;
    plan.candidate = random.below(static_cast<int>(definition_.birdCandidates.size()));
    candidate_ = plan.candidate;
    for (std::size_t d = 0; d < decoySprites; ++d) plan.decoyLooks.push_back(random.below(static_cast<int>(decoyPictures)));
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

Catch LevelRun::catchEgg() {
    const auto& candidates = definition_.birdCandidates;
    if (static_cast<std::size_t>(candidate_) >= candidates.size()) return Catch::Nothing;
    const std::string& species = candidates[static_cast<std::size_t>(candidate_)];
    if (!game_.stack.addBird(definition_.perchMaximum, species)) return Catch::LevelComplete;
    caughtEgg();
    ++catchesThisRun_;
    game_.stack.journalTextures.push_back(species);
    return Catch::BirdAdded;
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

void LevelRun::caughtEgg() {
    if (gracePeriod_ > kGraceStep) gracePeriod_ -= kGraceStep;
    auto& stack = game_.stack;
    if (stack.perchCount >= static_cast<int>(stack.birds.size())) return;
    if (definition_.diagnostic) {
        addPerch();  // keeps the perch maximum itself
    } else if (stack.perchCount < definition_.perchMaximum) {
        ++stack.perchCount;
        game_.save();
    }
}

void LevelRun::giveFirstPerch() {
    if (definition_.diagnostic) {
        addPerch();
    } else if (definition_.perchMaximum >= 1) {
        game_.stack.perchCount = 1;
        game_.save();
    }
}

void LevelRun::addPerch() {
    if (game_.stack.perchCount >= definition_.perchMaximum) return;
    ++game_.stack.perchCount;
    Console::line("Perch added");
    game_.save();
}

void LevelRun::restart() {
    loopStarted_ = false;
    gracePeriod_ = kRestartGracePeriod;
    strikes_ = 0;
    catchesThisRun_ = 0;
    game_.stack.rotation = 0;
    game_.stack.birds.clear();
    game_.stack.perchCount = 0;
    giveFirstPerch();
}

}  // namespace nestovo::level
