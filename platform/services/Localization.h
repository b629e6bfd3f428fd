#pragma once

#include <string>

namespace nestovo::services {

/// Player-facing text lookup with the English text as the key. Without a translation the key
/// itself comes back.
class Localizer {
public:
    virtual ~Localizer() = default;
    virtual std::string localizedString(const std::string& english) const = 0;
};

/// The localizer a program shows its texts through: keys come back unchanged until a
/// translating one is installed.
class Localization {
public:
    const Localizer& localizer() const;
    /// Installs a localizer (not owned); nullptr restores the identity one.
    void install(const Localizer* localizer) { installed_ = localizer; }
    /// The player's language's text for `english`.
    std::string localized(const std::string& english) const { return localizer().localizedString(english); }

private:
    const Localizer* installed_ = nullptr;
};

}  // namespace nestovo::services
