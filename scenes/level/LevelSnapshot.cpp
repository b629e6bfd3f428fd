// The copy of a level that automation, autoplay, the monkey and tests read.
#include "scenes/level/LevelSnapshot.h"

#include "scenes/level/LevelScene.h"

namespace nestovo::level {

namespace {

bool shown(const scene::Node& node) {
    for (const scene::Node* n = &node; n; n = n->parent())
        if (n->isHidden() || !(n->alpha() > 0.0)) return false;
    return true;
}

LevelSnapshot::Mark markOf(const scene::Node& node, const scene::Scene& scene) {
    LevelSnapshot::Mark mark;
    mark.position = node.position();
    mark.at = node.parent() ? node.parent()->transformToScene().apply(node.position()) : node.position();
    mark.alpha = node.alpha();
    // A node taken out of the scene is not there to be touched.
    mark.inScene = node.scene() == &scene;
    mark.visible = mark.inScene && shown(node);
    mark.moving = node.hasActions();
    return mark;
}

// An egg in flight (shown and moving) described, any other left empty, as Aims has it: describing
// each of the many waiting unseen was most of what autoplay spent a frame on. The cheapest tests
// come first.
void writeFlightMark(LevelSnapshot::Mark& mark, const scene::Node& node, const scene::Scene& scene) {
    if (node.isHidden() || !(node.alpha() > 0.0) || !node.hasActions()) {
        // Field by field: copying an empty mark in stalled on reading back what was just stored.
        mark.at = {};
        mark.position = {};
        mark.alpha = 0.0;
        mark.inScene = mark.visible = mark.moving = false;
        return;
    }
    mark = markOf(node, scene);
}

LevelSnapshot::Line lineOf(const PlateLine& line) { return {line.text(), shown(*line.plate())}; }

}  // namespace

LevelSnapshot LevelScene::snapshot(LevelSnapshot::Detail detail) const {
    LevelSnapshot s;
    s.detail = detail;  // a fresh snapshot holds nothing beyond its detail to clear
    snapshot(s, detail);
    return s;
}

void LevelScene::snapshot(LevelSnapshot& s, LevelSnapshot::Detail detail) const {
    using Detail = LevelSnapshot::Detail;
    // Beyond its detail a snapshot holds only defaults, so only what a fuller one filled in needs
    // clearing; autoplay, refilling the same one every frame at one detail, clears next to nothing.
    if (s.detail == Detail::Full && detail != Detail::Full) s = LevelSnapshot{};
    s.detail = detail;
    s.ready = ready_;
    s.handedOver = handedOver_;
    s.showsMessage = showsMessage_;
    s.strikes = run_.strikes();
    s.gracePeriod = run_.gracePeriod();
    s.loopStarted = run_.loopStarted();
    s.stackPosX = run_.stackPosX();
    s.candidate = run_.candidate();
    s.curtainGone = run_.curtainGone();
    s.journalShown = run_.journalShown();
    s.level = definition_.name;
    s.perchMaximum = definition_.perchMaximum;
    s.curtain = {};
    s.startLabel = {};
    s.startLabelText.clear();
    s.eggs.clear();
    if (detail == Detail::Flags) return;

    // Autoplay aims at the curtain and its label before play starts, and only at eggs after.
    if (detail == Detail::Aims && s.loopStarted) {
        s.eggs.resize(eggSprites_.size());
        for (std::size_t i = 0; i < eggSprites_.size(); ++i) writeFlightMark(s.eggs[i], *eggSprites_[i], *this);
        return;
    }
    s.curtain = markOf(*curtain_, *this);
    s.startLabel = markOf(*percMaxCaption_, *this);
    s.startLabelText = percMaxCaption_->text();
    if (detail == Detail::Aims) return;
    s.eggs.reserve(eggSprites_.size());
    for (const auto& egg : eggSprites_) s.eggs.push_back(markOf(*egg, *this));
    s.decoys.clear();
    s.decoys.reserve(decoySprites_.size());
    for (const auto& decoy : decoySprites_) s.decoys.push_back(markOf(*decoy, *this));
    s.gameOver = markOf(*gameEndedOverlay_, *this);
    s.journalPage = markOf(*journal_, *this);

    const state::Stack& stack = game_.stack;
    s.days = stack.days;
    s.perchCount = stack.perchCount;
    s.rotation = stack.rotation;
    s.birds.clear();
    for (const auto& bird : stack.birds) s.birds.push_back(bird.type());
    s.journal = stack.journalTextures;
    s.achievementIDs = game_.achievementIDs;
    s.currentScene = stack.currentScene;

    s.levelLine = lineOf(words_.levelLine());
    s.goalLine = lineOf(words_.goalLine());
    s.actionLine = lineOf(words_.actionLine());
    s.progressLine = lineOf(words_.progressLine());
    s.gameEndTitle = lineOf(words_.gameEndTitle());
    s.gameEndCount = lineOf(words_.gameEndCount());
    s.gameEndHint = lineOf(words_.gameEndHint());
    s.gameEndAction = lineOf(words_.gameEndAction());
    s.completeTitle = lineOf(words_.completeTitle());
    s.completeBirds = lineOf(words_.completeBirds());
    s.completeJournal = lineOf(words_.completeJournal());
    s.completeCue = lineOf(words_.completeCue());
    s.finale = words_.finaleShown();
    s.gameEndCause = lineOf(words_.gameEndCause());
    s.journalNote = lineOf(words_.journalNote());
    s.playOn = lineOf(words_.playOn());
    s.note = lineOf(words_.note());
    s.round = stack.round;
    s.completeCardShown = words_.completeCard().alpha() > 0.0;
    s.progressBirds = words_.progressBirds();
    s.progressStrikesLeft = words_.progressStrikesLeft();
    s.caughtThisRun = words_.caughtThisRun();
    s.birdsGathered = words_.birdsGathered();
    s.hint = definition_.tutorial ? hint_->text() : std::string();
}

std::optional<LevelSnapshot> levelSnapshotOf(const scene::Scene& scene, LevelSnapshot::Detail detail) {
    const auto* level = dynamic_cast<const LevelScene*>(&scene);
    if (!level) return std::nullopt;
    return level->snapshot(detail);
}

}  // namespace nestovo::level
