#include "platform/sdl/ImagePrefetch.h"

#include <algorithm>
#include <functional>
#include <system_error>

#include <SDL.h>

#include "platform/sdl/PngFile.h"

namespace nestovo::sdl {

namespace {
constexpr Uint32 kWindowLayout = SDL_PIXELFORMAT_ARGB8888;
}  // namespace

ImagePrefetch::~ImagePrefetch() { discardRest(); }

void ImagePrefetch::discardRest() {
    finish();
    for (SDL_Surface*& surface : decoded_) {
        if (surface) SDL_FreeSurface(surface);
        surface = nullptr;
    }
    index_.clear();
}

void ImagePrefetch::start(std::vector<std::pair<std::string, std::filesystem::path>> images) {
#ifdef __EMSCRIPTEN__
    (void)images;  // a page has no threads to spare: images are read when first drawn
    return;
#endif
    if (!workers_.empty() || !images_.empty()) return;
    images_ = std::move(images);
    decoded_.assign(images_.size(), nullptr);
    for (std::size_t i = 0; i < images_.size(); ++i) index_.emplace(images_[i].first, i);
    // The work shared out by file size, largest first, each to the thread with the least so far:
    // one large backdrop outweighs the rest together. Each slot of decoded_ has one writer.
    constexpr std::size_t kThreads = 2;
    std::vector<std::pair<std::uintmax_t, std::size_t>> bySize;
    for (std::size_t i = 0; i < images_.size(); ++i) {
        std::error_code error;
        const std::uintmax_t bytes = std::filesystem::file_size(images_[i].second, error);
        bySize.emplace_back(error ? 0 : bytes, i);
    }
    std::sort(bySize.begin(), bySize.end(), std::greater<>());
    std::vector<std::vector<std::size_t>> shares(kThreads);
    std::vector<std::uintmax_t> loads(kThreads, 0);
    for (const auto& [bytes, index] : bySize) {
        const std::size_t lightest =
            static_cast<std::size_t>(std::min_element(loads.begin(), loads.end()) - loads.begin());
        shares[lightest].push_back(index);
        loads[lightest] += bytes;
    }
    for (std::vector<std::size_t>& share : shares) {
        workers_.emplace_back([this, share = std::move(share)] {
            for (std::size_t i : share) {
                std::string problem;
                SDL_Surface* surface = loadPngFile(images_[i].second.string(), problem);
                // In the layout a window's pixels usually have, so the texture is a plain copy
                // rather than a conversion on the main thread.
                if (surface && surface->format->format != kWindowLayout) {
                    if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, kWindowLayout, 0)) {
                        SDL_FreeSurface(surface);
                        surface = converted;
                    }
                }
                decoded_[i] = surface;
            }
        });
    }
}

void ImagePrefetch::finish() {
    for (std::thread& worker : workers_)
        if (worker.joinable()) worker.join();
}

SDL_Surface* ImagePrefetch::take(const std::string& name) {
    const auto it = index_.find(name);
    if (it == index_.end()) return nullptr;
    finish();
    SDL_Surface* surface = decoded_[it->second];
    decoded_[it->second] = nullptr;
    return surface;
}

}  // namespace nestovo::sdl
