#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <optional>
#include <utility>

#include "app/FiniteNumber.h"
#include "app/automation/Monkey.h"

namespace nestovo::app {

namespace {

// The soak's length: a plain number of minutes within the monkey's range. Not a number, infinity
// and 1e308 minutes would never end; a negative one is no soak at all.
std::optional<double> monkeyMinutes(const std::string& text) {
    const std::optional<double> minutes = finiteNumber(text);
    if (!minutes || *minutes < 0.0 || *minutes > Monkey::kLongestMinutes) return std::nullopt;
    return minutes;
}

// "WxH" with both sides from `least` to 16384.
std::optional<std::pair<int, int>> parseSize(const std::string& text, int least) {
    int w = 0, h = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < least || h < least || w > 16384 || h > 16384)
        return std::nullopt;
    return std::make_pair(w, h);
}

}  // namespace

std::string versionText() { return std::string("nestovo ") + NESTOVO_VERSION; }

int parseCommandLine(int argc, char** argv, Options& out) {
    CLI::App cli{"Nestovo: tend a turning tower of perches, catch the eggs, fill the journal."};
    cli.set_version_flag("--version", versionText());

    cli.add_flag("--headless", out.headless, "Run without a window or audio device, in virtual time, reading commands");
    cli.add_option("--script", out.script, "Headless command script (FILE, or - for standard input)");
    cli.add_option("--seed", out.seed, "Seed of the game's random source");
    cli.add_option("--data-dir", out.dataDir, "Documents directory for the save file");
    cli.add_option("--bundle", out.bundleDir, "Resource bundle directory");
    cli.add_option("--device", out.device, "Device idiom")->check(CLI::IsMember({"phone", "pad"}));
    cli.add_flag("--silence-hint", out.silenceHint, "Start as if other audio asked the game to be silent");
    cli.add_option("--game-center", out.gameCenter, "Game services sign-in")
        ->check(CLI::IsMember({"local", "prompt", "refused"}));
    cli.add_option("--pointer", out.pointer, "What the prompts say: touch (tap) or mouse (click)")
        ->check(CLI::IsMember({"touch", "mouse"}));
    cli.add_option("--locale", out.locale, "Language of the player-facing texts (e.g. de)");
    cli.add_flag("--fullscreen", out.fullscreen, "Start in fullscreen");
    std::string window;
    cli.add_option("--window", window, "Window size WxH, e.g. 450x800");
    std::string viewport;
    cli.add_option("--viewport", viewport, "Headless viewport size WxH in pixels (default: the device's screen)");
    cli.add_option("--record", out.recordFile, "Record the seed and every input to FILE");
    cli.add_option("--replay", out.replayFile, "Play back a recording");
    std::string monkey;
    cli.add_option("--monkey", monkey, "Play with random touches for MINUTES of virtual time (0 to " +
                                           std::to_string(static_cast<long>(Monkey::kLongestMinutes)) + ")");

    cli.footer(
        "Keys in the window:\n"
        "  drag sideways      turn the tower\n"
        "  drag up or down    zoom\n"
        "  Esc or P           pause and resume (the game also pauses when its window loses focus)\n"
        "  M                  sound on or off\n"
        "  F11, Alt+Enter     fullscreen\n"
        "  F3                 frame rate and node count\n"
        "Window size, position, fullscreen and mute are kept in $XDG_CONFIG_HOME/nestovo/settings.json.");

    try {
        cli.parse(argc, argv);
        if (!window.empty()) {
            const auto size = parseSize(window, 64);
            if (!size) throw CLI::ValidationError("--window", "expected WxH, for example 450x800");
            out.windowWidth = size->first;
            out.windowHeight = size->second;
            out.windowGiven = true;
        }
        if (!viewport.empty()) {
            const auto size = parseSize(viewport, 16);
            if (!size) throw CLI::ValidationError("--viewport", "expected WxH from 16x16 to 16384x16384, for example 1920x1080");
            out.viewportWidth = size->first;
            out.viewportHeight = size->second;
        }
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    if (!monkey.empty()) {
        const auto minutes = monkeyMinutes(monkey);
        if (!minutes) {
            std::fprintf(stderr, "nestovo: --monkey: expected minutes from 0 to %ld, for example --monkey 600\n",
                         static_cast<long>(Monkey::kLongestMinutes));
            return 2;
        }
        out.monkeyMinutes = *minutes;
    }
    return -1;
}

}  // namespace nestovo::app
