#pragma once

#include <vector>

// The ambience beds: one soundscape for each season, and the rain and night layers that the day
// cycle lays over them. Each returns one loop at the baker's rate, not yet mastered.
namespace nestovo::bake::ambience {

/// Birdsong over a light breeze: whistled phrases, a two-note call and a far-off trill.
std::vector<float> spring();
/// A warm afternoon: crickets chirping and a cicada swelling and fading, over still air.
std::vector<float> summer();
/// Gusts of wind through trees and dry leaves rustling as each gust passes.
std::vector<float> autumn();
/// A cold, hollow wind with a slow howl over a low rumble.
std::vector<float> winter();
/// Steady rain: a soft patter and single drops.
std::vector<float> rain();
/// The night: low crickets and an owl.
std::vector<float> night();

}  // namespace nestovo::bake::ambience
