/*
 * Turns a short string into dots on a 5 by 7 grid and paints them as squares. The text is read
 * byte by byte, and each byte takes one advance of six cells whether or not it has a glyph. One
 * table lookup decides both which characters count as drawable and which dots come out, so the two
 * answers agree. Painting goes through the same dot list that callers can ask for directly. No
 * state is kept between calls.
 */
#include "tools/bake/BitmapFont.h"

#include <array>
#include <cctype>

namespace nestovo::bake {

namespace {

// Rows run from top to bottom. Each string needs five characters, because the dot loop indexes
// columns 0 to 4 without checking the length.
struct Glyph {
    char character;
    std::array<const char*, 7> rows;
};

// Our own glyph table: '#' marks a dot.
constexpr Glyph kGlyphs[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "#   #", "##  #", "# # #", "#  ##", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {'_', {"     ", "     ", "     ", "     ", "     ", "     ", "#####"}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
    {',', {"     ", "     ", "     ", "     ", " ##  ", "  #  ", " #   "}},
    {':', {"     ", " ##  ", " ##  ", "     ", " ##  ", " ##  ", "     "}},
    {'/', {"    #", "    #", "   # ", "  #  ", " #   ", "#    ", "#    "}},
    {'(', {"   # ", "  #  ", " #   ", " #   ", " #   ", "  #  ", "   # "}},
    {')', {" #   ", "  #  ", "   # ", "   # ", "   # ", "  #  ", " #   "}},
    {'+', {"     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "}},
    {'x', {"     ", "     ", "#   #", " # # ", "  #  ", " # # ", "#   #"}},
};

// Searches the table in order and returns a pointer into static storage, so it stays valid for the
// whole run. The result is null for a character without a glyph, which includes the space.
const Glyph* glyphFor(char c) {
    // The small cross for 'x' is found by position, so it must stay the last entry; add new glyphs
    // above it. The test comes before the upper-casing, which would otherwise turn 'x' into the
    // full-height 'X'.
    if (c == 'x') return &kGlyphs[sizeof(kGlyphs) / sizeof(kGlyphs[0]) - 1];
    // std::toupper is undefined for negative values other than EOF, and a plain char above 127 may
    // be negative, hence the cast.
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Glyph& glyph : kGlyphs)
        if (glyph.character == upper) return &glyph;
    return nullptr;
}

}  // namespace

std::string BitmapFont::upperCase(std::string_view text) {
    std::string upper(text);
    // The range test touches a to z alone, so the locale has no effect and the bytes of multi-byte
    // characters pass through unchanged.
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// The space is let through by name because it has no glyph. Empty text counts as drawable.
bool BitmapFont::draws(std::string_view text) {
    for (const char c : text)
        if (c != ' ' && !glyphFor(c)) return false;
    return true;
}

float BitmapFont::textWidth(std::string_view text, float cell) {
    if (text.empty()) return 0.0f;
    // The last letter has no blank column after it. Three letters with cell 2 give (3 * 6 - 1) * 2
    // = 34 pixels; empty text returns earlier because the formula would give minus one cell.
    return (static_cast<float>(text.size()) * kAdvance - 1) * cell;
}

void BitmapFont::drawText(Canvas& canvas, std::string_view text, float x, float y, float cell, Rgba colour) {
    // A dot is a centre, so half a cell on each side makes squares that meet their neighbours
    // exactly.
    for (const Dot& dot : dots(text, x, y, cell))
        canvas.fillRoundRect(dot.x - cell / 2, dot.y - cell / 2, dot.x + cell / 2, dot.y + cell / 2, 0.0f, colour);
}

std::vector<BitmapFont::Dot> BitmapFont::dots(std::string_view text, float x, float y, float cell) {
    std::vector<Dot> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Glyph* glyph = glyphFor(text[i]);
        // A skipped character still uses up its index, which leaves a gap one letter wide.
        if (!glyph) continue;
        // With x = 10 and cell = 2, the third letter (i = 2) starts at 10 + 2 * 6 * 2 = 34.
        const float left = x + static_cast<float>(i) * kAdvance * cell;
        // Columns are the outer loop to get the stroke-like order: 'L' yields the seven dots of
        // its stem first, then the four remaining dots of its foot from left to right.
        for (int column = 0; column < kGlyphWidth; ++column)
            for (int row = 0; row < kGlyphHeight; ++row)
                if (glyph->rows[static_cast<std::size_t>(row)][column] == '#')
                    out.push_back({left + (column + 0.5f) * cell, y + (row + 0.5f) * cell});
    }
    return out;
}

}  // namespace nestovo::bake
