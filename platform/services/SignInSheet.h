#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/services/GameServices.h"

namespace nestovo::services {

/// The sign-in sheet the game services hand to the authenticate handler when the player has to
/// agree first. The program presents it (an in-game overlay); the player answers it once.
class SignInSheet {
public:
    /// What answering does: `accepted` true signs the player in.
    using Answer = std::function<void(bool accepted)>;
    explicit SignInSheet(Answer answer) : answer_(std::move(answer)) {}

    /// The player agrees: they are signed in and the authenticate handler runs again.
    void accept() { answer(true); }
    /// The player declines: the authenticate handler runs with no sheet and an error.
    void decline() { answer(false); }
    /// True once accepted or declined; later answers are ignored.
    bool isAnswered() const { return answered_; }

private:
    void answer(bool accepted) {
        if (answered_) return;
        answered_ = true;
        if (answer_) answer_(accepted);
    }

    Answer answer_;
    bool answered_ = false;
};

using SignInSheetPtr = std::shared_ptr<SignInSheet>;

}  // namespace nestovo::services
