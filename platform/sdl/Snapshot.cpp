/*
 * Draws a list into an in-memory RGBA surface through SDL's software renderer and saves the pixels
 * as a PNG. A single static Offscreen holds the surface, the SDL renderer and the Renderer from
 * one call to the next; a call with another size or bundle replaces it, and
 * releaseSnapshotResources drops it. Failures before the drawing and failures of the write both
 * end in a console line and false.
 */
#include "platform/sdl/Snapshot.h"

#include <memory>

#include <SDL.h>

#include "platform/core/Console.h"
#include "platform/sdl/PngFile.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/SdlLibraries.h"

namespace nestovo::sdl {
namespace {

// One offscreen picture and its software renderer, reused while the size stays the same.
struct Offscreen {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    std::unique_ptr<Renderer> renderer;
    const scene::ResourceBundle* images = nullptr;  // the bundle its decoded images came from

    ~Offscreen() {
        // The Renderer goes first because it was built on sdlRenderer, which in turn goes before
        // the surface it draws into. The null checks cover a build that stopped halfway.
        renderer.reset();
        if (sdlRenderer) SDL_DestroyRenderer(sdlRenderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

std::unique_ptr<Offscreen>& offscreen() {
    static std::unique_ptr<Offscreen> instance;
    return instance;
}

}  // namespace

bool snapshotToPng(const scene::DrawList& list, const scene::ResourceBundle& images, int width, int height,
                   const std::string& path) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        Console::line("Snapshot size out of range: " + std::to_string(width) + "x" + std::to_string(height));
        return false;
    }
    std::string error;
    if (!SdlLibraries::ensure(false, &error)) {
        Console::line("Snapshot unavailable: " + error);
        return false;
    }
    auto& current = offscreen();
    if (!current || current->surface->w != width || current->surface->h != height || current->images != &images) {
        // The old picture is released before the new one is built, so the two never take memory
        // together. A failed build leaves the slot empty and the next call starts over.
        current.reset();
        auto made = std::make_unique<Offscreen>();
        made->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        if (made->surface) made->sdlRenderer = SDL_CreateSoftwareRenderer(made->surface);
        if (!made->sdlRenderer) {
            Console::line(std::string("Snapshot unavailable: ") + SDL_GetError());
            return false;
        }
        made->images = &images;
        made->renderer = std::make_unique<Renderer>(made->sdlRenderer, bundleImageLocator(images));
        current = std::move(made);
    }
    current->renderer->draw(list, {static_cast<double>(width), static_cast<double>(height)});
    // SDL may hold draw commands in a queue; presenting flushes them, so the surface is complete
    // before it is saved.
    SDL_RenderPresent(current->sdlRenderer);
    if (std::string problem; !savePngFile(current->surface, path, problem)) {
        Console::line("Snapshot could not be written: " + path + " (" + problem + ")");
        return false;
    }
    return true;
}

void releaseSnapshotResources() { offscreen().reset(); }

}  // namespace nestovo::sdl
