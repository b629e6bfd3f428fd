#include "scenes/shared/MusicDirector.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

namespace nestovo::shared {

namespace {

double smooth(double u) {
    u = std::clamp(u, 0.0, 1.0);
    return u * u * (3.0 - 2.0 * u);
}

/// Levels go out in thousandths: a mix that stays put compares equal, and reports repeat.
double rounded(double level) { return std::round(std::clamp(level, 0.0, 1.0) * 1000.0) / 1000.0; }

}  // namespace

std::string seasonBed(const levels::LevelDefinition& level) {
    std::string stem = level.seasonEffectFile.substr(0, level.seasonEffectFile.rfind('.'));
    std::transform(stem.begin(), stem.end(), stem.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* season : {"spring", "summer", "autumn", "winter"})
        if (stem == season) return stem + ".ogg";
    return "spring.ogg";
}

MusicDirector::MusicDirector(std::string bed) : bed_(std::move(bed)) {}

void MusicDirector::nightFalls() { sinceNight_ = 0; }

void MusicDirector::rainBegins() { sinceRain_ = 0; }

void MusicDirector::levelCompleted(scene::AudioOutput& audio) { audio.playMusicOnce(std::string(kCompletionSwell)); }

void MusicDirector::update(double time, scene::AudioOutput& audio) {
    double dt = 0;
    if (!tookOver_) {
        tookOver_ = true;
        const scene::MusicMix& playing = audio.music();
        leftover_ = playing.layers;
        if (!playing.bed.empty() && playing.bed == bed_) {
            bedLevel_ = playing.bedLevel;
        } else if (!playing.bed.empty()) {
            outgoing_ = playing.bed;
            outgoingLevel_ = playing.bedLevel;
        }
    } else {
        dt = std::max(0.0, time - lastTime_);
    }
    lastTime_ = time;

    if (!outgoing_.empty()) {
        outgoingLevel_ -= dt / kBedFadeOutSeconds;
        if (outgoingLevel_ <= 0) outgoing_.clear();
    } else if (!bed_.empty()) {
        bedLevel_ = std::min(1.0, bedLevel_ + dt / kBedFadeInSeconds);
    }
    for (scene::MusicLayer& layer : leftover_) layer.level -= dt / kLayerFadeOutSeconds;
    std::erase_if(leftover_, [](const scene::MusicLayer& layer) { return layer.level <= 0; });
    sinceNight_ += dt;
    sinceRain_ += dt;
    audio.setMusic(mixNow());
}

scene::MusicMix MusicDirector::mixNow() const {
    double night = 0;
    if (sinceNight_ < kDuskSeconds)
        night = smooth(sinceNight_ / kDuskSeconds);
    else if (sinceNight_ < kDawnStart)
        night = 1;
    else if (sinceNight_ < kDawnEnd)
        night = 1 - smooth((sinceNight_ - kDawnStart) / (kDawnEnd - kDawnStart));
    double rain = 0;
    if (sinceRain_ < kRainFadeInSeconds)
        rain = smooth(sinceRain_ / kRainFadeInSeconds);
    else if (sinceRain_ < kRainSeconds)
        rain = smooth((kRainSeconds - sinceRain_) / kRainFadeOutSeconds);

    scene::MusicMix mix;
    if (!outgoing_.empty()) {
        mix.bed = outgoing_;
        mix.bedLevel = rounded(outgoingLevel_);
    } else if (!bed_.empty()) {
        mix.bed = bed_;
        mix.bedLevel = rounded(bedLevel_ * (1 - (1 - kNightBedLevel) * night) * (1 - (1 - kRainBedLevel) * rain));
    }
    // Our own layers, and what the scene before left fading out, whichever is louder.
    auto layer = [&](std::string_view name, double own) {
        double level = own;
        for (const scene::MusicLayer& left : leftover_)
            if (left.fileName == name) level = std::max(level, left.level);
        if (rounded(level) > 0) mix.layers.push_back({std::string(name), rounded(level)});
    };
    // A silent scene lays nothing of its own over what fades out.
    const bool heard = !bed_.empty();
    layer(kNightLayer, heard ? night : 0.0);
    layer(kRainLayer, heard ? rain : 0.0);
    for (const scene::MusicLayer& left : leftover_)
        if (left.fileName != kNightLayer && left.fileName != kRainLayer && rounded(left.level) > 0)
            mix.layers.push_back({left.fileName, rounded(left.level)});
    return mix;
}

}  // namespace nestovo::shared
