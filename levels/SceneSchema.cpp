/*
 * Computes the tower's height and frame numbers, and builds the numbered node names by which
 * scenes are written and searched.
 */
#include "levels/SceneSchema.h"

#include <algorithm>
#include <cassert>

namespace nestovo::levels::schema {

int stackHeight(int perchCount) {
    assert(perchCount >= 1 && "a tower without perches has no height");
    // The first perch adds no height: 1 perch gives 0, 12 give -45 * 11 = -495.
    return -kPerchSpacing * (std::clamp(perchCount, 1, kMostPerches) - 1);
}

// Both 0 and 71 can come out, since 71 itself is not wrapped: 72 gives 1, 142 gives 71 and -1
// gives 70.
int rotationFrame(int sum) {
    // Loops rather than one correction keep any sum in range.
    while (sum < 0) sum += kRotationPeriod;
    while (sum > kRotationPeriod) sum -= kRotationPeriod;
    return sum;
}

std::string strikeMarkerName(int j) { return "Strike-" + std::to_string(j); }
std::string perchName(int i) { return "Perch-" + std::to_string(i); }
std::string birdName(int i) { return "Bird-" + std::to_string(i); }
std::string cloudName(int c) { return "Cloud-" + std::to_string(c); }
std::string journalSlotName(int n) { return "Score-" + std::to_string(n); }

}  // namespace nestovo::levels::schema
