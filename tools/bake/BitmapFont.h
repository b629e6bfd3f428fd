#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/bake/Canvas.h"

namespace nestovo::bake {

/// A tiny 5×7 dot font for the baker's own labels (contact sheet, the title button's word).
/// Upper-case letters, digits and a little punctuation; lower case is drawn as upper case and
/// unknown characters as blanks.
class BitmapFont {
public:
    static constexpr int kGlyphWidth = 5;
    static constexpr int kGlyphHeight = 7;
    static constexpr int kAdvance = 6;  // glyph width plus one blank column

    struct Dot {
        float x, y;
    };

    /// `text` with its ASCII letters in upper case (how the font draws them).
    static std::string upperCase(std::string_view text);
    /// Whether every character of `text` has a glyph (a space is a blank column of its own).
    static bool draws(std::string_view text);
    /// Width in pixels of `text` drawn with square cells of `cell` pixels.
    static float textWidth(std::string_view text, float cell);
    /// Draws `text` with its top-left corner at (x, y), one square of `cell` pixels per dot.
    static void drawText(Canvas& canvas, std::string_view text, float x, float y, float cell, Rgba colour);
    /// Centres of the text's dots, letter by letter and within a letter stroke-like (column by
    /// column, top to bottom), for drawing a word dot by dot.
    static std::vector<Dot> dots(std::string_view text, float x, float y, float cell);
};

}  // namespace nestovo::bake
