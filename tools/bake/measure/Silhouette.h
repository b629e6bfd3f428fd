#pragma once

#include "tools/bake/Image.h"

namespace nestovo::bake::measure {

/// How much two pictures of one size share their shape: the intersection over the union of
/// their solid pixels (alpha at least half). 1 for the same silhouette, 0 for none in common or
/// for pictures of different sizes.
double silhouetteOverlap(const Image& a, const Image& b);

}  // namespace nestovo::bake::measure
