#include "platform/sdl/ImagePrefetch.h"

#include <algorithm>
#include <functional>
#include <system_error>

#include <SDL.h>

#include "platform/sdl/PngFile.h"

namespace nestovo::sdl {

namespace {
constexpr Uint32 kWindowLayout = SDL_PIXELFORMAT_ARGB8888;
constexpr std::size_t kThreads = 2;

SDL_Surface* decode(const std::filesystem::path& file) {
    std::string problem;
    SDL_Surface* surface = loadPngFile(file.string(), problem);
    // In the layout a window's pixels usually have, so the texture is a plain copy rather than a
    // conversion on the main thread.
    if (surface && surface->format->format != kWindowLayout) {
        if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, kWindowLayout, 0)) {
            SDL_FreeSurface(surface);
            surface = converted;
        }
    }
    return surface;
}
}  // namespace

ImagePrefetch::~ImagePrefetch() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    changed_.notify_all();
    for (std::thread& worker : workers_)
        if (worker.joinable()) worker.join();
    for (auto& [name, entry] : entries_)
        if (entry.surface) SDL_FreeSurface(entry.surface);
}

void ImagePrefetch::discardRest() {
    const std::lock_guard lock(mutex_);
    for (const std::string& name : queue_) entries_.erase(name);
    queue_.clear();
    // An image a thread is decoding now stays until it is done (and is then taken or freed later).
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!it->second.done) {
            ++it;
            continue;
        }
        if (it->second.surface) SDL_FreeSurface(it->second.surface);
        it = entries_.erase(it);
    }
}

void ImagePrefetch::start(std::vector<std::pair<std::string, std::filesystem::path>> images) {
#ifdef __EMSCRIPTEN__
    (void)images;
    return;
#endif
    // The largest first: one large backdrop outweighs the rest together, and the two threads
    // then end close together.
    std::vector<std::pair<std::uintmax_t, std::size_t>> bySize;
    for (std::size_t i = 0; i < images.size(); ++i) {
        std::error_code error;
        const std::uintmax_t bytes = std::filesystem::file_size(images[i].second, error);
        bySize.emplace_back(error ? 0 : bytes, i);
    }
    std::sort(bySize.begin(), bySize.end(), std::greater<>());
    {
        const std::lock_guard lock(mutex_);
        for (const auto& [bytes, index] : bySize) {
            auto& [name, file] = images[index];
            if (!entries_.emplace(name, Entry{file}).second) continue;
            queue_.push_back(name);
        }
        if (queue_.empty()) return;
    }
    while (workers_.size() < kThreads) workers_.emplace_back([this] { work(); });
    changed_.notify_all();
}

void ImagePrefetch::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        const std::string name = std::move(queue_.front());
        queue_.pop_front();
        const std::filesystem::path file = entries_.at(name).file;
        lock.unlock();
        SDL_Surface* surface = decode(file);
        lock.lock();
        // Entries are only erased once done, so this one is still there.
        Entry& entry = entries_.at(name);
        entry.surface = surface;
        entry.done = true;
        changed_.notify_all();
    }
}

std::pair<std::string, SDL_Surface*> ImagePrefetch::takeAnyDecoded() {
    const std::lock_guard lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (!it->second.done) continue;
        std::pair<std::string, SDL_Surface*> taken{it->first, it->second.surface};
        entries_.erase(it);
        return taken;
    }
    return {};
}

bool ImagePrefetch::holds(const std::string& name) const {
    const std::lock_guard lock(mutex_);
    return entries_.count(name) > 0;
}

SDL_Surface* ImagePrefetch::take(const std::string& name) {
    std::unique_lock lock(mutex_);
    const auto it = entries_.find(name);
    if (it == entries_.end()) return nullptr;
    if (!it->second.done) {
        const auto queued = std::find(queue_.begin(), queue_.end(), name);
        if (queued != queue_.end()) {
            // Not begun: decoding it here is no slower than waiting for a thread to reach it.
            queue_.erase(queued);
            const std::filesystem::path file = it->second.file;
            entries_.erase(it);
            lock.unlock();
            return decode(file);
        }
        changed_.wait(lock, [&] { return entries_.at(name).done; });
    }
    const auto done = entries_.find(name);
    SDL_Surface* surface = done->second.surface;
    entries_.erase(done);
    return surface;
}

}  // namespace nestovo::sdl
