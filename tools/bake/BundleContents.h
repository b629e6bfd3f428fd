#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "birds/BirdFrames.h"
#include "levels/LevelDefinition.h"
#include "tools/bake/Image.h"

// What the bundle holds, named by the game's own catalogues (birds/ and levels/), so a name the
// game can ask for is never missing and never spelt differently.
namespace nestovo::bake {

inline constexpr std::string_view kEmptyImage = birds::kEmptyFrameName;
inline constexpr int kDecoyCount = 14;  // "decoy-0" … "decoy-13"

/// One picture of the bundle and how to paint it.
struct ImageJob {
    std::string name;
    std::function<Image()> paint;
};

/// Every image of the bundle, each name once, in a fixed order; the start button is drawn with
/// the English word and with each of `startWords` (its translations).
std::vector<ImageJob> imageJobs(const std::vector<std::string>& startWords = {});

/// Species type strings that get an egg: the whole species catalogue and every level's candidates.
std::vector<std::string> eggTypes();
/// "dottedLine-k": the start button's frame k with the English word.
std::string titleFrameImage(int k);
/// "decoy-k".
std::string decoyImage(int k);

/// The egg shown in the title's nest: the first level's first candidate.
std::string titleEggImage();

}  // namespace nestovo::bake
