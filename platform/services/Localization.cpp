#include "platform/services/Localization.h"

namespace nestovo::services {

namespace {

// Without a translation table every text is shown in English.
class IdentityLocalizer : public Localizer {
public:
    std::string localizedString(const std::string& english) const override { return english; }
};

const Localizer* installedLocalizer = nullptr;

}  // namespace

const Localizer& Localizer::shared() {
    static const IdentityLocalizer identity;
    return installedLocalizer ? *installedLocalizer : identity;
}

void Localizer::setShared(const Localizer* localizer) { installedLocalizer = localizer; }

std::string localized(const std::string& english) { return Localizer::shared().localizedString(english); }

}  // namespace nestovo::services
