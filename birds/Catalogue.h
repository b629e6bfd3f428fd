#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "birds/FrameSet.h"

namespace nestovo::birds {

/// One row of the species catalogue.
struct Species {
    std::string_view type;           ///< the type string, e.g. "black-capped-chickadee"
    std::string_view englishName;    ///< display name before translation (also the translation key)
    std::string_view achievementID;  ///< "0001" … "0009", or "0000" for no achievement
    /// The species' own pictures; a species without them (an empty prefix) shows the cowbird's.
    FrameSet frames;
    bool hasOwnFrames() const { return !frames.prefix.empty(); }
};

/// The known species, one row each. A type string matching none of them is a "Bird" with no
/// achievement and the cowbird frame sets (see `speciesFor`).
std::span<const Species> speciesCatalogue();

/// The row of `type` (exact, case-sensitive, whole-string match), or the fallback row
/// ("Bird", "0000", cowbird frames; its `type` is empty) for any other string.
const Species& speciesFor(std::string_view type);

/// The type string of every species that has its own frame sets, in catalogue order.
std::vector<std::string> speciesWithOwnFrames();

/// The achievement identifier that means "no achievement".
inline constexpr std::string_view kNoAchievement = "0000";

}  // namespace nestovo::birds
