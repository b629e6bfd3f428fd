#pragma once

#include "platform/scene/Action.h"
#include "platform/scene/Scene.h"
#include "state/Game.h"

namespace nestovo::shared {

// The seven sound cues of the game. Each is a play-sound action that ends at once while the sound
// plays on; it is made on the first call and the same action object is returned for the life of
// the process, so every scene that plays a cue runs that one action.

/// "baboon-1.m4a": the title scene opens.
const scene::ActionPtr& titleCue();
/// "sunrise.m4a": a run starts in a level.
const scene::ActionPtr& sunriseCue();
/// "bongos.m4a": a level is completed, or play is started from the title scene.
const scene::ActionPtr& bongosCue();
/// "baboon-2.m4a": the game is over.
const scene::ActionPtr& gameOverCue();
/// "frog.m4a": a decoy is touched.
const scene::ActionPtr& frogCue();
/// "click.m4a": an egg is caught, a journal slot is revealed or the game-end overlay is touched.
const scene::ActionPtr& clickCue();
/// "check-in.m4a": every drop of eggs and decoys.
const scene::ActionPtr& checkInCue();

/// Plays a cue in a level scene: runs `cue` on `scene` only while `game.allowsAudio` is true
/// (another program's audio may ask us to stay silent). The title scene runs its cues directly.
void playCue(scene::Scene& scene, const state::Game& game, const scene::ActionPtr& cue);

}  // namespace nestovo::shared
