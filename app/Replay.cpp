/*
 * Reads a recorded run, one JSON object per line, and plays its touches back into a shell at the
 * frames they were recorded on. prepareReplay() loads the file, lays the recorded settings over
 * the given options and fills the player; runToEnd() then alternates between delivering the
 * touches that are due and advancing the shell by one fixed step. Loading checks types, ranges and
 * order up front, and playback relies on that. The first line is the header, events follow, and an
 * end line may close the file.
 */
#include "app/Replay.h"

#include <cmath>
#include <fstream>

#include "app/Shell.h"
#include "platform/core/Console.h"

namespace nestovo::app {

namespace {

using Json = nlohmann::ordered_json;

// Beyond this a recording is not something a run could have made (over 200 days of frames).
constexpr std::uint64_t kLongestRecording = 60ull * 60 * 60 * 24 * 200;

// Negative and fractional numbers fail the unsigned test, so get() only sees values it can hold.
bool isFrame(const Json& value) {
    return value.is_number_unsigned() && value.get<std::uint64_t>() <= kLongestRecording;
}

// Reads one event line; returns what is wrong with it, or nothing.
std::optional<std::string> readEvent(const Json& line, ReplayEvent& event) {
    // The event is filled in as the checks pass, so after an error it may be half filled; load()
    // drops it then.
    if (!line.contains("frame") || !isFrame(line["frame"])) return "expected a frame number";
    event.frame = line["frame"].get<std::uint64_t>();
    const auto phase = line.contains("phase") && line["phase"].is_string()
                           ? touchPhaseFromName(line["phase"].get<std::string>())
                           : std::nullopt;
    if (!phase) return "expected a phase: began, moved, ended or cancelled";
    event.phase = *phase;
    if (!line.contains("touches") || !line["touches"].is_array() || line["touches"].empty())
        return "expected touches as [[id, x, y], ...]";
    for (const auto& touch : line["touches"]) {
        if (!touch.is_array() || touch.size() != 3 || !touch[0].is_number_integer() || !touch[1].is_number() ||
            !touch[2].is_number())
            return "expected touches as [[id, x, y], ...]";
        const double x = touch[1].get<double>(), y = touch[2].get<double>();
        const auto id = touch[0].get<long long>();
        // The range is checked on the wider type, before the id is narrowed to int below.
        if (!std::isfinite(x) || !std::isfinite(y) || id < -1000000 || id > 1000000)
            return "a touch is out of range";
        event.touches.emplace_back(static_cast<int>(id), Point{x, y});
    }
    return std::nullopt;
}

}  // namespace

const char* touchPhaseName(scene::TouchPhase phase) {
    switch (phase) {
        case scene::TouchPhase::Began: return "began";
        case scene::TouchPhase::Moved: return "moved";
        case scene::TouchPhase::Ended: return "ended";
        case scene::TouchPhase::Cancelled: return "cancelled";
    }
    // Reached only by a value outside the enumeration.
    return "cancelled";
}

// Compares against touchPhaseName(), so reading and writing share one set of names. The match is
// exact: "Began" is not accepted.
std::optional<scene::TouchPhase> touchPhaseFromName(const std::string& name) {
    for (const auto phase : {scene::TouchPhase::Began, scene::TouchPhase::Moved, scene::TouchPhase::Ended,
                             scene::TouchPhase::Cancelled})
        if (name == touchPhaseName(phase)) return phase;
    return std::nullopt;
}

// applyTo() reads these same keys back, so a setting added here has to be added there too. Seed
// and device are not included: load() takes the seed from the header's top level, and the device
// too when it is there.
nlohmann::ordered_json recordedOptions(const Options& options) {
    return {{"locale", options.locale}, {"gameCenter", options.gameCenter}, {"silenceHint", options.silenceHint}};
}

std::optional<Replay> Replay::load(const std::string& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "Cannot read the replay " + file;
        return std::nullopt;
    }
    Replay replay;
    bool ended = false;
    std::size_t number = 0;
    // Sets the caller's error text and gives the empty result to return, so each check below can
    // leave in one statement. It reads the line counter at the time of the call.
    auto fail = [&](const std::string& what) {
        error = "Cannot replay " + file + ", line " + std::to_string(number) + ": " + what;
        return std::nullopt;
    };
    for (std::string text; std::getline(in, text);) {
        ++number;
        // Blank lines are skipped but still counted, so the reported line numbers match the file.
        // A blank first line is not skipped: it fails as a missing header.
        if (text.empty() && number > 1) continue;
        // With exceptions turned off, malformed text comes back as a discarded value, which the
        // next check catches.
        const Json line = Json::parse(text, nullptr, false);
        if (line.is_discarded() || !line.is_object()) return fail("not a JSON object");
        if (number == 1) {
            if (line.value("format", "") != kReplayFormat) return fail("not a nestovo recording");
            if (!line.contains("version") || line["version"] != kReplayVersion)
                return fail("unsupported version (this program plays version " + std::to_string(kReplayVersion) + ")");
            if (!line.contains("seed") || !line["seed"].is_number_unsigned()) return fail("expected a seed");
            replay.seed = line["seed"].get<std::uint64_t>();
            replay.options = line.contains("options") && line["options"].is_object() ? line["options"] : Json::object();
            // A device at the header's top level replaces one inside "options"; the checks below
            // then see the value that will be used.
            if (line.contains("device")) replay.options["device"] = line["device"];
            // Types are settled here because value() in applyTo() throws when a key is present
            // with another type. Absent keys are fine: applyTo() keeps the base option for them.
            for (const char* key : {"device", "locale", "gameCenter"})
                if (replay.options.contains(key) && !replay.options[key].is_string())
                    return fail(std::string("expected text for ") + key);
            if (replay.options.contains("device") && replay.options["device"] != "phone" &&
                replay.options["device"] != "pad")
                return fail("expected the device phone or pad");
            if (replay.options.contains("gameCenter") && replay.options["gameCenter"] != "local" &&
                replay.options["gameCenter"] != "prompt" && replay.options["gameCenter"] != "refused")
                return fail("expected the game-center mode local, prompt or refused");
            if (replay.options.contains("silenceHint") && !replay.options["silenceHint"].is_boolean())
                return fail("expected true or false for silenceHint");
            continue;
        }
        if (ended) return fail("nothing may follow the end line");
        // The key alone marks the end line; its value is not looked at.
        if (line.contains("end")) {
            if (!line.contains("frame") || !isFrame(line["frame"])) return fail("expected a frame number");
            replay.endFrame = line["frame"].get<std::uint64_t>();
            if (!replay.events.empty() && replay.endFrame < replay.events.back().frame)
                return fail("the run ends before its last event");
            ended = true;
            continue;
        }
        ReplayEvent event;
        if (const auto wrong = readEvent(line, event)) return fail(*wrong);
        // deliverDue() stops at the first event that is not yet due, so the list has to be in
        // order. Equal frames are allowed: 10, 10, 12 loads, while 10, 9 is refused.
        if (!replay.events.empty() && event.frame < replay.events.back().frame)
            return fail("frames must not go back");
        replay.events.push_back(std::move(event));
    }
    if (number == 0) return fail("empty file");
    // Without an end line the run lasts until its last event, or to frame 0 when there are none.
    if (!ended) replay.endFrame = replay.events.empty() ? 0 : replay.events.back().frame;
    return replay;
}

// Recorded values win over the base, and the seed is replaced every time. Options a recording does
// not carry, such as folders and window size, stay as given.
Options Replay::applyTo(Options base) const {
    base.seed = seed;
    base.device = options.value("device", base.device);
    base.locale = options.value("locale", base.locale);
    base.gameCenter = options.value("gameCenter", base.gameCenter);
    base.silenceHint = options.value("silenceHint", base.silenceHint);
    return base;
}

void ReplayPlayer::deliverDue(Shell& shell) {
    // next_ only moves forward, so each event is delivered once. An event whose frame has already
    // passed is still delivered, on the next call, rather than lost.
    for (; next_ < replay_.events.size() && replay_.events[next_].frame <= shell.frames(); ++next_) {
        const ReplayEvent& event = replay_.events[next_];
        // readEvent() refuses an empty touch list, so the other branch gets two touches or more
        // from a loaded file.
        if (event.touches.size() == 1)
            shell.touch(event.phase, event.touches.front().first, event.touches.front().second);
        else
            shell.touches(event.phase, event.touches);
    }
}

// Both conditions count: with the last event at frame 80 and the end at 100, the shell still runs
// on to frame 100.
bool ReplayPlayer::finished(const Shell& shell) const {
    return next_ == replay_.events.size() && shell.frames() >= replay_.endFrame;
}

void ReplayPlayer::runToEnd(Shell& shell) {
    for (;;) {
        // Delivery comes before the check, so touches on the very last frame still reach the
        // shell, and those on frame 0 arrive before the first step.
        deliverDue(shell);
        if (finished(shell)) return;
        shell.advance(kFrameSeconds);
    }
}

// Without a replay file the options come back unchanged and the player is left alone. An empty
// result means the replay could not be loaded and the reason has been printed.
std::optional<Options> prepareReplay(const Options& given, std::optional<ReplayPlayer>& player) {
    if (given.replayFile.empty()) return given;
    std::string error;
    auto loaded = Replay::load(given.replayFile, error);
    if (!loaded) {
        Console::line(error);
        return std::nullopt;
    }
    // The options are taken before the replay is moved into the player, as a moved-from replay may
    // no longer hold them.
    Options options = loaded->applyTo(given);
    player.emplace(std::move(*loaded));
    return options;
}

}  // namespace nestovo::app
