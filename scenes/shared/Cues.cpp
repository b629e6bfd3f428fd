/*
 * Hands out one shared play-sound action per cue and runs a cue on a scene when the game's audio
 * flag permits. The getters don't look at that flag, so running their action directly bypasses it.
 */
#include "scenes/shared/Cues.h"

namespace nestovo::shared {

// Function-local statics: each cue is built on its first use, exactly once, and lives as long
// as the process.

const scene::ActionPtr& titleCue() {
    static const scene::ActionPtr cue = scene::Action::playSound("baboon-1.m4a", false);
    return cue;
}

const scene::ActionPtr& sunriseCue() {
    static const scene::ActionPtr cue = scene::Action::playSound("sunrise.m4a", false);
    return cue;
}

const scene::ActionPtr& bongosCue() {
    static const scene::ActionPtr cue = scene::Action::playSound("bongos.m4a", false);
    return cue;
}

const scene::ActionPtr& gameOverCue() {
    static const scene::ActionPtr cue = scene::Action::playSound("baboon-2.m4a", false);
    return cue;
}

const scene::ActionPtr& frogCue() {
    static const scene::ActionPtr cue = scene::Action::playSound("frog.m4a", false);
    return cue;
}

const scene::ActionPtr& clickCue() {
    static const scene::ActionPtr cue = scene::Action::playSound("click.m4a", false);
    return cue;
}

const scene::ActionPtr& checkInCue() {
    static const scene::ActionPtr cue = scene::Action::playSound("check-in.m4a", false);
    return cue;
}

void playCue(scene::Scene& scene, const state::Game& game, const scene::ActionPtr& cue) {
    // A null cue is skipped before the flag is read. The flag is read afresh on each call, so a
    // change affects the next cue and does not stop a sound already started.
    if (!cue || !game.allowsAudio) return;
    scene.runAction(cue);
}

}  // namespace nestovo::shared
