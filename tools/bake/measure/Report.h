#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/bake/measure/LoopSeam.h"
#include "tools/bake/measure/Loudness.h"

// The art's measurements read back from a baked bundle, as the game will play and show it.
namespace nestovo::bake::measure {

/// One cue's figures.
struct CueRow {
    std::string stem;  // "click"
    double seconds = 0;
    CueLoudness loudness;
};

/// Every cue the bundle's manifest names, in the manifest's order. Unreadable cues are left out.
std::vector<CueRow> cueLoudness(const std::filesystem::path& bundle);

/// One music or ambience bed's figures, as decoded from its Ogg file.
struct BedRow {
    std::string stem;  // "spring"
    double seconds = 0;
    double kilobitsPerSecond = 0;
    /// Named in the manifest's "musicLoops": the game loops it (the seam matters).
    bool loops = false;
    CueLoudness loudness;
    LoopSeam seam;
};

/// Every bed the manifest's "music" names, in the manifest's order. Unreadable ones are left out.
std::vector<BedRow> bedLoudness(const std::filesystem::path& bundle);

/// The journal picture of every frame set ("black-bird-preview-09", …), cowbird last.
std::vector<std::string> journalPictureNames();

/// The silhouette overlap of every pair of journal pictures: overlap[i][j] for names[i], names[j]
/// (1 on the diagonal; 0 where a picture cannot be read).
struct OverlapTable {
    std::vector<std::string> names;
    std::vector<std::vector<double>> overlap;
};
OverlapTable journalSilhouetteOverlap(const std::filesystem::path& bundle);

/// The tables as Markdown, for docs/art.md.
std::string markdownReport(const std::filesystem::path& bundle);

}  // namespace nestovo::bake::measure
