// Hostile command lines, scripts, touches and locale names, run through the real program: each
// is refused with a clear line (and the run goes on, or ends with its status), never a crash, a
// hang, a write through a link or a silent success.
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "AutomationTestSupport.h"
#include "app/Shell.h"
#include "platform/scene/Touch.h"

namespace nestovo::app {
namespace {

namespace fs = std::filesystem;
using testing::AutomationTest;

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class HostileInputTest : public AutomationTest {
protected:
    struct Outcome {
        int exitCode = -1;
        std::string out;
        std::string err;
    };

    /// Runs the program on the build bundle with `arguments` as given (nothing added but the
    /// bundle and the data folder), standard input from /dev/null, English unless asked. A run
    /// that does not end within a minute counts as a hang (status 124).
    Outcome program(const std::string& arguments) const {
        const fs::path out = dir() / "out.txt", err = dir() / "err.txt";
        const std::string command = "LANGUAGE= LC_ALL=C.UTF-8 timeout 60 '" + testing::kProgram.string() +
                                    "' --headless --bundle '" + testing::kBuildBundle.string() + "' --data-dir '" +
                                    (dir() / "data").string() + "' " + arguments + " < /dev/null > '" + out.string() +
                                    "' 2> '" + err.string() + "'";
        Outcome result;
        const int status = std::system(command.c_str());
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = readText(out);
        result.err = readText(err);
        return result;
    }

    fs::path file(const std::string& name, const std::string& text) const {
        const fs::path path = dir() / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    Run script(const std::string& text, const std::string& arguments = "") const {
        return run(text, "--bundle '" + testing::kBuildBundle.string() + "' --seed 7 " + arguments);
    }
};

TEST_F(HostileInputTest, ASoakLengthOutOfRangeIsRefusedWithItsRange) {
    for (const char* minutes : {"1e308", "-5", "nan", "inf", "-inf", "525601", "ten", "5minutes", "0x10"}) {
        SCOPED_TRACE(minutes);
        const Outcome result = program(std::string("--monkey ") + minutes);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.err, "nestovo: --monkey: expected minutes from 0 to 525600, for example --monkey 600\n");
        EXPECT_EQ(result.out, "");
    }
}

TEST_F(HostileInputTest, AScriptThatIsAFolderIsAFailureWithALine) {
    fs::create_directories(dir() / "scripts");
    const Outcome result = program("--script '" + (dir() / "scripts").string() + "'");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "nestovo: cannot read the script " + (dir() / "scripts").string() + ": it is a folder\n");
}

// Inputs the program is named that are not what they claim, and numbers past their range: each
// is one line and status 2 at once, never a hang, a spin, a wrapped number or a silent success.
TEST_F(HostileInputTest, InputsThatCannotBeUsedStopTheRunWithOneLine) {
    const fs::path fifo = dir() / "fifo.jsonl";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path state = file("state.txt", "state\n");
    const struct {
        std::string arguments;
        std::string out;  // standard output
        std::string err;  // standard error
    } cases[] = {
        // A replay's open waited for a writer for ever.
        {"--replay '" + fifo.string() + "'", "Cannot read the replay " + fifo.string() + ": not a regular file\n", ""},
        // The header went nowhere and the run "recorded" without a word.
        {"--record /dev/full --script '" + state.string() + "'",
         "Cannot write the recording /dev/full: No space left on device\n", ""},
        // The script was read for ever in search of a newline, with no answer.
        {"--script /dev/zero", "{\"error\":\"line too long: at most 65536 bytes\"}\n",
         "nestovo: stopped reading the script /dev/zero: a line runs on past 16842752 bytes\n"},
        // Numbers that wrapped: 4294967312 was 16, -1 was 2^64 - 1.
        {"--viewport 4294967312x100", "",
         "nestovo: --viewport: expected WxH from 16x16 to 16384x16384, for example 1920x1080\n"},
        {"--seed -1", "",
         "nestovo: --seed: expected a whole number from 0 to 18446744073709551615, for example --seed 42\n"},
        {"--monkey ''", "", "nestovo: --monkey: expected minutes from 0 to 525600, for example --monkey 600\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome result = program(c.arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
    }
    EXPECT_FALSE(fs::exists(dir() / "data" / "nestovo20.json")) << "nothing was played";
}

TEST_F(HostileInputTest, AnOverLongLineIsRefusedAndTheScriptGoesOn) {
    const std::string longLine = "tap " + std::string(200000, 'x');
    const Run result = script("state\n" + longLine + "\nstate\n" + std::string(65536, '#') + "\nquit\n");
    const auto answers = result.answers();
    ASSERT_EQ(answers.size(), 4u) << result.out.substr(0, 300);
    EXPECT_TRUE(answers[0].contains("scene"));
    EXPECT_EQ(answers[1], (nlohmann::ordered_json{{"error", "line too long: at most 65536 bytes"}}));
    EXPECT_TRUE(answers[2].contains("scene"));
    EXPECT_EQ(answers[3]["quit"], true) << "a comment of exactly the limit is a line like any other";
}

TEST_F(HostileInputTest, TouchesOutsideTheSceneRangeAreRefused) {
    const struct {
        const char* line;
        const char* answer;  // the key of the answer
    } cases[] = {
        {"touch began 1e308 0", "error"},
        {"touch began 0 -1e308", "error"},
        {"touch began 100000.5 0", "error"},
        {"touch began inf 0", "error"},
        {"touch moved nan 0", "error"},
        {"touch began 100000 -100000", "touch"},  // the very edge is still a touch
        {"drag 1 0", "error"},                    // it would leave the range
        {"drag -1e308 0", "error"},
        {"drag -200000 200000", "dragged"},  // to the other corner: the far edge is in range
        {"touch ended 5 5", "touch"},
    };
    std::string text;
    for (const auto& c : cases) text += std::string(c.line) + "\n";
    const Run result = script(text);
    EXPECT_EQ(result.exitCode, 0);
    const auto answers = result.answers();
    ASSERT_EQ(answers.size(), std::size(cases)) << result.out;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        SCOPED_TRACE(cases[i].line);
        EXPECT_TRUE(answers[i].contains(cases[i].answer)) << answers[i].dump();
    }
    EXPECT_EQ(answers[0]["error"], "touch: expected began|moved|ended X Y, X and Y from -100000 to 100000");
    EXPECT_EQ(answers[6]["error"], "drag: the touch would leave the range -100000 to 100000");
}

TEST_F(HostileInputTest, EveryTouchReachesTheGameWithinRange) {
    Shell shell(fixtureOptions(), writer());
    ASSERT_TRUE(shell.start());
    std::vector<Point> seen;
    shell.setTouchObserver([&](scene::TouchPhase, const std::vector<std::pair<int, Point>>& touches) {
        for (const auto& touch : touches) seen.push_back(touch.second);
    });
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const struct {
        Point given;
        Point arrives;
    } cases[] = {
        {{1e308, -1e308}, {100000, -100000}},   {{inf, -inf}, {100000, -100000}}, {{nan, 12.5}, {0, 12.5}},
        {{-100000, 100000}, {-100000, 100000}}, {{3.25, -4.5}, {3.25, -4.5}},
    };
    for (const auto& c : cases)
        shell.touch(scene::TouchPhase::Began, 1, c.given), shell.touch(scene::TouchPhase::Ended, 1, c.given);
    shell.touches(scene::TouchPhase::Began, {{3, {1e300, nan}}, {4, {-5, 5}}});
    ASSERT_EQ(seen.size(), 2 * std::size(cases) + 2);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(seen[2 * i], cases[i].arrives) << i;
        EXPECT_EQ(seen[2 * i + 1], cases[i].arrives) << i;
    }
    EXPECT_EQ(seen[10], (Point{100000, 0}));
    EXPECT_EQ(seen[11], (Point{-5, 5}));
}

TEST_F(HostileInputTest, ASnapNeverWritesThroughALink) {
    const fs::path precious = file("precious.txt", "the player's own file");
    fs::create_symlink(precious, dir() / "link.png");
    const Run result = script("snap " + (dir() / "link.png").string() + "\nsnap " + (dir() / "shot.png").string() +
                              "\nsnap " + (dir() / "shot.png").string() + "\n");
    const auto answers = result.answers();
    ASSERT_EQ(answers.size(), 3u) << result.out;
    EXPECT_EQ(answers[0]["error"], "snap: could not write " + (dir() / "link.png").string());
    EXPECT_TRUE(
        result.printed("Snapshot could not be written: " + (dir() / "link.png").string() + " (it is a symbolic link)"))
        << result.out;
    EXPECT_EQ(readText(precious), "the player's own file");
    EXPECT_TRUE(answers[1].contains("snap"));
    EXPECT_TRUE(answers[2].contains("snap")) << "an existing picture is replaced";
    for (const auto& entry : fs::directory_iterator(dir()))
        EXPECT_EQ(entry.path().filename().string().find("shot.png."), std::string::npos) << "a temporary file was left";
}

// A German catalogue outside the bundle, and locale names that would reach it or worse.
TEST_F(HostileInputTest, OnlyLocaleNamesOfTheUsualShapeReachTheTranslations) {
    const fs::path outside = dir() / "outside" / "LC_MESSAGES";
    fs::create_directories(outside);
    fs::copy_file(testing::kBuildBundle / "locale" / "de" / "LC_MESSAGES" / "nestovo.mo", outside / "nestovo.mo");
    std::string upward;
    for (int i = 0; i < 40; ++i) upward += "../";
    const std::string escape = "zz:" + upward + (dir() / "outside").string().substr(1);
    const std::string header =
        R"({"format":"nestovo-replay","version":1,"seed":5,"device":"phone","options":{"locale":")";
    const struct {
        std::string what;
        std::string arguments;
        const char* label;
        bool refused;
    } cases[] = {
        {"an escape", "--locale '" + escape + "'", "Catch the eggs.", true},
        {"a path", "--locale '" + upward + (dir() / "outside").string().substr(1) + "'", "Catch the eggs.", true},
        {"an escape in a replay", "--replay '" + file("r.jsonl", header + escape + "\"}}\n").string() + "'",
         "Catch the eggs.", true},
        {"a slash", "--locale de/../de", "Catch the eggs.", true},
        {"a long name", "--locale " + std::string(5000, 'd'), "Catch the eggs.", true},
        {"German", "--locale de", "Fang die Eier.", false},
        {"German with its codeset", "--locale de_DE.UTF-8", "Fang die Eier.", false},
        {"a list", "--locale fr:de", "Attrape les œufs.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir() / "data");
        const fs::path commands = file("s.txt", "tap Start\nwait 5\nnode PerchMaximum\n");
        const Outcome result = program(c.arguments + " --seed 3 --script '" + commands.string() + "'");
        EXPECT_EQ(result.exitCode, 0) << result.err;
        std::istringstream lines(result.out);
        std::vector<std::string> refusals;
        nlohmann::ordered_json label;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("Unknown locale name", 0) == 0) refusals.push_back(line);
            if (line.rfind("{\"node\"", 0) == 0) label = nlohmann::ordered_json::parse(line);
        }
        EXPECT_EQ(label.value("text", ""), c.label) << result.out;
        ASSERT_EQ(refusals.size(), c.refused ? 1u : 0u) << result.out;
        if (c.refused) {
            EXPECT_EQ(refusals[0].rfind("Unknown locale name, using the default language: ", 0), 0u);
            EXPECT_LT(refusals[0].size(), 120u) << "the name is shown shortened";
        }
    }
}

// The monkey now and then touches the scene's edges, the farthest a touch may lie and far beyond:
// its recording holds touches at the limit, and plays back.
TEST_F(HostileInputTest, TheMonkeyTouchesTheEdgesAndItsRecordingPlaysBack) {
    const fs::path recording = dir() / "soak.jsonl";
    const Outcome soak = program("--seed 11 --monkey 4 --record '" + recording.string() + "'");
    ASSERT_EQ(soak.exitCode, 0) << soak.err;
    std::ifstream in(recording);
    int atTheLimit = 0;
    for (std::string line; std::getline(in, line);) {
        const auto json = nlohmann::ordered_json::parse(line);
        if (!json.contains("touches")) continue;
        for (const auto& touch : json["touches"])
            for (int axis : {1, 2}) atTheLimit += std::fabs(touch[axis].get<double>()) == scene::kTouchCoordinateLimit;
    }
    EXPECT_GT(atTheLimit, 0);
    fs::remove_all(dir() / "data");
    const Outcome replayed = program("--replay '" + recording.string() + "'");
    EXPECT_EQ(replayed.exitCode, 0) << replayed.out;
}

}  // namespace
}  // namespace nestovo::app
