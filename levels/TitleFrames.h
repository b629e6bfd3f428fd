#pragma once

#include <string>
#include <string_view>

// The title's start button is a drawing in frames that ends on a word, so each language has
// frames of its own: the names shared by the baker, which draws them, and the title scene.
namespace nestovo::levels {

/// The start button's drawing: "empty", then frames 0 … kStartButtonFrames − 1.
inline constexpr int kStartButtonFrames = 12;
/// The word the drawing ends on, in English: the key of its translations.
inline constexpr std::string_view kStartButtonWord = "Start";
/// Frame k of the start button drawn with `word`, the player's language's kStartButtonWord:
/// "dottedLine-k" for the English word, "dottedLine-<word in lower case>-k" for another.
std::string startButtonFrame(std::string_view word, int k);

}  // namespace nestovo::levels
