#include "platform/sdl/ImagePrefetch.h"

#include <SDL.h>

#include "platform/sdl/PngFile.h"

namespace nestovo::sdl {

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
    constexpr std::size_t kThreads = 2;
    for (std::size_t t = 0; t < kThreads; ++t) {
        workers_.emplace_back([this, t] {
            // Every other image, largest work shared out roughly evenly; each slot has one writer.
            for (std::size_t i = t; i < images_.size(); i += kThreads) {
                std::string problem;
                decoded_[i] = loadPngFile(images_[i].second.string(), problem);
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
