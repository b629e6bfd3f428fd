#pragma once

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "levels/LevelDefinition.h"
#include "platform/scene/AudioOutput.h"

namespace nestovo::shared {

/// The title's music.
inline constexpr std::string_view kTitleTheme = "title-theme.ogg";
/// The layers the day cycle lays over a level's bed, and the swell under its completion.
inline constexpr std::string_view kNightLayer = "night.ogg";
inline constexpr std::string_view kRainLayer = "rain.ogg";
inline constexpr std::string_view kCompletionSwell = "swell.ogg";

/// The ambience of the season a level shows: "spring.ogg", "summer.ogg", "autumn.ogg" or
/// "winter.ogg", after its season effect (so a level that shows summer sounds like summer).
std::string seasonBed(const levels::LevelDefinition& level);

/// Decides what the music and ambience channel plays in one scene and how loud, and fades it:
/// the scene's bed, the night layer through dusk and dawn, the rain layer while it rains, the
/// swell under a level's completion. Nothing is ever cut: a scene takes over the mix the one
/// before it left and fades on from there (the bed it shares goes on; another bed fades out
/// before its own fades in). The scene tells it what happens and calls `update` every step.
class MusicDirector {
public:
    static constexpr double kBedFadeInSeconds = 3.0;
    static constexpr double kBedFadeOutSeconds = 1.5;
    static constexpr double kLayerFadeOutSeconds = 4.0;
    /// The day cycle's night: dusk darkens over 4 s, dawn brightens from 10 s to 18 s.
    static constexpr double kDuskSeconds = 4.0, kDawnStart = 10.0, kDawnEnd = 18.0;
    /// Rain shows for 30 s; its layer comes in over 3 s and goes over the last 4.
    static constexpr double kRainSeconds = 30.0, kRainFadeInSeconds = 3.0, kRainFadeOutSeconds = 4.0;
    /// How far the bed steps back under the night (its birds fall quiet) and under rain.
    static constexpr double kNightBedLevel = 0.45, kRainBedLevel = 0.65;

    /// Plays `bed` ("spring.ogg"; empty for silence).
    explicit MusicDirector(std::string bed);

    /// Dusk begins now: the night layer comes in, the bed steps back, and both turn at dawn.
    void nightFalls();
    /// Rain begins now, for the rain's 30 s.
    void rainBegins();
    /// The level is complete: the swell sounds once under its cue.
    void levelCompleted(scene::AudioOutput& audio);

    /// Moves the fades on to the scene time `time` (seconds) and sends the mix to `audio`. The
    /// first call takes over whatever `audio` was playing.
    void update(double time, scene::AudioOutput& audio);

    const std::string& bed() const { return bed_; }

private:
    scene::MusicMix mixNow() const;

    std::string bed_;
    bool tookOver_ = false;
    double lastTime_ = 0;
    std::string outgoing_;  // the scene before's bed, fading out before ours comes in
    double outgoingLevel_ = 0;
    double bedLevel_ = 0;                      // our bed's fade, before night and rain
    std::vector<scene::MusicLayer> leftover_;  // layers the scene before left, fading out
    double sinceNight_ = std::numeric_limits<double>::infinity();
    double sinceRain_ = std::numeric_limits<double>::infinity();
};

}  // namespace nestovo::shared
