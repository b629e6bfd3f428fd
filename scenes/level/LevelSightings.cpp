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
constexpr double kRunMarkHeight = 6.0;
const Color kRunMarkColor{0.93, 0.71, 0.13, 1.0};
constexpr Size kJournalBirdCardSize{420, 460};
constexpr Size kJournalBirdPictureSize{320, 320};
const Color kJournalBirdCardColor{0.99, 0.97, 0.92, 1.0};
constexpr double kJournalBirdZ = 20;  // over the slots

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
    run_.journalOpening();
    journal_->setAlpha(1.0);
    const auto& names = journalSlotNames();
    std::vector<scene::NodePtr> slots(names.size());
    for (std::size_t n = 0; n < names.size(); ++n) {
        slots[n] = journal_->childNodeWithName(names[n]);
        if (slots[n]) {
            slots[n]->setAlpha(0.0);
        } else if (!reportedMissingSlot_) {
            // Once per scene: the page still shows every slot it has.
            reportedMissingSlot_ = true;
            reportMissingNode("Journal/" + names[n]);
        }
    }
    const auto& entries = game_.stack.journalTextures;
    const std::size_t shown = std::min(entries.size(), slots.size());
    // A journal longer than the page shows its newest entries (the page says so).
    journalOffset_ = entries.size() - shown;
    // The eggs of this run are the newest ones: each gets a gold bar under it.
    const std::size_t thisRun = std::min(static_cast<std::size_t>(run_.catchesThisRun()), shown);
    for (std::size_t n = 0; n < slots.size(); ++n) {
        if (!slots[n]) continue;
        scene::NodePtr mark = slots[n]->childNodeWithName(kRunMarkName);
        if (n >= shown - thisRun && n < shown) {
            if (!mark && slots[n]->kind() == scene::NodeKind::Sprite) {
                const Size size = static_cast<const scene::SpriteNode&>(*slots[n]).size();
                auto bar = scene::SpriteNode::make({}, {size.width * 0.8, kRunMarkHeight});
                bar->setName(kRunMarkName);
                bar->setColor(kRunMarkColor);
                bar->setPosition({0, -size.height / 2 - kRunMarkHeight});
                slots[n]->addChild(bar);
                mark = bar;
            }
            if (mark) mark->setHidden(false);
        } else if (mark) {
            mark->setHidden(true);
        }
    }
    for (std::size_t n = 0; n < shown; ++n) {
        if (!slots[n]) continue;
        slots[n]->runAction(Action::sequence(
            {Action::setTexture(scene::Texture::named(birds::eggImageName(entries[journalOffset_ + n]))),
             Action::fadeIn(kJournalEggFadeInSeconds)}));
    }
    hideJournalBird();
    words_.showGameEnd(run_.catchesThisRun(), static_cast<int>(shown), static_cast<int>(entries.size()));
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

void LevelScene::revealJournalEntry(const std::string& nodeName) {
    const auto& names = journalSlotNames();
    const auto match = std::find(names.begin(), names.end(), nodeName);
    if (match == names.end()) return;
    const auto n = static_cast<std::size_t>(match - names.begin());

    // A slot past the last entry (also every slot of an empty journal) has nothing to reveal:
    // its touch is ignored, without a sound, like a touch on nothing.
    const auto& entries = game_.stack.journalTextures;
    const std::size_t entry = journalOffset_ + n;
    if (entry >= entries.size()) return;
    playCue(shared::clickCue());
    const scene::NodePtr slot = journal_->childNodeWithName(nodeName);
    if (!slot) return;
    const birds::Bird bird(entries[entry]);
    const auto frames = bird.previewTextures();
    if (frames.empty()) return;
    slot->runAction(Action::setTexture(frames.back()));
    // The slot's picture is an egg's size: the bird is also shown large, with its name.
    const scene::NodePtr card = journalBird();
    if (auto picture = std::dynamic_pointer_cast<scene::SpriteNode>(card->childNodeWithName("JournalBirdPicture")))
        picture->setTexture(frames.back());
    journalBirdName_.setText(bird.displayName(services_.text()));
    card->setHidden(false);
}

scene::NodePtr LevelScene::journalBird() {
    if (journalBird_) return journalBird_;
    auto card = scene::SpriteNode::make({}, kJournalBirdCardSize);
    card->setName(kJournalBirdName);
    card->setColor(kJournalBirdCardColor);
    card->setZPosition(kJournalBirdZ);
    auto picture = scene::SpriteNode::make({}, kJournalBirdPictureSize);
    picture->setName("JournalBirdPicture");
    picture->setPosition({0, 30});
    picture->setZPosition(1);
    card->addChild(picture);
    journalBirdName_.plate()->setPosition({0, -kJournalBirdCardSize.height / 2 + 44});
    card->addChild(journalBirdName_.plate());
    card->setHidden(true);
    journal_->addChild(card);
    journalBird_ = card;
    return card;
}

void LevelScene::hideJournalBird() {
    if (journalBird_) journalBird_->setHidden(true);
}

void LevelScene::clearJournal() {
    // Once the page is leaving, another touch has nothing to clear.
    if (run_.journalClosing()) return;
    playCue(shared::clickCue());
    run_.clearJournal();
    hideJournalBird();
    // The fade-in stops where it is: its end would mark the page as shown again.
    gameEndedOverlay_->removeAllActions();
    // The page stops covering the tower as it begins to fade, not at the touch.
    gameEndedOverlay_->runAction(
        Action::sequence({Action::run([this] { run_.journalLeaving(); }), Action::fadeOut(kOverlayFadeOutSeconds)}),
        [this] { refreshProgress(); });
}

void LevelScene::noteBirdOutOfSight() {
    if (game_.stack.birds.empty()) return;
    const int perch = static_cast<int>(game_.stack.birds.size()) - 1;
    if (perch >= game_.stack.perchCount || static_cast<std::size_t>(perch) >= definition_.perchRotations.size()) return;
    const int frame = levels::schema::rotationFrame(game_.stack.rotation +
                                                    definition_.perchRotations[static_cast<std::size_t>(perch)]);
    const auto& frames = birds::rotationTextureTable(game_.stack.birds.back().type());
    if (static_cast<std::size_t>(frame) >= frames.size() ||
        frames[static_cast<std::size_t>(frame)].name() != birds::kEmptyFrameName)
        return;
    // Once a launch: the player learns it the first time.
    if (!services_.shownOnce().insert(kOutOfSightText).second) return;
    words_.showNote(services_.localized(kOutOfSightText));
}

}  // namespace nestovo::level
