// Sightings: the newcomer's preview, achievements, the journal page and the leaderboard score.
#include <algorithm>
#include <string>

#include "birds/Bird.h"
#include "birds/BirdFrames.h"
#include "birds/Catalogue.h"
#include "levels/SceneSchema.h"
#include "platform/core/Console.h"
#include "platform/scene/Action.h"
#include "platform/services/GameServices.h"
#include "scenes/level/LevelScene.h"
#include "scenes/shared/Cues.h"

namespace nestovo::level {

using scene::Action;

namespace {

constexpr double kPreviewFrameSeconds = 0.05;
constexpr double kPreviewFadeInSeconds = 0.5;
constexpr double kPreviewHoldSeconds = 5.0;
constexpr double kPreviewFadeOutSeconds = 1.0;
constexpr double kCaptionFadeInSeconds = 0.5;
constexpr double kJournalEggFadeInSeconds = 0.5;
constexpr double kOverlayFadeInSeconds = 2.0;
constexpr double kOverlayFadeOutSeconds = 0.25;
constexpr double kAchievementPercent = 100.0;

// Shared completion for achievement and score reports: the outcome is only written to the console,
// so a failed report is not retried here.
void writeReportOutcome(const std::optional<services::ServiceError>& error, const char* success) {
    if (error) {
        Console::line(error->localizedDescription);
    } else {
        Console::line(success);
    }
}

}  // namespace

// The list is built on the first call and reused after that. Its order matters: position n pairs a
// slot's name with journal entry n, both when the page is drawn and when a slot is touched.
const std::vector<std::string>& LevelScene::journalSlotNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (int n = 0; n < levels::schema::kJournalSlots; ++n) list.push_back(levels::schema::journalSlotName(n));
        return list;
    }();
    return names;
}

void LevelScene::showPreview() {
    // Done before the empty check, so a stack without birds leaves the preview invisible.
    preview_->setAlpha(0.0);
    if (game_.stack.birds.empty()) return;
    const birds::Bird& bird = game_.stack.birds.back();
    const auto frames = bird.previewTextures();
    // A single frame needs no animation and is set once; otherwise the frames advance every 0.05
    // seconds, so 20 frames would take one second.
    if (frames.size() == 1) {
        preview_->runAction(Action::setTexture(frames.front()));
    } else {
        preview_->runAction(Action::animate(frames, kPreviewFrameSeconds));
    }
    // Started apart from the frame action above, so the fades keep their own timing whatever the
    // number of frames.
    preview_->runAction(Action::sequence({Action::fadeIn(kPreviewFadeInSeconds), Action::wait(kPreviewHoldSeconds),
                                          Action::fadeOut(kPreviewFadeOutSeconds)}));
    caption_->setText(bird.displayName(services_.text()));
    caption_->runAction(Action::fadeIn(kCaptionFadeInSeconds));
}

void LevelScene::reportAchievements(const std::vector<std::string>& identifiers) {
    if (!services_.gameServices().enabled()) return;
    for (const std::string& identifier : identifiers) {
        services::Achievement achievement{identifier, kAchievementPercent, true};
        // One call per achievement gives each its own outcome line. The callback captures nothing,
        // so it does not depend on the scene still existing when it runs.
        services_.gameServices().reportAchievements(
            {achievement}, [](const std::optional<services::ServiceError>& error) {
                writeReportOutcome(error, "Achievement submitted to GameCenter");
            });
    }
}

void LevelScene::showJournal() {
    journal_->setAlpha(1.0);
    const auto& names = journalSlotNames();
    // A missing slot stays null in its place rather than being dropped, which keeps slot n lined
    // up with entry n.
    std::vector<scene::NodePtr> slots(names.size());
    for (std::size_t n = 0; n < names.size(); ++n) {
        slots[n] = journal_->childNodeWithName(names[n]);
        if (slots[n]) {
            // Every slot found starts transparent, so those without an entry stay unseen; only the
            // filled ones are faded in below.
            slots[n]->setAlpha(0.0);
        } else if (!reportedMissingSlot_) {
            // Once per scene: the page still shows every slot it has.
            reportedMissingSlot_ = true;
            reportMissingNode("Journal/" + names[n]);
        }
    }
    const auto& entries = game_.stack.journalTextures;
    // Bounds both lists: with 3 entries, slots 0 to 2 fill, and entries past the last slot are not
    // drawn.
    const std::size_t shown = std::min(entries.size(), slots.size());
    for (std::size_t n = 0; n < shown; ++n) {
        if (!slots[n]) continue;
        // The egg's texture is set before the fade, so the slot never appears with an earlier
        // picture.
        slots[n]->runAction(
            Action::sequence({Action::setTexture(scene::Texture::named(birds::eggImageName(entries[n]))),
                              Action::fadeIn(kJournalEggFadeInSeconds)}));
    }
    // The run is told that the journal is in only when the overlay's two-second fade completes.
    gameEndedOverlay_->runAction(Action::fadeIn(kOverlayFadeInSeconds), [this] { run_.journalIn(); });
}

// The score is the number of journal entries, including those beyond the slots the page can draw.
void LevelScene::submitScore() {
    if (!run_.journalScores() || !services_.gameServices().enabled()) return;
    const auto& entries = game_.stack.journalTextures;
    services_.gameServices().submitScore(static_cast<long long>(entries.size()), 0,
                                         {services_.gameServices().leaderboardID()},
                                         [](const std::optional<services::ServiceError>& error) {
                                             writeReportOutcome(error, "Score submitted to GameCenter");
                                         });
}

// Called with the name of whatever node a touch ended on, so a name that is not a slot's is normal
// and returns silently.
void LevelScene::revealJournalEntry(const std::string& nodeName) {
    const auto& names = journalSlotNames();
    const auto match = std::find(names.begin(), names.end(), nodeName);
    if (match == names.end()) return;
    const auto n = static_cast<std::size_t>(match - names.begin());

    // A slot past the last entry (also every slot of an empty journal) has nothing to reveal:
    // its touch is ignored, without a sound, like a touch on nothing.
    const auto& entries = game_.stack.journalTextures;
    if (n >= entries.size()) return;
    playCue(shared::clickCue());
    const scene::NodePtr slot = journal_->childNodeWithName(nodeName);
    if (!slot) return;
    const auto frames = birds::Bird(entries[n]).previewTextures();
    if (frames.empty()) return;
    // The last preview frame replaces the egg and stays until showJournal sets the egg texture
    // again.
    slot->runAction(Action::setTexture(frames.back()));
}

// The run's journal is cleared at once, while the progress is refreshed only after the 0.25-second
// fade has finished.
void LevelScene::clearJournal() {
    playCue(shared::clickCue());
    run_.clearJournal();
    // The page stops covering the tower as it begins to fade, not at the touch.
    gameEndedOverlay_->runAction(
        Action::sequence({Action::run([this] { run_.journalLeaving(); }), Action::fadeOut(kOverlayFadeOutSeconds)}),
        [this] { refreshProgress(); });
}

}  // namespace nestovo::level
