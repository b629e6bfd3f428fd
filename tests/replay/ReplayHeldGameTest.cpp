// A recording that ends with the game held (the dashboard open, or paused) names an end frame the
// game's frame count, standing still while held, never reaches: the replay ends anyway, at once,
// in the state the recording left.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/shared/TextFile.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const fs::path kProgram = fs::path(NESTOVO_BINARY_DIR) / "nestovo";
const fs::path kBundle = NESTOVO_BUILD_BUNDLE_DIR;

using nestovo::testkit::readText;

// Runs the game headless on `data`; its exit status, or -1 when it had to be stopped after 60 s.
int runGame(const std::string& arguments, const fs::path& data, const fs::path& out) {
    fs::create_directories(data);
    const std::string command = "timeout 60 '" + kProgram.string() + "' --headless --bundle '" + kBundle.string() +
                                "' --data-dir '" + data.string() + "' " + arguments + " < /dev/null > '" +
                                out.string() + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) != 124 ? WEXITSTATUS(status) : -1;
}

TEST(ReplayHeldGame, AReplayEndsWhenItsEventsAreUsedUpAndTheGameIsHeld) {
    const fs::path dir = fs::temp_directory_path() / ("nestovo-replay-held-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const struct {
        const char* what;
        const char* script;
    } cases[] = {
        {"dashboard open", "wait 1\ntap NotNow\nwait 1\ntap AccessPoint\nwait 3\nstate\nquit\n"},
        {"dashboard open in play",
         "tap NotNow\ntap Start\nwait 5\nautoplay on\nwait 10\nautoplay off\ntap AccessPoint\nwait 3\nstate\nquit\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path recording = dir / "held.jsonl", script = dir / "script.txt";
        std::ofstream(script) << c.script;
        fs::remove_all(dir / "record");
        ASSERT_EQ(runGame("--seed 4 --record '" + recording.string() + "' --script '" + script.string() + "'",
                          dir / "record", dir / "record.out"),
                  0);
        std::string recorded;
        for (std::istringstream in(readText(dir / "record.out")); std::getline(in, recorded);)
            if (recorded.starts_with("{\"scene\"")) break;
        ASSERT_TRUE(recorded.starts_with("{\"scene\"")) << readText(dir / "record.out");

        // The end moved on by days: held, the count never gets there.
        std::string text = readText(recording);
        text = text.substr(0, text.rfind("{\"end\""));
        std::ofstream(recording) << text << "{\"end\": true, \"frame\": 100000000}\n";

        std::ofstream(script) << "state\n";
        fs::remove_all(dir / "replay");
        ASSERT_EQ(runGame("--replay '" + recording.string() + "' --script '" + script.string() + "'", dir / "replay",
                          dir / "replay.out"),
                  0)
            << "the replay did not end";
        std::string replayed;
        for (std::istringstream in(readText(dir / "replay.out")); std::getline(in, replayed);)
            if (replayed.starts_with("{\"scene\"")) break;
        EXPECT_EQ(Json::parse(replayed, nullptr, false), Json::parse(recorded, nullptr, false));
    }
    fs::remove_all(dir);
}

}  // namespace
