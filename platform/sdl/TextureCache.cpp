#include "platform/sdl/TextureCache.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include <SDL.h>

#include "platform/core/Console.h"
#include "platform/scene/ResourceBundle.h"
#include "platform/sdl/PngFile.h"

namespace nestovo::sdl {
namespace {

// Names already reported as missing, program-wide: several renderers (the window, snapshots)
// may each need a placeholder for the same name, but the player hears about it once.
bool firstReportOf(const std::string& name) {
    static std::set<std::string> reported;
    return reported.insert(name).second;
}

}  // namespace

ImageLocator bundleImageLocator(const scene::ResourceBundle& bundle) {
    return [&bundle](std::string_view name) { return bundle.imagePath(name); };
}

TextureCache::TextureCache(SDL_Renderer* renderer, ImageLocator locator, std::size_t budgetBytes)
    : renderer_(renderer), locator_(std::move(locator)), budget_(budgetBytes) {}

TextureCache::~TextureCache() {
    for (auto& [id, kept] : textures_)
        if (kept.texture != placeholder_) SDL_DestroyTexture(kept.texture);
    if (placeholder_) SDL_DestroyTexture(placeholder_);
}

SDL_Texture* TextureCache::get(const scene::Texture& texture) {
    if (texture.isNull()) return nullptr;
    if (auto it = textures_.find(texture.id()); it != textures_.end()) {
        it->second.lastFrame = frame_;
        return it->second.texture;
    }
    SDL_Texture* made = load(texture);
    std::size_t size = 0;
    int w = 0, h = 0;
    if (made != placeholder_ && SDL_QueryTexture(made, nullptr, nullptr, &w, &h) == 0)
        size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    keepWithinBudget(size);
    textures_.emplace(texture.id(), Kept{made, size, frame_});
    bytes_ += size;
    return made;
}

void TextureCache::beginFrame() {
    ++frame_;
    keepWithinBudget(0);
}

void TextureCache::keepWithinBudget(std::size_t incoming) {
    if (bytes_ + incoming <= budget_) return;
    // The least recently drawn first, never one of this frame's: a draw may still hold it.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> candidates;
    for (const auto& [id, kept] : textures_)
        if (kept.bytes > 0 && kept.lastFrame < frame_) candidates.emplace_back(kept.lastFrame, id);
    std::sort(candidates.begin(), candidates.end());
    for (const auto& [lastFrame, id] : candidates) {
        if (bytes_ + incoming <= budget_) break;
        const auto it = textures_.find(id);
        bytes_ -= it->second.bytes;
        SDL_DestroyTexture(it->second.texture);
        textures_.erase(it);
    }
    if (!reportedBudget_) {
        reportedBudget_ = true;
        Console::line("Images need more than the " + std::to_string(budget_ / (1024 * 1024)) +
                      " MB kept in memory (large override images?): the least recently drawn are let go and read again when needed");
    }
}

bool TextureCache::isPlaceholder(const scene::Texture& texture) const { return missing_.count(texture.id()) > 0; }

SDL_Texture* TextureCache::load(const scene::Texture& texture) {
    const std::string& name = texture.name();
    std::string problem;
    SDL_Surface* surface = nullptr;
    if (const auto path = locator_ ? locator_(name) : std::nullopt) {
        std::string why;
        surface = loadPngFile(path->string(), why);
        if (!surface) problem = "Image could not be read: " + name + " (" + why + ")";
    } else {
        problem = "Image not found: " + name;
    }
    SDL_Texture* result = nullptr;
    if (surface) {
        result = SDL_CreateTextureFromSurface(renderer_, surface);
        SDL_FreeSurface(surface);
        if (!result) problem = "Image could not be made a texture: " + name + " (" + SDL_GetError() + ")";
    }
    if (result) {
        SDL_SetTextureBlendMode(result, SDL_BLENDMODE_BLEND);
        return result;
    }
    missing_.insert(texture.id());
    if (firstReportOf(name)) Console::line(problem);
    return placeholder();
}

SDL_Texture* TextureCache::placeholder() {
    if (placeholder_) return placeholder_;
    // 8 x 8 squares of magenta and black: loud enough to spot, never mistaken for real art.
    constexpr int cells = 8;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, cells, cells, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    const Uint32 magenta = SDL_MapRGBA(surface->format, 255, 0, 255, 255);
    const Uint32 black = SDL_MapRGBA(surface->format, 0, 0, 0, 255);
    for (int y = 0; y < cells; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < cells; ++x) row[x] = ((x + y) % 2 == 0) ? magenta : black;
    }
    placeholder_ = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (placeholder_) {
        SDL_SetTextureScaleMode(placeholder_, SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(placeholder_, SDL_BLENDMODE_BLEND);
    }
    return placeholder_;
}

}  // namespace nestovo::sdl
