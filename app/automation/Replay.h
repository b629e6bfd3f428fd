#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "platform/core/Geometry.h"
#include "platform/scene/Touch.h"
#include "platform/services/PlayerSettings.h"

namespace nestovo::app {

class Shell;

/// The recording format's name and version, as its header line carries them.
inline constexpr const char* kReplayFormat = "nestovo-replay";
inline constexpr int kReplayVersion = 1;

/// The name of a touch phase in recordings ("began", "moved", "ended", "cancelled").
const char* touchPhaseName(scene::TouchPhase phase);
/// The phase of that name, if it is one.
std::optional<scene::TouchPhase> touchPhaseFromName(const std::string& name);

/// The options of a run that shape the game (device, locale, game-services mode, silence hint)
/// as the header line keeps them.
nlohmann::ordered_json recordedOptions(const Options& options);

/// The player's settings as a recording keeps them: every setting of `services::kSettingRows` by
/// name, each in its written form (`PlayerSettings::valueOf`), so that a reader takes them back
/// through `PlayerSettings::set`.
nlohmann::ordered_json recordedSettings(const services::PlayerSettings& settings);
/// Which of `services::kSettingRows` a recording's settings name, one bit a row.
using NamedSettings = std::bitset<std::size(services::kSettingRows)>;
/// Reads settings as `recordedSettings` writes them into `settings`, and which they name into
/// `named`: every setting this program knows, or fewer when the recording was made before some
/// existed (those keep their defaults, as the game had them then). The settings every recording
/// has named since recordings kept settings must be there. What is wrong with them otherwise.
std::optional<std::string> readRecordedSettings(const nlohmann::ordered_json& json, services::PlayerSettings& settings,
                                                NamedSettings* named = nullptr);

/// One event of a recording, delivered after `frame` frames had been advanced: a touch event, or
/// (`settings` set, no touches) the player's settings changing to those.
struct ReplayEvent {
    std::uint64_t frame = 0;
    scene::TouchPhase phase = scene::TouchPhase::Began;
    std::vector<std::pair<int, Point>> touches;
    std::optional<services::PlayerSettings> settings;
};

/// A recording read back: the seed, the recorded options, the player's settings as the run began
/// (when the recording says), the events in order and the frame the run ended at (the frame of
/// its last line that has one when the run was killed before it could say). The lines a run
/// writes about itself (saves asked for and on disk, scores reported) are checked and left out:
/// a replay makes its own.
struct Replay {
    std::string game;  // the version of the game that made it, when its header says
    std::uint64_t seed = 0;
    nlohmann::ordered_json options;
    std::optional<services::PlayerSettings> settings;
    std::vector<ReplayEvent> events;
    std::uint64_t endFrame = 0;

    /// The longest line a recording may hold, in bytes (a header or one event).
    static constexpr std::size_t kLongestLine = 64 * 1024;
    /// The most events (touch events and changes of settings), touches in all, and touches in one
    /// event a recording may hold: with these any recording loads in well under 100 MB (64 MB at
    /// the caps), and a recorded soak of 18 hours of monkey play still fits.
    static constexpr std::size_t kMostEvents = 500'000;
    static constexpr std::size_t kMostTouches = 1'000'000;
    static constexpr std::size_t kMostTouchesPerEvent = 16;

    /// Reads a recording. On a missing, malformed or unsupported file returns nothing and sets
    /// `error` to one line naming the file and what is wrong.
    static std::optional<Replay> load(const std::string& file, std::string& error);
    /// Reads a recording from `in`; `name` names it in the error line.
    static std::optional<Replay> read(std::istream& in, const std::string& name, std::string& error);

    /// The options to run with: `base` (data and bundle folders, script) with the recording's
    /// seed and game-shaping options.
    Options applyTo(Options base) const;
};

class ReplayPlayer;

/// Loads `--replay` when the options name one: fills `player` and returns the options to run with
/// (the recording's seed and game-shaping options). Without a replay returns `given` unchanged.
/// On a bad recording writes its one console line and returns nothing.
std::optional<Options> prepareReplay(const Options& given, std::optional<ReplayPlayer>& player);

/// Feeds a replay into a shell frame by frame, so that each event arrives after exactly as many
/// frames as when it was recorded: the recorded settings before the first frame, then touches and
/// changes of settings in the order recorded.
class ReplayPlayer {
public:
    /// Seconds of one replayed frame (recordings advance in fixed 1/60 s frames).
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    explicit ReplayPlayer(Replay replay) : replay_(std::move(replay)) {}

    /// Delivers every event due at the shell's current frame count (the first call also sets the
    /// settings the recording began with, if it says).
    void deliverDue(Shell& shell);
    /// Whether every event has been delivered and the recorded end frame reached.
    bool finished(const Shell& shell) const;
    /// Plays the whole recording as fast as possible: deliver, advance one frame, and so on. It
    /// also ends when the game is held (paused, or the dashboard open) and no event is due to
    /// release it: held, the frame count stands still and would never reach a later event or
    /// the recorded end, and nothing more can happen in the game.
    void runToEnd(Shell& shell);

    /// Held steps in a row, with no event due, after which a replay is over: far more than the
    /// dashboard's own animation takes to close.
    static constexpr int kMostHeldSteps = 600;

private:
    Replay replay_;
    std::size_t next_ = 0;
    bool started_ = false;
};

}  // namespace nestovo::app
