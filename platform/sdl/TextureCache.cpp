#include "platform/sdl/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include <SDL.h>

#include "platform/core/Console.h"
#include "platform/scene/ResourceBundle.h"
#include "platform/sdl/ImagePrefetch.h"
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

TextureCache::TextureCache(SDL_Renderer* renderer, ImageLocator locator, std::size_t budgetBytes,
                           std::size_t workingBytes)
    : renderer_(renderer), locator_(std::move(locator)), budget_(budgetBytes), working_(workingBytes) {
    SDL_RendererInfo info{};
    // This flag switches on both the streaming textures and the drawn-size copies. It stays false
    // for a null renderer or a failed query.
    software_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // A software renderer made on a bare surface has no window; windowFormat_ then stays 0 and
    // makeTexture falls back to ARGB8888.
    if (SDL_Window* window = software_ ? SDL_RenderGetWindow(renderer_) : nullptr) {
        // Images in the window's own layout copy without reordering each pixel's channels.
        const Uint32 format = SDL_GetWindowPixelFormat(window);
        // RGB888 has its colour channels in the same places as ARGB8888, with an unused byte where
        // alpha would be. Choosing the alpha format keeps the images' transparency and still
        // matches the window's layout.
        if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888)
            windowFormat_ = SDL_PIXELFORMAT_ARGB8888;
        if (format == SDL_PIXELFORMAT_BGR888 || format == SDL_PIXELFORMAT_ABGR8888)
            windowFormat_ = SDL_PIXELFORMAT_ABGR8888;
    }
}

TextureCache::~TextureCache() {
    ahead_.reset();  // its threads end before the renderer they would hand images to goes
    for (auto& [key, atSize] : atSizes_)
        if (atSize.texture) SDL_DestroyTexture(atSize.texture);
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
    keep(texture.id(), made);
    return made;
}

void TextureCache::keep(std::uint32_t id, SDL_Texture* made) {
    std::size_t size = 0;
    int w = 0, h = 0;
    if (made != placeholder_ && SDL_QueryTexture(made, nullptr, nullptr, &w, &h) == 0)
        size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    keepWithinBudget(size);
    textures_.emplace(id, Kept{made, size, frame_});
    bytes_ += size;
}

void TextureCache::makeOneDecodedAhead() {
    const auto [name, surface] = ahead_->takeAnyDecoded();
    if (name.empty()) return;
    const auto id = aheadIds_.find(name);
    if (!surface || id == aheadIds_.end() || textures_.count(id->second)) {
        // Not decoded (read again when drawn, which reports why), or drawn meanwhile.
        if (surface) SDL_FreeSurface(surface);
        return;
    }
    std::string problem;
    if (SDL_Texture* made = fromSurface(surface, name, problem)) keep(id->second, made);
}

void TextureCache::beginFrame() {
    ++frame_;
    if (ahead_) makeOneDecodedAhead();
    keepWithinBudget(0);
    if (bytes_ > working_) letIdleGo();
    if (!atSizes_.empty()) dropUnusedSizes();
}

std::size_t TextureCache::SizeKeyHash::operator()(const SizeKey& key) const {
    std::uint64_t h = key.id;
    // Multiplying carries bits only upwards, so the shift at the end brings the high bits down to
    // where they also affect the low part of the hash.
    for (const int v : {key.width, key.height, key.part.x, key.part.y, key.part.width, key.part.height})
        h = h * 0x100000001b3ull ^ static_cast<std::uint32_t>(v);
    return static_cast<std::size_t>(h ^ (h >> 29));
}

SDL_Texture* TextureCache::atDrawnSize(const scene::Texture& texture, int width, int height, const Part* part) {
    if (!software_ || texture.isNull() || width <= 0 || height <= 0 || width > 8192 || height > 8192) return nullptr;
    const Part whole{0, 0, width, height};
    const Part shown = part ? *part : whole;
    if (shown.width <= 0 || shown.height <= 0 || shown.x < 0 || shown.y < 0 || shown.x + shown.width > width ||
        shown.y + shown.height > height)
        return nullptr;
    SDL_Texture* source = get(texture);
    if (!source || source == placeholder_) return nullptr;
    AtSize& entry = atSizes_[SizeKey{texture.id(), width, height, shown}];
    const bool drawnLastFrame = entry.lastFrame + 1 == frame_;
    entry.lastFrame = frame_;
    // Stretched by SDL, a picture reaching far past the window (a curtain, a backdrop) is first
    // stretched whole into a picture of its drawn size, megabytes for a frame: the part that shows
    // is made at once instead, even for a size that may not hold.
    const bool mostlyUnseen =
        std::size_t(shown.width) * std::size_t(shown.height) * 2 < std::size_t(width) * std::size_t(height);
    if (entry.texture || (!drawnLastFrame && !mostlyUnseen)) return entry.texture;
    // Sprites at their drawn size take at most a quarter of the budget; past it, they stretch.
    const std::size_t bytes = std::size_t(shown.width) * std::size_t(shown.height) * 4;
    if (atSizeBytes_ + bytes > budget_ / 4) return nullptr;
    entry.texture = stretched(source, width, height, shown);
    if (entry.texture) {
        entry.bytes = bytes;
        atSizeBytes_ += bytes;
    }
    return entry.texture;
}

void TextureCache::dropUnusedSizes() {
    // Kept from one frame to the next only while drawn: a frame later (a zoom, a resize) the old
    // size goes.
    for (auto it = atSizes_.begin(); it != atSizes_.end();) {
        // In frame 12 an entry stamped 11 stays and one stamped 10 goes. Entries that never got a
        // texture hold 0 bytes, so the subtraction below leaves the total right.
        if (it->second.lastFrame + 1 < frame_) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            atSizeBytes_ -= it->second.bytes;
            it = atSizes_.erase(it);
        } else {
            ++it;
        }
    }
}

SDL_Texture* TextureCache::stretched(SDL_Texture* source, int width, int height, const Part& part) {
    Uint32 format = 0;
    int access = 0, w = 0, h = 0;
    // Only streaming textures can be locked, and makeTexture creates those in software mode.
    if (SDL_QueryTexture(source, &format, &access, &w, &h) != 0 || access != SDL_TEXTUREACCESS_STREAMING)
        return nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(source, nullptr, &pixels, &pitch) != 0) return nullptr;
    // This surface borrows the locked pixels instead of copying them, so it must be freed before
    // the texture is unlocked. Freeing it leaves the pixels alone.
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, pitch, format);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, part.width, part.height, 32, format);
    // The source's pixels under the part, rounded to whole pixels as SDL's own clipped stretch
    // rounds them.
    const double sx = static_cast<double>(w) / width, sy = static_cast<double>(h) / height;
    SDL_Rect under{std::min(static_cast<int>(std::lround(part.x * sx)), w - 1),
                   std::min(static_cast<int>(std::lround(part.y * sy)), h - 1), 0, 0};
    // The size is the rounded far edge minus the rounded near edge. For a source 100 wide drawn
    // 300 wide, a part at x 150 of width 90 reads from 50 to 80, so 30 source pixels. The clamp
    // leaves at least one pixel to read when the part is thinner than a source pixel.
    under.w = std::clamp(static_cast<int>(std::lround((part.x + part.width) * sx)) - under.x, 1, w - under.x);
    under.h = std::clamp(static_cast<int>(std::lround((part.y + part.height) * sy)) - under.y, 1, h - under.y);
    SDL_Texture* made = nullptr;
    // The same linear filter SDL's software renderer stretches with, once instead of every frame.
    if (from && to && SDL_SoftStretchLinear(from, &under, to, nullptr) == 0) made = makeTexture(to);
    if (from) SDL_FreeSurface(from);
    if (to) SDL_FreeSurface(to);
    SDL_UnlockTexture(source);
    return made;
}

SDL_Texture* TextureCache::makeTexture(SDL_Surface* surface) {
    if (!software_) return SDL_CreateTextureFromSurface(renderer_, surface);
    // A streaming texture of the software renderer is its pixels, readable when locked: what the
    // drawn-size copies are stretched from.
    SDL_Surface* converted = nullptr;
    const Uint32 format = windowFormat_ ? windowFormat_ : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
    // SDL_UpdateTexture copies bytes without converting them, so the surface has to be in the
    // texture's format first.
    if (surface->format->format != format) {
        converted = SDL_ConvertSurfaceFormat(surface, format, 0);
        if (!converted) return nullptr;
        surface = converted;
    }
    SDL_Texture* made = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
    if (made && SDL_UpdateTexture(made, nullptr, surface->pixels, surface->pitch) != 0) {
        SDL_DestroyTexture(made);
        made = nullptr;
    }
    if (made) SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    if (converted) SDL_FreeSurface(converted);
    return made;
}

void TextureCache::keepWithinBudget(std::size_t incoming) {
    if (bytes_ + incoming <= budget_) return;
    // The least recently drawn first, never one of this frame's: a draw may still hold it.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> candidates;
    for (const auto& [id, kept] : textures_)
        if (kept.bytes > 0 && kept.lastFrame < frame_) candidates.emplace_back(kept.lastFrame, id);
    // Pairs sort by frame and then by id, so images last drawn in the same frame go in a fixed
    // order.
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
                      " MB kept in memory (large override images?): the least recently drawn are let go and read again "
                      "when needed");
    }
}

void TextureCache::letIdleGo() {
    std::vector<std::pair<std::uint64_t, std::uint32_t>> idle;
    for (const auto& [id, kept] : textures_)
        if (kept.bytes > 0 && kept.lastFrame + kIdleFrames <= frame_) idle.emplace_back(kept.lastFrame, id);
    std::sort(idle.begin(), idle.end());
    for (const auto& [lastFrame, id] : idle) {
        // Stops once the total is back within the working limit, so idle images can remain while
        // there is room for them.
        if (bytes_ <= working_) break;
        const auto it = textures_.find(id);
        bytes_ -= it->second.bytes;
        SDL_DestroyTexture(it->second.texture);
        textures_.erase(it);
    }
}

void TextureCache::decodeAhead(const std::vector<scene::Texture>& textures) {
    if (!ahead_) ahead_ = std::make_unique<ImagePrefetch>();
    ahead_->discardRest();
    aheadIds_.clear();
    std::vector<std::pair<std::string, std::filesystem::path>> images;
    for (const scene::Texture& texture : textures) {
        if (texture.isNull() || textures_.count(texture.id()) || missing_.count(texture.id())) continue;
        if (prefetch_ && prefetch_->holds(texture.name())) continue;
        if (auto path = locator_ ? locator_(texture.name()) : std::nullopt) {
            images.emplace_back(texture.name(), *path);
            aheadIds_[texture.name()] = texture.id();
        }
    }
    if (!images.empty()) ahead_->start(std::move(images));
}

bool TextureCache::isPlaceholder(const scene::Texture& texture) const { return missing_.count(texture.id()) > 0; }

SDL_Texture* TextureCache::load(const scene::Texture& texture) {
    const std::string& name = texture.name();
    std::string problem;
    SDL_Surface* surface = prefetch_ ? prefetch_->take(name) : nullptr;
    if (!surface && ahead_) surface = ahead_->take(name);
    if (!surface) {
        if (const auto path = locator_ ? locator_(name) : std::nullopt) {
            std::string why;
            surface = loadPngFile(path->string(), why);
            if (!surface) problem = "Image could not be read: " + name + " (" + why + ")";
        } else {
            problem = "Image not found: " + name;
        }
    }
    if (surface)
        if (SDL_Texture* result = fromSurface(surface, name, problem)) return result;
    missing_.insert(texture.id());
    if (firstReportOf(name)) Console::line(problem);
    return placeholder();
}

SDL_Texture* TextureCache::fromSurface(SDL_Surface* surface, const std::string& name, std::string& problem) {
    SDL_Texture* result = makeTexture(surface);
    SDL_FreeSurface(surface);
    if (!result) {
        problem = "Image could not be made a texture: " + name + " (" + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_SetTextureBlendMode(result, SDL_BLENDMODE_BLEND);
    return result;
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
        // Rows are found by pitch, which is in bytes and may be larger than the row's pixels.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < cells; ++x) row[x] = ((x + y) % 2 == 0) ? magenta : black;
    }
    placeholder_ = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (placeholder_) {
        // Nearest scaling keeps the squares sharp when the small checker is drawn large.
        SDL_SetTextureScaleMode(placeholder_, SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(placeholder_, SDL_BLENDMODE_BLEND);
    }
    return placeholder_;
}

}  // namespace nestovo::sdl
