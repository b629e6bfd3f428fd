#include "platform/sdl/Renderer.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "platform/scene/ViewportMapping.h"

namespace nestovo::sdl {
namespace {

Uint8 channel(double value) { return static_cast<Uint8>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0)); }

SDL_BlendMode sdlBlend(scene::BlendMode mode) {
    return mode == scene::BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// How many pixels one local unit covers (geometric mean of the axes), to pick a text size.
double linearScale(const Affine& t) { return std::sqrt(std::abs(t.a * t.d - t.b * t.c)); }

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer, ImageLocator images)
    : renderer_(renderer), textures_(renderer, std::move(images)), texts_(renderer) {
    vertices_.reserve(4 * 512);
    indices_.reserve(6 * 512);
}

Renderer::~Renderer() {
    if (layerTarget_) SDL_DestroyTexture(layerTarget_);
}

void Renderer::draw(const scene::DrawList& list, Size pixels) {
    target_ = pixels;
    texts_.beginFrame();
    textures_.beginFrame();
    lastTextureKnown_ = false;  // the cache may have let it go since the last frame
    lastCommandCount_ = 0;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);

    // Layers are weighted by their opacities: a cross-fade at p shows (1 - p) of the old scene
    // plus p of the new, not the new one over a darkened old one. Each layer is blended over
    // what is below with its share of the weight so far; weight missing from the total is black.
    double total = 0.0;
    for (const scene::DrawLayer& layer : list.layers) total += std::max(0.0, layer.opacity);
    double weightSoFar = std::max(0.0, 1.0 - total);
    for (const scene::DrawLayer& layer : list.layers) {
        lastCommandCount_ += layer.commands.size();
        if (layer.opacity <= 0.0) continue;
        weightSoFar += layer.opacity;
        const double share = std::min(1.0, layer.opacity / weightSoFar);
        if (share >= 1.0) {
            drawLayer(layer, pixels, 1.0);
            continue;
        }
        // A fading layer is composed on its own first and then blended as one picture, so
        // overlapping sprites inside it do not show through each other.
        SDL_Texture* target = layerTarget(pixels);
        if (!target) {
            drawLayer(layer, pixels, share);
            continue;
        }
        SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
        SDL_SetRenderTarget(renderer_, target);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        drawLayer(layer, pixels, 1.0);
        SDL_SetRenderTarget(renderer_, previous);
        SDL_SetTextureAlphaMod(target, channel(share));
        SDL_RenderCopy(renderer_, target, nullptr, nullptr);
    }
    if (list.overlay.a > 0.0) fillRect(list.overlay, pixels);
}

SDL_Texture* Renderer::layerTarget(Size pixels) {
    const int w = std::max(1, static_cast<int>(std::lround(pixels.width)));
    const int h = std::max(1, static_cast<int>(std::lround(pixels.height)));
    if (layerTarget_ && w == layerTargetWidth_ && h == layerTargetHeight_) return layerTarget_;
    if (layerTarget_) SDL_DestroyTexture(layerTarget_);
    layerTarget_ = nullptr;
    if (!SDL_RenderTargetSupported(renderer_)) return nullptr;
    layerTarget_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (layerTarget_) SDL_SetTextureBlendMode(layerTarget_, SDL_BLENDMODE_BLEND);
    layerTargetWidth_ = w;
    layerTargetHeight_ = h;
    return layerTarget_;
}

void Renderer::fillRect(const Color& color, Size pixels) {
    SDL_SetRenderDrawColor(renderer_, channel(color.r), channel(color.g), channel(color.b), channel(color.a));
    if (channel(color.a) == 255) {
        // An opaque fill of the whole target replaces every pixel: a clear does that without
        // blending each one, which on the software renderer is most of a frame's cost.
        SDL_RenderClear(renderer_);
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const SDL_FRect all{0.0f, 0.0f, static_cast<float>(pixels.width), static_cast<float>(pixels.height)};
    SDL_RenderFillRectF(renderer_, &all);
}

void Renderer::drawLayer(const scene::DrawLayer& layer, Size pixels, double alphaFactor) {
    Color background = layer.background;
    background.a *= alphaFactor;
    fillRect(background, pixels);
    const Affine toPixels = scene::sceneToViewport(layer.framing, pixels);
    for (const scene::DrawCommand& command : layer.commands) drawCommand(command, toPixels, alphaFactor);
    flush();
}

void Renderer::drawCommand(const scene::DrawCommand& command, const Affine& toPixels, double alphaFactor) {
    if (command.modulation.a * alphaFactor <= 0.0) return;
    const Affine localToPixels = toPixels * command.transform;
    const int blend = sdlBlend(command.blend);
    if (command.kind == scene::DrawCommand::Kind::Label) {
        // Render at the size the text really covers on screen, so it stays sharp when scaled.
        const int pixelSize = static_cast<int>(std::lround(command.fontSize * linearScale(localToPixels)));
        const TextCache::Entry& text = texts_.get(command.text, command.fontName, pixelSize);
        if (!text.texture) return;
        addQuad(text.texture, blend, localToPixels, command.x, command.y, command.width, command.height,
                command.modulation, alphaFactor);
        return;
    }
    // A sprite wholly outside the target is not drawn, and its picture not even read: the world's
    // edges (the wide landscape, far clouds) are off screen in most windows.
    if (!onTarget(command, localToPixels)) return;
    // Runs of one texture are the common case (particles, a bird's frames): look it up once a run.
    if (command.texture.id() != lastTextureId_ || !lastTextureKnown_) {
        lastTexture_ = textures_.get(command.texture);
        lastTextureId_ = command.texture.id();
        lastTextureKnown_ = true;
    }
    SDL_Texture* texture = lastTexture_;
    if (!command.texture.isNull() && !texture) return;
    if (texture && textures_.keepsDrawnSizes() && drawAtDrawnSize(command, texture, blend, localToPixels, alphaFactor))
        return;
    addQuad(texture, blend, localToPixels, command.x, command.y, command.width, command.height, command.modulation,
            alphaFactor);
}

bool Renderer::drawAtDrawnSize(const scene::DrawCommand& command, SDL_Texture* texture, int blend,
                               const Affine& localToPixels, double alphaFactor) {
    // Only an upright, unturned, unmirrored sprite lands on whole pixels as a plain rectangle.
    const Affine& m = localToPixels;
    if (!(m.a > 0.0 && m.d < 0.0 && std::abs(m.b) < 1e-9 && std::abs(m.c) < 1e-9)) return false;
    const Point topLeft = m.apply({command.x, command.y + command.height});
    const Point bottomRight = m.apply({command.x + command.width, command.y});
    const long width = std::lround(bottomRight.x - topLeft.x), height = std::lround(bottomRight.y - topLeft.y);
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return false;
    int sourceWidth = 0, sourceHeight = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &sourceWidth, &sourceHeight);
    if (width == sourceWidth && height == sourceHeight) return false;  // already its own size
    // On whole pixels, exactly the copy's size: the software renderer then copies it as it is.
    const long left = std::lround(topLeft.x), top = std::lround(topLeft.y);
    // Only what the target shows of it is kept: a veil over the whole world is a window's worth.
    const long targetWidth = std::lround(target_.width), targetHeight = std::lround(target_.height);
    const long shownLeft = std::clamp(left, 0L, targetWidth), shownRight = std::clamp(left + width, 0L, targetWidth);
    const long shownTop = std::clamp(top, 0L, targetHeight), shownBottom = std::clamp(top + height, 0L, targetHeight);
    if (shownRight <= shownLeft || shownBottom <= shownTop) return true;  // nothing of it shows
    const TextureCache::Part part{static_cast<int>(shownLeft - left), static_cast<int>(shownTop - top),
                                  static_cast<int>(shownRight - shownLeft), static_cast<int>(shownBottom - shownTop)};
    SDL_Texture* sized =
        textures_.atDrawnSize(command.texture, static_cast<int>(width), static_cast<int>(height), &part);
    if (!sized) return false;
    const Affine toPixels{1, 0, 0, -1, static_cast<double>(shownLeft), static_cast<double>(shownBottom)};
    addQuad(sized, blend, toPixels, 0, 0, static_cast<double>(part.width), static_cast<double>(part.height),
            command.modulation, alphaFactor);
    return true;
}

bool Renderer::onTarget(const scene::DrawCommand& command, const Affine& localToPixels) const {
    double left = 1e300, right = -1e300, top = 1e300, bottom = -1e300;
    for (const Point corner :
         {Point{command.x, command.y}, Point{command.x + command.width, command.y},
          Point{command.x, command.y + command.height}, Point{command.x + command.width, command.y + command.height}}) {
        const Point p = localToPixels.apply(corner);
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    return right > 0.0 && bottom > 0.0 && left < target_.width && top < target_.height;
}

void Renderer::addQuad(SDL_Texture* texture, int blend, const Affine& localToPixels, double x, double y, double w,
                       double h, const Color& color, double alphaFactor) {
    if (texture != batchTexture_ || blend != batchBlend_) {
        flush();
        batchTexture_ = texture;
        batchBlend_ = blend;
    }
    const SDL_Color tint{channel(color.r), channel(color.g), channel(color.b), channel(color.a * alphaFactor)};
    // Local y grows upward, texture rows downward: the rectangle's top edge (y + h) is row 0.
    const struct {
        double lx, ly;
        float u, v;
    } corners[4] = {{x, y + h, 0.0f, 0.0f}, {x + w, y + h, 1.0f, 0.0f}, {x + w, y, 1.0f, 1.0f}, {x, y, 0.0f, 1.0f}};
    const int base = static_cast<int>(vertices_.size());
    for (const auto& c : corners) {
        const Point p = localToPixels.apply({c.lx, c.ly});
        vertices_.push_back(
            SDL_Vertex{SDL_FPoint{static_cast<float>(p.x), static_cast<float>(p.y)}, tint, SDL_FPoint{c.u, c.v}});
    }
    // The index pattern of every quad is the same frame after frame: it is written once for the
    // most quads a batch has held and only grows.
    if (indices_.size() < vertices_.size() / 4 * 6)
        for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
}

void Renderer::flush() {
    if (vertices_.empty()) return;
    const auto blend = static_cast<SDL_BlendMode>(batchBlend_);
    if (batchTexture_) {
        SDL_SetTextureBlendMode(batchTexture_, blend);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, blend);
    }
    SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(vertices_.size() / 4 * 6));
    vertices_.clear();
}

void Renderer::drawStats(const std::vector<std::string>& lines, Size pixels, double pixelScale) {
    if (lines.empty()) return;
    const int pixelSize = std::max(8, static_cast<int>(std::lround(14.0 * pixelScale)));
    const double margin = 6.0 * pixelScale;
    std::vector<const TextCache::Entry*> entries;
    double width = 0.0, height = 0.0;
    for (const std::string& line : lines) {
        const TextCache::Entry& e = texts_.get(line, "DejaVu Sans Bold", pixelSize);
        entries.push_back(&e);
        width = std::max(width, static_cast<double>(e.width));
        height += e.height;
    }
    const double left = pixels.width - width - 2 * margin;
    double top = pixels.height - height - 2 * margin;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 150);
    const SDL_FRect plate{static_cast<float>(left), static_cast<float>(top), static_cast<float>(width + 2 * margin),
                          static_cast<float>(height + 2 * margin)};
    SDL_RenderFillRectF(renderer_, &plate);
    top += margin;
    for (const TextCache::Entry* e : entries) {
        if (e->texture) {
            SDL_SetTextureColorMod(e->texture, 255, 255, 255);
            const SDL_FRect box{static_cast<float>(pixels.width - margin - e->width), static_cast<float>(top),
                                static_cast<float>(e->width), static_cast<float>(e->height)};
            SDL_RenderCopyF(renderer_, e->texture, nullptr, &box);
        }
        top += e->height;
    }
}

}  // namespace nestovo::sdl
