#pragma once

#include <string>

namespace nestovo::services {

/// Player-facing text lookup with the English text as the key. Without a translation the key
/// itself comes back.
class Localizer {
public:
    virtual ~Localizer() = default;
    virtual std::string localizedString(const std::string& english) const = 0;

    /// The shared localizer (returns keys unchanged until a translating one is installed).
    static const Localizer& shared();
    /// Installs a localizer (not owned); nullptr restores the identity one.
    static void setShared(const Localizer* localizer);
};

/// Shorthand for Localizer::shared().localizedString(english).
std::string localized(const std::string& english);

}  // namespace nestovo::services
