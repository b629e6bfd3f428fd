#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "platform/core/MainQueue.h"
#include "platform/services/AccessPoint.h"
#include "platform/services/AudioSession.h"
#include "platform/services/DamagedFiles.h"
#include "platform/services/DocumentWriter.h"
#include "platform/services/Documents.h"
#include "platform/services/GameServices.h"
#include "platform/services/GameServicesStore.h"
#include "platform/services/LocalPlayer.h"
#include "platform/services/Localization.h"
#include "platform/services/PlayerSettings.h"
#include "platform/services/SaveStatus.h"

namespace nestovo::services {

/// The services one program's scenes use: the documents directory, the writer that saves into
/// it, whether the saves reach the disk and which files there could not be read, the player's
/// language, the audio session, and the game services (local player, access
/// point, the record of reports, the on/off flag and the leaderboard). The program owns one and
/// hands it to the scenes it makes. Main thread only.
class ServicesHub {
public:
    /// Answers of the game services come through `mainQueue`; documents are written by `writer`.
    /// Both must outlive the hub.
    ServicesHub(MainQueue& mainQueue, DocumentWriter& writer, std::filesystem::path documentsDirectory = {})
        : documents_(std::move(documentsDirectory)),
          writer_(writer),
          store_(documents_, writer, damagedFiles_),
          player_(mainQueue, text_),
          gameServices_(mainQueue, player_, store_, text_) {}
    /// Waits for the documents handed to the writer so far and runs their completions: they
    /// tell this hub's save status and game-services record, which must still be there to hear.
    ~ServicesHub() {
        store_.keepWhatWaits();
        writer_.flush();
    }
    ServicesHub(const ServicesHub&) = delete;
    ServicesHub& operator=(const ServicesHub&) = delete;

    Documents& documents() { return documents_; }
    DocumentWriter& writer() const { return writer_; }
    SaveStatus& saveStatus() { return saveStatus_; }
    DamagedFiles& damagedFiles() { return damagedFiles_; }

    Localization& text() { return text_; }
    /// The player's language's text for `english`.
    std::string localized(const std::string& english) const { return text_.localized(english); }

    /// The session in use: one driven by `audioSettings()` until another is installed.
    AudioSession& audioSession() const { return installedSession_ ? *installedSession_ : settingsSession_; }
    /// Installs a session (not owned); nullptr restores the settings-driven one.
    void installAudioSession(AudioSession* session) { installedSession_ = session; }
    SettingsAudioSession& audioSettings() { return settingsSession_; }

    /// What the player chose on the settings card (`PlayerSettings`, one field per setting).
    PlayerSettings& playerSettings() { return playerSettings_; }
    const PlayerSettings& playerSettings() const { return playerSettings_; }

    LocalPlayer& localPlayer() { return player_; }
    AccessPoint& accessPoint() { return accessPoint_; }
    GameServicesStore& gameServicesStore() { return store_; }
    GameServices& gameServices() { return gameServices_; }

    /// What the scenes have told the player once in this launch, by name: each is told once.
    std::set<std::string>& shownOnce() { return shownOnce_; }

    /// The player touches a screen (true: "tap") or points with a mouse ("click"); the prompts
    /// the scenes show name the gesture the player makes.
    bool touchScreen() const { return touchScreen_; }
    void setTouchScreen(bool touchScreen) { touchScreen_ = touchScreen; }
    /// While a game pad is the input in use, the button that presses (as printed on the pad, in
    /// the player's language): the prompts then name it instead of the gesture. Empty: no pad.
    const std::string& padButton() const { return padButton_; }
    void setPadButton(std::string button) { padButton_ = std::move(button); }

private:
    Documents documents_;
    DocumentWriter& writer_;
    SaveStatus saveStatus_;
    DamagedFiles damagedFiles_;
    Localization text_;
    PlayerSettings playerSettings_;
    mutable SettingsAudioSession settingsSession_;
    AudioSession* installedSession_ = nullptr;
    GameServicesStore store_;
    LocalPlayer player_;
    AccessPoint accessPoint_;
    GameServices gameServices_;
    bool touchScreen_ = true;
    std::string padButton_;
    std::set<std::string> shownOnce_;
};

}  // namespace nestovo::services
