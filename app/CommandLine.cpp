#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "app/FiniteNumber.h"
#include "app/automation/Monkey.h"

namespace nestovo::app {

namespace {

// One line saying what the option takes; the run then stops.
int refuse(std::ostream& complaints, const char* option, const std::string& expected) {
    complaints << "nestovo: " << option << ": expected " << expected << std::endl;
    // Handed back so that a caller can complain and stop in one return statement.
    return kExitBadInput;
}

// `text` as a whole decimal number of type T within [least, most], the whole of it: no blanks,
// no sign but a leading minus, no exponent, no hex, nothing that overflows the type.
template <typename T>
std::optional<T> wholeNumber(std::string_view text, T least, T most) {
    T value{};
    const char* end = text.data() + text.size();
    // from_chars skips no blanks and takes a minus only for signed types, so "-1" read as an
    // unsigned seed fails here instead of wrapping round.
    const auto [stop, failure] = std::from_chars(text.data(), end, value);
    // Stopping short of the end means trailing characters: "80px" parses as 80 but leaves "px"
    // unread and is refused. On failure the value is still zero, which could pass the range test,
    // so the error has to be tested as well.
    if (text.empty() || failure != std::errc() || stop != end || value < least || value > most) return std::nullopt;
    return value;
}

// The soak's length: a plain number of minutes within the monkey's range. Not a number, infinity
// and 1e308 minutes would never end; a negative one is no soak at all.
std::optional<double> monkeyMinutes(const std::string& text) {
    const std::optional<double> minutes = finiteNumber(text);
    // Emptiness is tested first because the range tests read the value. Both ends of the range are
    // accepted, so 0 is valid.
    if (!minutes || *minutes < 0.0 || *minutes > Monkey::kLongestMinutes) return std::nullopt;
    return minutes;
}

constexpr int kLargestSide = 16384;

// "WxH" with both sides from `least` to 16384.
std::optional<std::pair<int, int>> parseSize(std::string_view text, int least) {
    const auto cross = text.find('x');
    if (cross == std::string_view::npos) return std::nullopt;
    // The split is at the first "x", so "450x800x2" leaves "800x2" for the height, which is
    // refused as not wholly a number. A missing side, as in "x800", is an empty text and fails
    // too.
    const auto w = wholeNumber(text.substr(0, cross), least, kLargestSide);
    const auto h = wholeNumber(text.substr(cross + 1), least, kLargestSide);
    if (!w || !h) return std::nullopt;
    return std::make_pair(*w, *h);
}

// Builds the expected-value text from the same limits the parser is given: 64 and "450x800" yield
// "WxH from 64x64 to 16384x16384, for example 450x800".
std::string sizeRange(int least, const char* example) {
    const std::string largest = std::to_string(kLargestSide);
    return "WxH from " + std::to_string(least) + "x" + std::to_string(least) + " to " + largest + "x" + largest +
           ", for example " + example;
}

}  // namespace

std::string versionText() { return std::string("nestovo ") + NESTOVO_VERSION; }

int parseCommandLine(int argc, char** argv, Options& out, std::ostream& shown, std::ostream& complaints) {
    CLI::App cli{"Nestovo: tend a turning tower of perches, catch the eggs, fill the journal."};
    cli.set_version_flag("--version", versionText());

    // Values that need checking are taken as text and checked below: CLI11 would wrap a negative
    // seed, read 1e23 as one, and take an empty value as none given.
    cli.add_flag("--headless", out.headless, "Run without a window or audio device, in virtual time, reading commands");
    auto* script = cli.add_option("--script", out.script, "Headless command script (FILE, or - for standard input)");
    std::string seed;
    auto* seedOption = cli.add_option("--seed", seed, "Seed of the game's random source (0 to 18446744073709551615)");
    auto* dataDir = cli.add_option("--data-dir", out.dataDir, "Documents directory for the save file");
    auto* bundle = cli.add_option("--bundle", out.bundleDir, "Resource bundle directory");
    cli.add_option("--device", out.device, "Device idiom")->check(CLI::IsMember({"phone", "pad"}));
    cli.add_flag("--silence-hint", out.silenceHint, "Start as if other audio asked the game to be silent");
    cli.add_option("--game-center", out.gameCenter, "Game services sign-in")
        ->check(CLI::IsMember({"local", "prompt", "refused"}));
    cli.add_option("--pointer", out.pointer, "What the prompts say: touch (tap) or mouse (click)")
        ->check(CLI::IsMember({"touch", "mouse"}));
    cli.add_option("--locale", out.locale, "Language of the player-facing texts (e.g. de)");
    cli.add_flag("--fullscreen", out.fullscreen, "Start in fullscreen");
    std::string window;
    auto* windowOption = cli.add_option("--window", window, "Window size WxH, e.g. 450x800");
    std::string viewport;
    auto* viewportOption =
        cli.add_option("--viewport", viewport, "Headless viewport size WxH in pixels (default: the device's screen)");
    auto* record = cli.add_option("--record", out.recordFile, "Record the seed and every input to FILE");
    auto* replay = cli.add_option("--replay", out.replayFile, "Play back a recording");
    cli.add_option("--board", out.boardUrl,
                   "Submit verified scores to the shared board at URL (e.g. http://127.0.0.1:8787)");
    cli.add_option("--board-name", out.boardName, "Join the shared board under NAME (3 to 20 letters, digits, . _ -)");
    std::string monkey;
    auto* monkeyOption = cli.add_option("--monkey", monkey,
                                        "Play with random touches for MINUTES of virtual time (0 to " +
                                            std::to_string(static_cast<long>(Monkey::kLongestMinutes)) + ")");

    cli.footer(
        "In the window, with the mouse or a finger:\n"
        "  drag sideways      turn the tower\n"
        "  drag up or down    zoom\n"
        "  click or touch     catch an egg; before play, touch the start label\n"
        "Keys in the window:\n"
        "  Left, Right        turn the tower\n"
        "  Up, Down           zoom\n"
        "  Tab                choose an egg or decoy in the air (a yellow ring shows which)\n"
        "  Space, Enter       catch the chosen one; before play, start it\n"
        "  Esc or P           pause and resume (the game also pauses when its window loses focus)\n"
        "  M                  sound on or off\n"
        "  F11, Alt+Enter     fullscreen\n"
        "  F3                 frame rate and node count\n"
        "Window size, position, fullscreen and mute are kept in $XDG_CONFIG_HOME/nestovo/settings.json.");

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = cli.exit(e, shown, complaints);
        return code == 0 ? 0 : kExitBadInput;
    }
    // An empty name given on purpose is a mistake, not "the default": an empty --data-dir would
    // play on the player's own save.
    const struct {
        const char* name;
        const CLI::Option* option;
        const std::string& value;
        const char* expected;
    } paths[] = {
        {"--script", script, out.script, "a file, or - for standard input"},
        {"--data-dir", dataDir, out.dataDir, "a folder"},
        {"--bundle", bundle, out.bundleDir, "a folder"},
        {"--record", record, out.recordFile, "a file"},
        {"--replay", replay, out.replayFile, "a file"},
    };
    for (const auto& path : paths)
        if (path.option->count() > 0 && path.value.empty())
            return refuse(complaints, path.name, std::string(path.expected) + ", not an empty name");
    if (seedOption->count() > 0) {
        const auto number = wholeNumber<std::uint64_t>(seed, 0, std::numeric_limits<std::uint64_t>::max());
        if (!number)
            return refuse(complaints, "--seed",
                          "a whole number from 0 to " + std::to_string(std::numeric_limits<std::uint64_t>::max()) +
                              ", for example --seed 42");
        out.seed = *number;
    }
    if (windowOption->count() > 0) {
        const auto size = parseSize(window, 64);
        if (!size) return refuse(complaints, "--window", sizeRange(64, "450x800"));
        out.windowWidth = size->first;
        out.windowHeight = size->second;
        out.windowGiven = true;
    }
    if (viewportOption->count() > 0) {
        const auto size = parseSize(viewport, 16);
        if (!size) return refuse(complaints, "--viewport", sizeRange(16, "1920x1080"));
        out.viewportWidth = size->first;
        out.viewportHeight = size->second;
    }
    if (monkeyOption->count() > 0) {
        const auto minutes = monkeyMinutes(monkey);
        if (!minutes)
            return refuse(complaints, "--monkey",
                          "minutes from 0 to " + std::to_string(static_cast<long>(Monkey::kLongestMinutes)) +
                              ", for example --monkey 600");
        out.monkeyMinutes = *minutes;
    }
    return -1;
}

}  // namespace nestovo::app
