#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

struct SDL_Surface;

namespace nestovo::sdl {

/// Decodes images on two threads of its own before they are first drawn: the title's while the
/// window starts, a level's while the fade into it runs. Reading a level's backdrop and curtain
/// on the frame that first draws them would hold that frame for tens of milliseconds. The texture
/// cache takes each image from here when it is first drawn (SdlLibraries must be started first).
/// A page has no threads to spare: there nothing is decoded ahead and images are read when drawn.
class ImagePrefetch {
public:
    ImagePrefetch() = default;
    ~ImagePrefetch();
    ImagePrefetch(const ImagePrefetch&) = delete;
    ImagePrefetch& operator=(const ImagePrefetch&) = delete;

    /// Starts decoding `images` (name and file), the largest files first; a name already asked
    /// for is not asked again.
    void start(std::vector<std::pair<std::string, std::filesystem::path>> images);
    /// Whether `name` was asked for and not yet taken.
    bool holds(const std::string& name) const;
    /// The decoded image of `name`, now the caller's to free; nullptr when it was not asked for
    /// or did not decode (the caller then reads it itself, and reports what is wrong). Waits for
    /// that image's decoding to end.
    SDL_Surface* take(const std::string& name);
    /// One image whose decoding has ended, with its name, now the caller's; nullptr surface and
    /// an empty name when none has (never waits).
    std::pair<std::string, SDL_Surface*> takeAnyDecoded();

    /// Frees what was not taken and forgets what is still waiting (a scene gone before it drew
    /// them: they are read when drawn).
    void discardRest();

private:
    struct Entry {
        std::filesystem::path file;
        SDL_Surface* surface = nullptr;
        bool done = false;
    };
    void work();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::unordered_map<std::string, Entry> entries_;
    std::deque<std::string> queue_;  // names still to decode, the largest first within each start
    std::vector<std::thread> workers_;
    bool stopping_ = false;
};

}  // namespace nestovo::sdl
