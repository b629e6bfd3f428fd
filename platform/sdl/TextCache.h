#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace nestovo::sdl {

/// Lines of text rendered to textures for one SDL renderer, kept until they stop being drawn.
/// Text is rendered white; the draw colours it through vertex modulation, so a colour change
/// or a fade never re-renders it.
class TextCache {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;  // pixels
        std::uint64_t lastFrame = 0;
    };

    explicit TextCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// The texture of `text` in `fontName` at `pixelSize`; nullptr texture when it cannot be
    /// rendered (empty text, no font).
    const Entry& get(const std::string& text, const std::string& fontName, int pixelSize);
    /// Starts a frame: texts not drawn for a while are released.
    void beginFrame();
    std::size_t size() const { return entries_.size(); }

private:
    SDL_Renderer* renderer_;
    std::unordered_map<std::string, Entry> entries_;
    std::uint64_t frame_ = 0;
    Entry none_;
};

}  // namespace nestovo::sdl
