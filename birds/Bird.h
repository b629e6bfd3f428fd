#pragma once

#include <string>
#include <vector>

#include "platform/scene/Texture.h"
#include "platform/services/Localization.h"

namespace nestovo::birds {

/// A bird on a perch. It carries only its species' type string; everything else is looked up
/// in the species catalogue. Any string is accepted (unknown ones get the fallbacks).
class Bird {
public:
    /// A bird of the species `type`.
    explicit Bird(std::string type);

    /// The species' type string.
    const std::string& type() const { return type_; }

    /// The species' name in `text`'s language (English when there is no translation).
    std::string displayName(const services::Localization& text) const;

    /// The species' achievement identifier; "0000" when it earns none.
    std::string achievementID() const;

    /// The 72 rotation frames, step 0 first; "empty" frames where the perch hides the bird.
    std::vector<scene::Texture> rotationTextures() const;

    /// The 10 preview frames played when the bird is caught.
    std::vector<scene::Texture> previewTextures() const;

    friend bool operator==(const Bird& a, const Bird& b) { return a.type_ == b.type_; }

private:
    std::string type_;
};

}  // namespace nestovo::birds
