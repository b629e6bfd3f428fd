#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/scene/ResourceBundle.h"
#include "platform/scene/Texture.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace nestovo::sdl {

/// Where image files are found by name.
using ImageLocator = std::function<std::optional<std::filesystem::path>(std::string_view name)>;

/// `bundle`'s image lookup (override folder first); the bundle must outlive the locator.
ImageLocator bundleImageLocator(const scene::ResourceBundle& bundle);

/// The decoded images of one SDL renderer, keyed by texture id: each image is decoded once, on
/// its first draw. A name the locator does not know (or a file that does not decode) draws a
/// magenta and black checker instead and writes one console line naming it, once per name.
class TextureCache {
public:
    TextureCache(SDL_Renderer* renderer, ImageLocator locator);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// The GPU texture for `texture` (the placeholder when it cannot be had); nullptr only for
    /// the null texture.
    SDL_Texture* get(const scene::Texture& texture);
    /// Whether the image of this name was replaced by the placeholder.
    bool isPlaceholder(const scene::Texture& texture) const;
    /// The shared checker texture.
    SDL_Texture* placeholder();

private:
    SDL_Texture* load(const scene::Texture& texture);

    SDL_Renderer* renderer_;
    ImageLocator locator_;
    std::unordered_map<std::uint32_t, SDL_Texture*> textures_;
    std::unordered_set<std::uint32_t> missing_;
    SDL_Texture* placeholder_ = nullptr;
};

}  // namespace nestovo::sdl
