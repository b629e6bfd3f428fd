#include "platform/sdl/FontLibrary.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>
#include <thread>
#include <vector>

#include <SDL_ttf.h>
#ifdef __EMSCRIPTEN__
#include <filesystem>
#else
#include <fontconfig/fontconfig.h>
#endif

#include "platform/core/Console.h"
#include "platform/scene/LabelNode.h"

namespace nestovo::sdl {
namespace {

constexpr const char* fallbackFamily = "DejaVu Sans";
constexpr const char* fallbackFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bool isStyleWord(const std::string& word) {
    static const std::vector<std::string> styles = {"bold",      "italic",  "oblique", "light",    "extralight",
                                                    "book",      "regular", "medium",  "semibold", "black",
                                                    "condensed", "thin",    "heavy"};
    std::string lower = word;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return std::find(styles.begin(), styles.end(), lower) != styles.end();
}

bool sameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// Splits "DejaVu Sans Bold Oblique" into the family "DejaVu Sans" and the style "Bold Oblique".
std::pair<std::string, std::string> splitFamilyAndStyle(const std::string& name) {
    std::istringstream in(name);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    std::size_t familyWords = words.size();
    while (familyWords > 1 && isStyleWord(words[familyWords - 1])) --familyWords;
    std::string family, style;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string& part = i < familyWords ? family : style;
        if (!part.empty()) part += ' ';
        part += words[i];
    }
    return {family, style};
}

#ifdef __EMSCRIPTEN__
// The page ships its fonts in its data, in the folder where Debian keeps them, named the way
// DejaVu names its files: "DejaVu Sans" + "Bold Oblique" is DejaVuSans-BoldOblique.ttf.
std::string matchFile(const std::string& family, const std::string& style) {
    std::string file;
    for (char c : family)
        if (c != ' ') file += c;
    if (!style.empty()) {
        file += '-';
        std::istringstream words(style);
        for (std::string word; words >> word;) {
            word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
            file += word;
        }
    }
    const std::filesystem::path path = std::filesystem::path(fallbackFile).parent_path() / (file + ".ttf");
    std::error_code error;
    return std::filesystem::exists(path, error) ? path.string() : std::string();
}
#else
// The file fontconfig picks for family + style, but only when it really is that family
// (fontconfig always answers with something).
std::string matchFile(const std::string& family, const std::string& style) {
    if (!FcInit()) return {};
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!style.empty()) FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    if (match) {
        FcChar8* matchedFamily = nullptr;
        FcChar8* matchedFile = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
            FcPatternGetString(match, FC_FILE, 0, &matchedFile) == FcResultMatch &&
            sameText(reinterpret_cast<const char*>(matchedFamily), family))
            file = reinterpret_cast<const char*>(matchedFile);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}
#endif

}  // namespace

namespace {

// Reading the font configuration is a fifth of the window's start; it runs on a thread of its own
// beside SDL's video start, and the first font asked for waits for it.
struct ConfigurationReading {
    std::thread thread;
    ~ConfigurationReading() { finish(); }
    void finish() {
        if (thread.joinable()) thread.join();
    }
};

ConfigurationReading& configurationReading() {
    static ConfigurationReading reading;
    return reading;
}

}  // namespace

void FontLibrary::warmUpInBackground() {
#ifndef __EMSCRIPTEN__
    ConfigurationReading& reading = configurationReading();
    if (!reading.thread.joinable()) reading.thread = std::thread([] { FcInit(); });
#endif
}

FontLibrary& FontLibrary::shared() {
    static FontLibrary library;
    return library;
}

FontLibrary::~FontLibrary() {
    // Fonts left open at exit belong to a TTF that may already be shut down; closeAll() is the
    // orderly path.
}

std::string FontLibrary::fileFor(const std::string& fontName) {
    configurationReading().finish();
    if (auto it = files_.find(fontName); it != files_.end()) return it->second;
    auto [family, style] = splitFamilyAndStyle(fontName.empty() ? std::string(fallbackFamily) : fontName);
    std::string file = matchFile(family, style);
    if (file.empty()) file = matchFile(fallbackFamily, style);
    if (file.empty()) file = matchFile(fallbackFamily, {});
    if (file.empty()) {
        if (std::FILE* probe = std::fopen(fallbackFile, "rb")) {
            std::fclose(probe);
            file = fallbackFile;
        }
    }
    if (file.empty() && !reportedNoFont_) {
        reportedNoFont_ = true;
        Console::line("No font found for labels (install fonts-dejavu-core); text is not drawn");
    }
    files_.emplace(fontName, file);
    return file;
}

TTF_Font* FontLibrary::font(const std::string& fontName, int pixelSize) {
    const std::string file = fileFor(fontName);
    if (file.empty()) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 1024);
    const auto key = std::make_pair(file, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* opened = TTF_OpenFont(file.c_str(), pixelSize);
    if (!opened) Console::line("Font could not be opened: " + file + " (" + TTF_GetError() + ")");
    fonts_.emplace(key, opened);
    return opened;
}

Size FontLibrary::measure(const std::string& text, const std::string& fontName, double pointSize) {
    if (pointSize <= 0.0) return {0.0, 0.0};
    // Measure at the nearest whole size and scale, so fractional sizes stay proportional.
    const int pixels = std::max(1, static_cast<int>(std::lround(pointSize)));
    const double factor = pointSize / pixels;
    // Every label is measured every frame it is laid out; the text shaping is worth keeping.
    measureKey_.assign(fontName);
    measureKey_ += '\x1f';
    measureKey_ += std::to_string(pixels);
    measureKey_ += '\x1f';
    measureKey_ += text;
    if (const auto it = measured_.find(measureKey_); it != measured_.end())
        return {it->second.first * factor, it->second.second * factor};
    TTF_Font* f = font(fontName, pixels);
    if (!f) return {0.0, 0.0};
    int w = 0, h = TTF_FontHeight(f);
    if (!text.empty()) TTF_SizeUTF8(f, text.c_str(), &w, &h);
    // Texts that change all the time (a clock, a count) would grow it without end.
    if (measured_.size() >= kMeasuredKept) measured_.clear();
    measured_.emplace(measureKey_, std::pair{w, h});
    return {w * factor, h * factor};
}

void FontLibrary::closeAll() {
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    fonts_.clear();
    measured_.clear();
}

scene::LabelNode::Measurer fontMeasurer() {
    return [](const std::string& text, const std::string& font, double size) {
        return FontLibrary::shared().measure(text, font, size);
    };
}

}  // namespace nestovo::sdl
