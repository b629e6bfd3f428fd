#include "platform/services/Localization.h"

namespace nestovo::services {

namespace {

// Without a translation table every text is shown in English.
class IdentityLocalizer : public Localizer {
public:
    std::string localizedString(const std::string& english) const override { return english; }
};

}  // namespace

const Localizer& Localization::localizer() const {
    static const IdentityLocalizer identity;  // holds nothing: one serves every program
    return installed_ ? *installed_ : identity;
}

}  // namespace nestovo::services
