#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/services/Localization.h"

namespace nestovo::services {

/// A Localizer that reads the game's compiled catalogues `<localeDirectory>/<ll>/LC_MESSAGES/nestovo.mo`
/// itself: each program holds its own language, where gettext's would be the process's (and the
/// browser's C library has no working gettext). It picks the catalogue as gettext would:
/// `language` ("de", "fr_CA", "de_DE.UTF-8", a colon list), or the environment when empty; a
/// country variant without a catalogue falls back to its language. A language of another shape
/// writes one console line and the environment decides. Without a catalogue or an entry the
/// English text comes back.
class MoFileLocalizer : public Localizer {
public:
    MoFileLocalizer(const std::filesystem::path& localeDirectory, const std::string& language);

    std::string localizedString(const std::string& english) const override;

    /// The catalogue in use ("de"), empty when every text stays English.
    const std::string& catalogue() const { return catalogue_; }

    /// The singular translations of one .mo file by msgid; nothing when the file is missing or
    /// not a well-formed catalogue (a damaged file is never read past its end).
    static std::optional<std::unordered_map<std::string, std::string>> read(const std::filesystem::path& moFile);

private:
    std::string catalogue_;
    std::unordered_map<std::string, std::string> translations_;
};

}  // namespace nestovo::services
