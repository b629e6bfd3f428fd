#include "platform/services/LocalPlayer.h"

#include <utility>

#include "platform/core/MainQueue.h"
#include "platform/services/Localization.h"

namespace nestovo::services {

std::optional<SignInMode> signInModeFromString(std::string_view text) {
    if (text == "local") return SignInMode::Local;
    if (text == "prompt") return SignInMode::Prompt;
    if (text == "refused") return SignInMode::Refused;
    return std::nullopt;
}

// One fixed name: runs and screenshots stay the same on every machine, and no login name is shown.
std::string LocalPlayer::alias() const { return text_.localized("Player"); }

void LocalPlayer::setAuthenticateHandler(AuthenticateHandler handler) {
    handler_ = std::move(handler);
    startSignIn();
}

void LocalPlayer::reset() {
    handler_ = nullptr;
    mode_ = SignInMode::Local;
    authenticated_ = false;
    ++generation_;
}

// Like a network service, the answer comes later: never inside the call that installed the handler.
void LocalPlayer::startSignIn() {
    const unsigned generation = generation_;
    mainQueue_.post([this, generation] {
        if (generation != generation_) return;
        switch (mode_) {
            case SignInMode::Local:
                authenticated_ = true;
                callHandler(nullptr, std::nullopt);
                break;
            case SignInMode::Refused:
                authenticated_ = false;
                callHandler(nullptr, ServiceError{text_.localized(errors::kUnavailable)});
                break;
            case SignInMode::Prompt: {
                auto sheet = std::make_shared<SignInSheet>([this, generation](bool accepted) {
                    mainQueue_.post([this, generation, accepted] {
                        if (generation != generation_) return;
                        if (accepted) {
                            authenticated_ = true;
                            callHandler(nullptr, std::nullopt);
                        } else {
                            callHandler(nullptr, ServiceError{text_.localized(errors::kCancelled)});
                        }
                    });
                });
                callHandler(std::move(sheet), std::nullopt);
                break;
            }
        }
    });
}

void LocalPlayer::callHandler(SignInSheetPtr sheet, std::optional<ServiceError> error) {
    // A copy: the handler may install another handler while it runs.
    if (AuthenticateHandler handler = handler_) handler(std::move(sheet), error);
}

}  // namespace nestovo::services
