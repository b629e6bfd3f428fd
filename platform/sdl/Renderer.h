#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/scene/DrawList.h"
#include "platform/scene/Scene.h"
#include "platform/sdl/TextCache.h"
#include "platform/sdl/TextureCache.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace nestovo::sdl {

/// Draws the view's picture (scene::DrawList) with an SDL renderer: every sprite, particle and
/// label as a textured quad (rotation, scale and skew come from the command's transform), its
/// modulation as the vertex colour, additive blending where asked; each layer on its background,
/// at its opacity; the overlay colour on top. Consecutive quads of one texture and blend mode
/// go to SDL in one geometry call.
class Renderer {
public:
    /// Draws with `renderer` (not owned), which must outlive this object; images are found by `images`.
    Renderer(SDL_Renderer* renderer, ImageLocator images);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Draws a whole frame into the renderer's current target, which is `pixels` large. Each
    /// layer is mapped to the pixels by its own framing, the one the view maps touches by.
    void draw(const scene::DrawList& list, Size pixels);

    /// Developer lines (frame rate, node count) in the bottom-right corner, on a dark plate.
    /// `pixelScale` is drawable pixels per window point, so the text keeps its size on high-DPI.
    void drawStats(const std::vector<std::string>& lines, Size pixels, double pixelScale);

    /// Number of draw commands of the last frame (the node-count overlay shows it).
    std::size_t lastCommandCount() const { return lastCommandCount_; }

    TextureCache& textures() { return textures_; }
    TextCache& texts() { return texts_; }
    SDL_Renderer* sdlRenderer() const { return renderer_; }

private:
    void drawLayer(const scene::DrawLayer& layer, Size pixels, double alphaFactor);
    void drawCommand(const scene::DrawCommand& command, const Affine& toPixels, double alphaFactor);
    bool drawAtDrawnSize(const scene::DrawCommand& command, SDL_Texture* texture, int blend,
                         const Affine& localToPixels, double alphaFactor);
    /// Whether any of the command's rectangle lies on the target.
    bool onTarget(const scene::DrawCommand& command, const Affine& localToPixels) const;
    void addQuad(SDL_Texture* texture, int blend, const Affine& localToPixels, double x, double y, double w, double h,
                 const Color& color, double alphaFactor);
    void flush();
    void fillRect(const Color& color, Size pixels);
    SDL_Texture* layerTarget(Size pixels);

    SDL_Renderer* renderer_;
    TextureCache textures_;
    TextCache texts_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    // The last sprite texture looked up, by texture id.
    std::uint32_t lastTextureId_ = 0;
    bool lastTextureKnown_ = false;
    SDL_Texture* lastTexture_ = nullptr;
    int batchBlend_ = 0;
    SDL_Texture* layerTarget_ = nullptr;
    int layerTargetWidth_ = 0, layerTargetHeight_ = 0;
    std::size_t lastCommandCount_ = 0;
    Size target_;  // the size of what the frame draws into, in pixels
};

}  // namespace nestovo::sdl
