#include "app/automation/Replay.h"

#include <cmath>
#include <iterator>
#include <string_view>

#include "app/JsonIntegers.h"
#include "app/automation/BoundedLines.h"
#include "app/automation/RegularFileStream.h"

namespace nestovo::app {

namespace {

using Json = nlohmann::ordered_json;

// Beyond this a recording is not something a run could have made (over 200 days of frames).
constexpr std::uint64_t kLongestRecording = 60ull * 60 * 60 * 24 * 200;

// The settings every recording has named since recordings kept settings. A setting added since
// may be missing from a recording made before it: this list never grows.
constexpr std::string_view kAlwaysRecorded[] = {"effectsVolume", "textSize", "reducedMotion", "relaxed"};

// Reads one settings object of a recording: every one names the same settings as its first, so
// that a line cannot leave out what the recording otherwise keeps.
std::optional<std::string> readSettingsLine(const Json& json, std::optional<NamedSettings>& named,
                                            services::PlayerSettings& settings) {
    NamedSettings these;
    if (auto wrong = readRecordedSettings(json, settings, &these)) return wrong;
    if (named && *named != these) return "expected the same settings as the recording's first";
    named = these;
    return std::nullopt;
}

bool isFrame(const Json& value) {
    return value.is_number_unsigned() && value.get<std::uint64_t>() <= kLongestRecording;
}

// The reader checks the range itself (scene::isTouchLocation's rule) so that it needs nothing of
// the scene graph: its fuzz target builds from this file alone.
bool withinTouchRange(double coordinate) { return std::fabs(coordinate) <= scene::kTouchCoordinateLimit; }

bool isText(const Json& object, const char* key, const char* text) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() && found->get_ref<const std::string&>() == text;
}

// Reads the header line into `replay`; returns what is wrong with it, or nothing. Every field is
// type-checked before it is read: a header is hostile input like any other line.
std::optional<std::string> readHeader(const Json& line, Replay& replay, std::optional<NamedSettings>& named) {
    if (!isText(line, "format", kReplayFormat)) return "not a nestovo recording";
    const auto version = line.find("version");
    if (version == line.end() || !version->is_number_integer() || *version != kReplayVersion)
        return "unsupported version (this program plays version " + std::to_string(kReplayVersion) + ")";
    const auto seed = line.find("seed");
    if (seed == line.end() || !seed->is_number_unsigned()) return "expected a seed";
    replay.seed = seed->get<std::uint64_t>();
    const auto options = line.find("options");
    replay.options = options != line.end() && options->is_object() ? *options : Json::object();
    if (const auto device = line.find("device"); device != line.end()) replay.options["device"] = *device;
    for (const char* key : {"device", "locale", "gameCenter"})
        if (replay.options.contains(key) && !replay.options[key].is_string())
            return std::string("expected text for ") + key;
    if (replay.options.contains("device") && !isText(replay.options, "device", "phone") &&
        !isText(replay.options, "device", "pad"))
        return "expected the device phone or pad";
    if (replay.options.contains("gameCenter") && !isText(replay.options, "gameCenter", "local") &&
        !isText(replay.options, "gameCenter", "prompt") && !isText(replay.options, "gameCenter", "refused"))
        return "expected the game-center mode local, prompt or refused";
    if (replay.options.contains("silenceHint") && !replay.options["silenceHint"].is_boolean())
        return "expected true or false for silenceHint";
    if (const auto settings = line.find("settings"); settings != line.end()) {
        services::PlayerSettings read;
        if (auto wrong = readSettingsLine(*settings, named, read)) return wrong;
        replay.settings = read;
    }
    return std::nullopt;
}

// Reads one event line (a touch event or a change of settings); returns what is wrong with it,
// or nothing.
std::optional<std::string> readEvent(const Json& line, ReplayEvent& event, std::optional<NamedSettings>& named) {
    if (!line.contains("frame") || !isFrame(line["frame"])) return "expected a frame number";
    event.frame = line["frame"].get<std::uint64_t>();
    if (const auto settings = line.find("settings"); settings != line.end()) {
        services::PlayerSettings read;
        if (auto wrong = readSettingsLine(*settings, named, read)) return wrong;
        event.settings = read;
        return std::nullopt;
    }
    const auto phase = line.contains("phase") && line["phase"].is_string()
                           ? touchPhaseFromName(line["phase"].get<std::string>())
                           : std::nullopt;
    if (!phase) return "expected a phase: began, moved, ended or cancelled";
    event.phase = *phase;
    if (!line.contains("touches") || !line["touches"].is_array() || line["touches"].empty())
        return "expected touches as [[id, x, y], ...]";
    if (line["touches"].size() > Replay::kMostTouchesPerEvent)
        return "more than " + std::to_string(Replay::kMostTouchesPerEvent) + " touches in one event";
    for (const auto& touch : line["touches"]) {
        if (!touch.is_array() || touch.size() != 3 || !touch[0].is_number_integer() || !touch[1].is_number() ||
            !touch[2].is_number())
            return "expected touches as [[id, x, y], ...]";
        const double x = touch[1].get<double>(), y = touch[2].get<double>();
        if (!withinTouchRange(x) || !withinTouchRange(y) || !isWholeWithin(touch[0], -1000000, 1000000))
            return "a touch is out of range";
        event.touches.emplace_back(static_cast<int>(touch[0].get<long long>()), Point{x, y});
    }
    return std::nullopt;
}

bool isLowerHex(const Json& value, std::size_t length) {
    if (!value.is_string()) return false;
    const auto& text = value.get_ref<const std::string&>();
    if (text.size() != length) return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool isNote(const Json& line) { return line.contains("save") || line.contains("saved") || line.contains("score"); }

// Reads a line the run wrote about itself: where it asked for a save, which save reached the
// disk, a score it reported. Checked like any other line, never replayed (a replay makes its
// own). Sets `frame` for those that carry one. Returns what is wrong with it, or nothing.
std::optional<std::string> readNote(const Json& line, std::optional<std::uint64_t>& frame) {
    if (const auto saved = line.find("saved"); saved != line.end()) {
        if (!saved->is_number_unsigned()) return "expected the number of the save that reached the disk";
        const auto hash = line.find("sha256");
        if (hash == line.end() || !isLowerHex(*hash, 64)) return "expected the saved file's sha256 (64 hex digits)";
        return std::nullopt;
    }
    if (!line.contains("frame") || !isFrame(line["frame"])) return "expected a frame number";
    frame = line["frame"].get<std::uint64_t>();
    if (const auto save = line.find("save"); save != line.end())
        return save->is_number_unsigned() ? std::nullopt : std::optional<std::string>("expected the save's number");
    return line["score"].is_number_integer() ? std::nullopt : std::optional<std::string>("expected a whole score");
}

}  // namespace

const char* touchPhaseName(scene::TouchPhase phase) {
    switch (phase) {
        case scene::TouchPhase::Began: return "began";
        case scene::TouchPhase::Moved: return "moved";
        case scene::TouchPhase::Ended: return "ended";
        case scene::TouchPhase::Cancelled: return "cancelled";
    }
    return "cancelled";
}

std::optional<scene::TouchPhase> touchPhaseFromName(const std::string& name) {
    for (const auto phase :
         {scene::TouchPhase::Began, scene::TouchPhase::Moved, scene::TouchPhase::Ended, scene::TouchPhase::Cancelled})
        if (name == touchPhaseName(phase)) return phase;
    return std::nullopt;
}

nlohmann::ordered_json recordedSettings(const services::PlayerSettings& settings) {
    Json json = Json::object();
    for (const services::SettingRow& row : services::kSettingRows)
        json[std::string(row.name)] = settings.valueOf(row.name);
    return json;
}

std::optional<std::string> readRecordedSettings(const nlohmann::ordered_json& json, services::PlayerSettings& settings,
                                                NamedSettings* named) {
    if (!json.is_object()) return "expected settings as {\"effectsVolume\": \"100\", \"textSize\": \"normal\", ...}";
    services::PlayerSettings read;  // what a recording made before a setting existed leaves out
    NamedSettings seen;
    for (const auto& [name, written] : json.items()) {
        const services::SettingRow* row = services::settingRow(name);
        // The name is cut short: a line may be 64 KiB long, an error line should not be.
        if (!row) return "unknown setting " + name.substr(0, 40);
        if (!written.is_string()) return "expected text for the setting " + name;
        if (auto refused = read.set(name, written.get_ref<const std::string&>())) return refused;
        seen.set(static_cast<std::size_t>(row - std::begin(services::kSettingRows)));
    }
    // Each change says them all, so that a reader needs no line before it to know them.
    for (const std::string_view always : kAlwaysRecorded)
        if (!seen.test(static_cast<std::size_t>(services::settingRow(always) - std::begin(services::kSettingRows))))
            return "expected all the settings: " + services::settingNames();
    settings = read;
    if (named) *named = seen;
    return std::nullopt;
}

nlohmann::ordered_json recordedOptions(const Options& options) {
    return {{"locale", options.locale}, {"gameCenter", options.gameCenter}, {"silenceHint", options.silenceHint}};
}

std::optional<Replay> Replay::load(const std::string& file, std::string& error) {
    // A recording is a file: a FIFO would hold the run before it starts, a device such as
    // /dev/zero would be read for ever, and a folder reads as nothing at all.
    std::string problem;
    const auto in = openRegularFile(file, problem);
    if (!in) {
        error = "Cannot read the replay " + file + (problem.empty() ? "" : ": " + problem);
        return std::nullopt;
    }
    return read(*in, file, error);
}

std::optional<Replay> Replay::read(std::istream& in, const std::string& name, std::string& error) {
    Replay replay;
    bool ended = false;
    std::uint64_t lastFrame = 0;  // of the lines so far that have one
    std::size_t number = 0;
    std::size_t touchCount = 0;
    std::optional<NamedSettings> named;  // the settings the recording's first settings name
    auto fail = [&](const std::string& what) {
        error = "Cannot replay " + name + ", line " + std::to_string(number) + ": " + what;
        return std::nullopt;
    };
    std::string text;
    // An over-long line fails the recording at once: nothing past it is worth reading.
    for (LineRead read; (read = readBoundedLine(in, text, kLongestLine, 0)) != LineRead::End;) {
        ++number;
        if (read != LineRead::Line) return fail("longer than " + std::to_string(kLongestLine) + " bytes");
        if (text.empty() && number > 1) continue;
        const Json line = Json::parse(text, nullptr, false);
        if (line.is_discarded() || !line.is_object()) return fail("not a JSON object");
        if (number == 1) {
            if (const auto wrong = readHeader(line, replay, named)) return fail(*wrong);
            continue;
        }
        if (ended) return fail("nothing may follow the end line");
        if (line.contains("end")) {
            if (!line.contains("frame") || !isFrame(line["frame"])) return fail("expected a frame number");
            replay.endFrame = line["frame"].get<std::uint64_t>();
            if (replay.endFrame < lastFrame) return fail("the run ends before its last event");
            ended = true;
            continue;
        }
        if (isNote(line)) {
            std::optional<std::uint64_t> frame;
            if (const auto wrong = readNote(line, frame)) return fail(*wrong);
            if (frame && *frame < lastFrame) return fail("frames must not go back");
            if (frame) lastFrame = *frame;
            continue;
        }
        if (replay.events.size() == kMostEvents) return fail("more than " + std::to_string(kMostEvents) + " events");
        ReplayEvent event;
        if (const auto wrong = readEvent(line, event, named)) return fail(*wrong);
        if (event.frame < lastFrame) return fail("frames must not go back");
        lastFrame = event.frame;
        touchCount += event.touches.size();
        if (touchCount > kMostTouches) return fail("more than " + std::to_string(kMostTouches) + " touches");
        replay.events.push_back(std::move(event));
    }
    if (number == 0) return fail("empty file");
    if (!ended) replay.endFrame = lastFrame;
    return replay;
}

Options Replay::applyTo(Options base) const {
    base.seed = seed;
    base.device = options.value("device", base.device);
    base.locale = options.value("locale", base.locale);
    base.gameCenter = options.value("gameCenter", base.gameCenter);
    base.silenceHint = options.value("silenceHint", base.silenceHint);
    return base;
}

}  // namespace nestovo::app
