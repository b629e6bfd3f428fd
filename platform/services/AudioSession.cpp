/*
 * Hands out the installed audio session, or the settings-driven default while none is installed;
 * an installed one is only pointed to, never deleted here.
 */
#include "platform/services/AudioSession.h"

namespace nestovo::services {

namespace {
AudioSession* installedSession = nullptr;
}  // namespace

SettingsAudioSession& defaultAudioSession() {
    static SettingsAudioSession session;
    return session;
}

AudioSession& AudioSession::shared() { return installedSession ? *installedSession : defaultAudioSession(); }

void AudioSession::setShared(AudioSession* session) { installedSession = session; }

}  // namespace nestovo::services
