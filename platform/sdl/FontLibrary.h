#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/core/Geometry.h"
#include "platform/scene/LabelNode.h"

typedef struct _TTF_Font TTF_Font;

namespace nestovo::sdl {

/// The system fonts labels ask for by name ("DejaVu Sans", "DejaVu Sans Bold"), found with
/// fontconfig and opened with SDL_ttf once per pixel size. A name fontconfig cannot match falls
/// back to DejaVu Sans. SDL_ttf must be initialised (SdlLibraries) before use.
class FontLibrary {
public:
    /// The program-wide library.
    static FontLibrary& shared();
    ~FontLibrary();

    /// The font file for a name: family words, then optional style words ("Bold", "Italic",
    /// "Oblique", …). Empty when not even the fallback is installed.
    std::string fileFor(const std::string& fontName);
    /// The font at a whole pixel size (at least 1), or nullptr when no font file exists.
    TTF_Font* font(const std::string& fontName, int pixelSize);
    /// Size of a line of text in points, as drawn at `pointSize` (one point = one pixel at scale 1).
    /// Kept by text, font and whole pixel size, so a label laid out every frame is measured once.
    Size measure(const std::string& text, const std::string& fontName, double pointSize);

    /// Starts reading the system's font configuration on a thread of its own, ahead of the first
    /// font asked for (which waits for it to end).
    static void warmUpInBackground();

    /// Closes every open font (before TTF_Quit).
    void closeAll();

private:
    FontLibrary() = default;
    std::map<std::string, std::string> files_;                // font name -> file
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;  // (file, px) -> font
    bool reportedNoFont_ = false;
    static constexpr std::size_t kMeasuredKept = 4096;
    std::unordered_map<std::string, std::pair<int, int>> measured_;  // font, px and text -> pixels
    std::string measureKey_;
};

/// Measures labels' text with the real fonts, as the window draws them: what a program that
/// draws with these fonts gives its labels (see scene::LabelNode::MeasurerRoute).
scene::LabelNode::Measurer fontMeasurer();

}  // namespace nestovo::sdl
