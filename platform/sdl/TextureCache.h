#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/scene/ResourceBundle.h"
#include "platform/scene/Texture.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace nestovo::sdl {

class ImagePrefetch;

/// Where image files are found by name.
using ImageLocator = std::function<std::optional<std::filesystem::path>(std::string_view name)>;

/// `bundle`'s image lookup (override folder first); the bundle must outlive the locator.
ImageLocator bundleImageLocator(const scene::ResourceBundle& bundle);

/// The decoded images of one SDL renderer, keyed by texture id: each image is decoded on its
/// first draw and kept while the images kept stay within a memory budget; past it, the least
/// recently drawn are let go (and decoded again if they are drawn again). Images drawn in the
/// current frame are never let go. The bundle's own art fits the budget many times over; a
/// player's override folder of huge pictures does not, and the first time that happens one
/// console line says so. A name the locator does not know (or a file that does not decode)
/// draws a magenta and black checker instead and writes one console line naming it, once per name.
class TextureCache {
public:
    /// What the decoded images may take, in bytes (4 bytes a pixel).
    static constexpr std::size_t kDefaultBudgetBytes = 128u * 1024 * 1024;
    /// What they take in play: past it, images not drawn for kIdleFrames are let go, the least
    /// recently drawn first (the title's pictures once a level shows, the turning tower's frames
    /// it has turned past), quietly: they are read again if drawn again. One scene's frame needs
    /// well under this.
    static constexpr std::size_t kDefaultWorkingBytes = 24u * 1024 * 1024;
    static constexpr std::uint64_t kIdleFrames = 60;

    TextureCache(SDL_Renderer* renderer, ImageLocator locator, std::size_t budgetBytes = kDefaultBudgetBytes,
                 std::size_t workingBytes = kDefaultWorkingBytes);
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

    /// A part of a picture drawn `width` × `height` pixels large: its left and top edge and its
    /// size, in those pixels.
    struct Part {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Part&) const = default;
    };
    /// On SDL's software renderer, the image stretched once to `width` × `height` pixels, so that
    /// drawing it at that size is a plain copy rather than a stretch every frame. Made only once
    /// the image has been drawn at that size two frames running (a size that changes every frame,
    /// an animated scale, is not worth it), or at once when less than half of it shows (SDL would
    /// stretch all of it into a picture of the drawn size, every frame); let go when a frame does
    /// not draw it at that size (a resize, a zoom). nullptr when there is none (yet): draw `get`'s texture stretched.
    /// With `part`, only that part of the stretched picture is kept (what the window shows of a
    /// picture larger than the window, such as a veil over the whole world): the copy is the
    /// part's size.
    SDL_Texture* atDrawnSize(const scene::Texture& texture, int width, int height, const Part* part = nullptr);
    /// Whether atDrawnSize can ever give a texture (the renderer draws in software).
    bool keepsDrawnSizes() const { return software_; }

    /// Images decoded ahead (the title's, while the window starts) are taken from `prefetch`
    /// (which must outlive this cache, or be unset with nullptr) before reading their files.
    void takeDecodedFrom(ImagePrefetch* prefetch) { prefetch_ = prefetch; }
    /// Starts decoding, on threads of their own, the images of `textures` not kept yet: a scene
    /// just presented, whose first frame would otherwise read them. What the scene before asked
    /// for and never drew is let go.
    void decodeAhead(const std::vector<scene::Texture>& textures);

    /// Starts a frame: what is drawn from now on is this frame's (and so kept until the next).
    /// What a frame over the budget kept is let go now. One image decoded ahead is made a
    /// texture now, before it is drawn: a scene's textures are then made one a frame during its
    /// transition rather than all on its first frame.
    void beginFrame();
    /// The bytes the kept images take, and how many are kept.
    std::size_t bytes() const { return bytes_; }
    std::size_t size() const { return textures_.size(); }

private:
    struct Kept {
        SDL_Texture* texture = nullptr;
        std::size_t bytes = 0;
        std::uint64_t lastFrame = 0;
    };
    struct SizeKey {
        std::uint32_t id;
        int width, height;
        Part part;
        bool operator==(const SizeKey&) const = default;
    };
    struct SizeKeyHash {
        std::size_t operator()(const SizeKey& key) const;
    };
    struct AtSize {
        SDL_Texture* texture = nullptr;  // nullptr: asked for, not made yet
        std::size_t bytes = 0;
        std::uint64_t lastFrame = 0;
    };
    SDL_Texture* load(const scene::Texture& texture);
    SDL_Texture* fromSurface(SDL_Surface* surface, const std::string& name, std::string& problem);
    void keep(std::uint32_t id, SDL_Texture* made);
    void makeOneDecodedAhead();
    SDL_Texture* makeTexture(SDL_Surface* surface);
    SDL_Texture* stretched(SDL_Texture* source, int width, int height, const Part& part);
    void keepWithinBudget(std::size_t incoming);
    void letIdleGo();
    void dropUnusedSizes();

    SDL_Renderer* renderer_;
    ImageLocator locator_;
    std::size_t budget_;
    std::size_t working_;
    std::size_t bytes_ = 0;
    std::uint64_t frame_ = 1;
    bool reportedBudget_ = false;
    std::unordered_map<std::uint32_t, Kept> textures_;
    bool software_ = false;
    std::uint32_t windowFormat_ = 0;                            // the format a software window's pixels are in; 0: any
    std::unordered_map<SizeKey, AtSize, SizeKeyHash> atSizes_;  // by image id, size and part
    std::size_t atSizeBytes_ = 0;
    ImagePrefetch* prefetch_ = nullptr;
    std::unique_ptr<ImagePrefetch> ahead_;
    std::unordered_map<std::string, std::uint32_t> aheadIds_;  // texture ids of what ahead_ decodes, by name
    std::unordered_set<std::uint32_t> missing_;
    SDL_Texture* placeholder_ = nullptr;
};

}  // namespace nestovo::sdl
