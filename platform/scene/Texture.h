#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace nestovo::scene {

/// A cheap handle to an image of the resource bundle, made by name. Names are interned, so
/// copying and comparing handles costs a pointer. Pixels are not touched here: a renderer
/// decodes them on first draw and shares them by `id()`.
class Texture {
public:
    /// The null texture (draws nothing, or the node's colour for a sprite).
    Texture() = default;

    /// A texture for the image named `name` (no extension), like textureWithImageNamed. An empty
    /// name is an assert in the checked build (readers map an empty name to the null texture).
    static Texture named(std::string_view name);

    /// The image name; the empty string for the null texture.
    const std::string& name() const;
    bool isNull() const { return record_ == nullptr; }
    /// A small stable number per distinct name (0 for the null texture), for renderer caches.
    std::uint32_t id() const;

    friend bool operator==(const Texture& a, const Texture& b) { return a.record_ == b.record_; }

    struct Record;  // interned name; defined in Texture.cpp

private:
    explicit Texture(const Record* record) : record_(record) {}
    const Record* record_ = nullptr;
};

}  // namespace nestovo::scene
