#pragma once

namespace nestovo::services {

/// The program's audio session: the category it plays in and the hint that other audio asks
/// this program to be silent. Main thread only.
class AudioSession {
public:
    virtual ~AudioSession() = default;
    /// Asks for the ambient category (mixes with other audio, obeys the silent switch).
    /// Returns false when the session refuses.
    virtual bool setAmbientCategory() = 0;
    /// True while other audio asks this program to be silent.
    virtual bool secondaryAudioShouldBeSilencedHint() const = 0;
};

/// The default session: its answers are settings, driven by the command line
/// (`--silence-hint`) and by tests.
class SettingsAudioSession : public AudioSession {
public:
    bool setAmbientCategory() override { return !refuseCategory; }
    bool secondaryAudioShouldBeSilencedHint() const override { return silenceHint; }

    bool silenceHint = false;
    bool refuseCategory = false;
};

}  // namespace nestovo::services
