#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace nestovo::app {

/// Everything the command line can set.
struct Options {
    bool headless = false;
    std::string script;  // --script FILE or "-" (headless)
    std::optional<std::uint64_t> seed;
    std::string dataDir;               // --data-dir
    std::string bundleDir;             // --bundle
    std::string device = "phone";      // --device phone|pad
    bool silenceHint = false;          // --silence-hint
    std::string gameCenter = "local";  // --game-center local|prompt|refused
    std::string locale;                // --locale LL
    std::string pointer;               // --pointer touch|mouse; empty: touch headless, mouse in a window
    bool fullscreen = false;           // --fullscreen
    int windowWidth = 450;             // --window WxH
    int windowHeight = 800;
    bool windowGiven = false;  // --window was on the command line (it then wins over the settings file)
    int viewportWidth = 0;     // --viewport WxH (headless); 0: the device's screen
    int viewportHeight = 0;
    std::string recordFile;      // --record FILE
    std::string replayFile;      // --replay FILE
    double monkeyMinutes = 0.0;  // --monkey MINUTES
    std::string boardUrl;        // --board URL (or the settings' "board"): the shared board
    std::string boardName;       // --board-name NAME: join the board under that name
};

}  // namespace nestovo::app
