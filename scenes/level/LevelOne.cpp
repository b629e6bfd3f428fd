/*
 * Binds the tutorial's hint label, then swaps its translated text on a missed egg or touched
 * decoy.
 */
#include "scenes/level/LevelOne.h"

#include "platform/services/Localization.h"

namespace nestovo::level {

bool LevelOne::bindExtraNodes() {
    // front() needs at least one element, so strikeSprites_ must be filled before this runs.
    const scene::NodePtr& firstMarker = strikeSprites_.front();
    scene::NodePtr node = firstMarker->childNodeWithName("Hint");
    if (!node || node->kind() != scene::NodeKind::Label) {
        reportMissingNode("Strike-0/Hint", node ? "label" : "");
        return false;
    }
    // The cast checks nothing itself; the kind test above makes it valid.
    hint_ = std::static_pointer_cast<scene::LabelNode>(node);
    return true;
}

std::string LevelOne::startLabelText() const { return services::localized(kStartText); }

void LevelOne::onMissedEgg() { hint_->setText(services::localized(kMissedEggText)); }

void LevelOne::onDecoyTouched() { hint_->setText(services::localized(kDecoyText)); }

}  // namespace nestovo::level
