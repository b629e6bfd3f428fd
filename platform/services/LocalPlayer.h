#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/MainQueue.h"
#include "platform/services/GameServices.h"
#include "platform/services/Localization.h"
#include "platform/services/SignInSheet.h"

namespace nestovo::services {

/// How the local game services answer a sign-in (set from `--game-center`).
enum class SignInMode {
    Local,    ///< signed in at once as the local user
    Prompt,   ///< a sign-in sheet first; the player accepts or declines
    Refused,  ///< the services are not available: an error, never signed in
};

/// Reads "local", "prompt" or "refused"; nothing for any other text.
std::optional<SignInMode> signInModeFromString(std::string_view text);

/// The player of this machine as the game services know them. Main thread only.
class LocalPlayer {
public:
    /// Called with an optional sign-in sheet and an optional error; may run more than once.
    using AuthenticateHandler = std::function<void(SignInSheetPtr sheet, const std::optional<ServiceError>& error)>;

    /// Answers come through `mainQueue`; texts are in `text`'s language. Both must outlive it.
    LocalPlayer(MainQueue& mainQueue, const Localization& text) : mainQueue_(mainQueue), text_(text) {}
    LocalPlayer(const LocalPlayer&) = delete;
    LocalPlayer& operator=(const LocalPlayer&) = delete;

    /// True while signed in.
    bool authenticated() const { return authenticated_; }
    /// The name the access point and the dashboard show ("Player", localised).
    std::string alias() const;

    /// Installs the handler and starts the sign-in; the handler runs a frame later (main queue).
    void setAuthenticateHandler(AuthenticateHandler handler);
    const AuthenticateHandler& authenticateHandler() const { return handler_; }
    /// Drops the handler without a new sign-in: answers still on their way reach no one.
    void clearAuthenticateHandler() { handler_ = nullptr; }

    /// The mode of the next sign-in.
    void setSignInMode(SignInMode mode) { mode_ = mode; }
    SignInMode signInMode() const { return mode_; }

    /// Signs the player out (the dashboard's sign-out); the handler is not called: the program
    /// notices at its next re-check.
    void signOut() { authenticated_ = false; }

    /// Back to the start of the process: signed out, no handler, local mode (tests).
    void reset();

private:
    void startSignIn();
    void callHandler(SignInSheetPtr sheet, std::optional<ServiceError> error);

    MainQueue& mainQueue_;
    const Localization& text_;
    AuthenticateHandler handler_;
    SignInMode mode_ = SignInMode::Local;
    bool authenticated_ = false;
    unsigned generation_ = 0;  // answers of sheets from before a reset are dropped
};

/// The texts of the errors the local game services give (English; shown localised).
namespace errors {
inline constexpr const char* kUnavailable = "Game services are not available.";
inline constexpr const char* kCancelled = "Sign-in was cancelled.";
inline constexpr const char* kNotSignedIn = "The player is not signed in to game services.";
inline constexpr const char* kNoLeaderboard = "No leaderboard was named.";
inline constexpr const char* kNoAchievement = "An achievement without an identifier was reported.";
inline constexpr const char* kNotSaved = "The game services record could not be saved.";
}  // namespace errors

}  // namespace nestovo::services
