/*
 * Renders lines of text to white textures through SDL_ttf and hands the same texture back while
 * the text, font name and size repeat. get stamps an entry with the current frame number;
 * beginFrame advances that number and evicts by it, so entries age only if it runs every frame.
 */
#include "platform/sdl/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/sdl/FontLibrary.h"

namespace nestovo::sdl {
namespace {
// Texts unused this many frames are released; labels that blink or cycle stay cached.
constexpr std::uint64_t keepFrames = 180;
constexpr std::size_t evictAbove = 64;
}  // namespace

TextCache::~TextCache() {
    for (auto& [key, entry] : entries_)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
}

void TextCache::beginFrame() {
    ++frame_;
    // Up to 64 entries nothing is evicted, however old. Above that, an entry last used in frame
    // 100 survives frame 280 and goes in frame 281.
    if (entries_.size() <= evictAbove) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastFrame > keepFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

const TextCache::Entry& TextCache::get(const std::string& text, const std::string& fontName, int pixelSize) {
    if (text.empty() || pixelSize <= 0) return none_;
    std::string key = fontName;
    // The separator keeps size 1 with text "23" apart from size 12 with text "3".
    key += '\x1f';
    key += std::to_string(pixelSize);
    key += '\x1f';
    key += text;
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastFrame = frame_;
        return it->second;
    }
    Entry entry;
    entry.lastFrame = frame_;
    if (TTF_Font* font = FontLibrary::shared().font(fontName, pixelSize)) {
        if (SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255})) {
            entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            entry.width = surface->w;
            entry.height = surface->h;
            SDL_FreeSurface(surface);
            if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        }
    }
    // A failed render is stored too, with a null texture, so it is not tried again on each draw.
    return entries_.emplace(std::move(key), entry).first->second;
}

}  // namespace nestovo::sdl
