#pragma once

#include <filesystem>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

struct SDL_Surface;

namespace nestovo::sdl {

/// Decodes the first frame's images on two threads of their own while the main thread starts
/// the window: the largest part of showing the title, done beside the window's start rather
/// than after it. The texture cache takes each
/// image from here when it is first drawn (SdlLibraries must be started first).
class ImagePrefetch {
public:
    ImagePrefetch() = default;
    ~ImagePrefetch();
    ImagePrefetch(const ImagePrefetch&) = delete;
    ImagePrefetch& operator=(const ImagePrefetch&) = delete;

    /// Starts decoding `images` (name and file); once only.
    void start(std::vector<std::pair<std::string, std::filesystem::path>> images);
    /// The decoded image of `name`, now the caller's to free; nullptr when it was not asked for
    /// or did not decode (the caller then reads it itself, and reports what is wrong). Waits for
    /// the decoding to end.
    SDL_Surface* take(const std::string& name);

    /// Frees what was not taken (after the first frame: the rest is read when drawn).
    void discardRest();

private:
    void finish();

    std::vector<std::thread> workers_;
    std::vector<std::pair<std::string, std::filesystem::path>> images_;
    std::vector<SDL_Surface*> decoded_;  // by index into images_
    std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace nestovo::sdl
