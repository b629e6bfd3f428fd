/*
 * Resolves a bird's type string anew on each call, text through the catalogue row and pictures
 * through the shared frame tables.
 */
#include "birds/Bird.h"

#include <utility>

#include "birds/BirdFrames.h"
#include "birds/Catalogue.h"
#include "platform/services/Localization.h"

namespace nestovo::birds {

Bird::Bird(std::string type) : type_(std::move(type)) {}

std::string Bird::displayName(const services::Localization& text) const {
    return text.localized(std::string(speciesFor(type_).englishName));
}

std::string Bird::achievementID() const { return std::string(speciesFor(type_).achievementID); }

// Returned by value, so each call copies the whole shared table.
std::vector<scene::Texture> Bird::rotationTextures() const { return rotationTextureTable(type_); }

std::vector<scene::Texture> Bird::previewTextures() const { return previewTextureTable(type_); }

}  // namespace nestovo::birds
