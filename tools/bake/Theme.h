#pragma once

#include <vector>

// The music: the title's theme and the swell under a level's completion.
namespace nestovo::bake::theme {

/// A calm loop of eight bars at 72 beats a minute in F major: soft pad chords, a round bass and
/// a kalimba melody on the pentatonic scale, in a small room.
std::vector<float> titleTheme();
/// Three and a half seconds: a warm chord that rises and settles, played once under the bongos.
std::vector<float> completionSwell();

}  // namespace nestovo::bake::theme
