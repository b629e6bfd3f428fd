/*
 * Builds the image names of the start button's frames, with the word left out for English.
 */
#include "levels/TitleFrames.h"

#include <cctype>

namespace nestovo::levels {

std::string startButtonFrame(std::string_view word, int k) {
    std::string name = "dottedLine-";
    if (word != kStartButtonWord) {
        // std::tolower is undefined for negative values, which a plain char may hold, hence the
        // cast to unsigned char.
        for (const char c : word) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        name += '-';
    }
    return name + std::to_string(k);
}

}  // namespace nestovo::levels
