#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/shared/TextFile.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Both paths rest on macros that the build has to define, and the binary must have been built
// before these tests run.
const fs::path kProgram = fs::path(NESTOVO_BINARY_DIR) / "nestovo";
const fs::path kBundle = NESTOVO_BUILD_BUNDLE_DIR;

using nestovo::testkit::readText;

// A final newline adds no empty line: "a\nb\n" gives two lines, "a\n\nb" gives three with an empty
// one in the middle, and empty text gives none.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Runs the real program in a private folder; every run gets its own data folder.
class ReplayProgramTest : public ::testing::Test {
protected:
    // What one run left behind. The helpers work from out alone and build a new vector at each
    // call, so a reference into their result needs a named copy that outlives it.
    struct Run {
        int exitCode = -1;
        std::string out;
        std::string err;
        std::vector<std::string> lines() const { return splitLines(out); }
        // A line that begins with a brace but is malformed makes Json::parse throw, which fails
        // the test. As Json is ordered_json, comparing two answers also compares the order of
        // their keys.
        std::vector<Json> answers() const {
            std::vector<Json> list;
            for (const auto& line : lines())
                if (!line.empty() && line.front() == '{') list.push_back(Json::parse(line));
            return list;
        }
        // The complement of answers(): between them the two take every line of out once. Empty
        // lines land here, so a comparison of console output notices them as well.
        std::vector<std::string> consoleLines() const {
            std::vector<std::string> list;
            for (const auto& line : lines())
                if (line.empty() || line.front() != '{') list.push_back(line);
            return list;
        }
    };

    // The folder is named after the test and cleared first, because a run aborted before TearDown
    // leaves its files behind, and a stale save would change the outcome.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("nestovo-replay-" + std::string(info->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Writing to a name already used in the same test replaces the old content, as ofstream
    // truncates; the loops below rely on this to reuse one script or recording name.
    fs::path file(const std::string& name, const std::string& text) const {
        const fs::path path = dir_ / name;
        std::ofstream(path) << text;
        return path;
    }

    /// A fresh data folder holding a copy of `startingData` (when given).
    fs::path dataFolder(const std::string& name, const fs::path& startingData = {}) const {
        // A folder that exists already keeps its contents, so a name used twice in a test hands
        // the second run what the first one left, unless the caller removes it in between.
        // startingData is only copied from, so several runs can begin from one save.
        const fs::path folder = dir_ / name;
        fs::create_directories(folder);
        if (!startingData.empty()) fs::copy(startingData, folder, fs::copy_options::recursive);
        return folder;
    }

    // Blocks until the program ends. The arguments go to the shell as they are, so callers put
    // their paths in single quotes, and no path may contain such a quote itself.
    Run run(const std::string& arguments, const fs::path& data) const {
        // Goes up once a call, so each run in the process has its own pair of output files: the
        // first writes out1.txt and err1.txt. The increment has to come before err is named, or
        // the pair would not share a number.
        static int count = 0;
        const fs::path out = dir_ / ("out" + std::to_string(++count) + ".txt");
        const fs::path err = dir_ / ("err" + std::to_string(count) + ".txt");
        // Standard input is /dev/null so that a read from it ends at once instead of waiting on a
        // terminal.
        const std::string command = "'" + kProgram.string() + "' --headless --bundle '" + kBundle.string() +
                                    "' --data-dir '" + data.string() + "' " + arguments + " < /dev/null > '" +
                                    out.string() + "' 2> '" + err.string() + "'";
        Run result;
        const int status = std::system(command.c_str());
        // system returns a wait status, not an exit code, so the code has to be unpacked first. A
        // status that is not a normal exit becomes -1, which no test takes for success.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = readText(out);
        result.err = readText(err);
        return result;
    }

    /// A data folder with a save from a minute of autoplay on another seed.
    fs::path playedSave() const {
        const fs::path data = dataFolder("played");
        const Run prepared =
            run("--seed 3 --script '" + file("prepare.txt", "autoplay on\nwait 90\nquit\n").string() + "'", data);
        // The ASSERT macros return without a value and cannot stand in a function that returns a
        // path, so a failure here is reported and the caller still goes on.
        EXPECT_EQ(prepared.exitCode, 0) << prepared.out;
        EXPECT_TRUE(fs::exists(data / "nestovo20.json")) << "the starting save";
        return data;
    }

    // Root of all that a test writes. SetUp must have run before file, dataFolder or run is
    // called.
    fs::path dir_;
};

// The waits add up to 67.05 seconds, which at 60 frames a second is 4023 frames. The end frame and
// the idle run in the test below depend on that sum, so a changed wait has to be changed there
// too. state must stay right before quit, because the test picks its answer by position.
const char* kRecordedScript =
    "autoplay on\n"
    "wait 20\n"
    "touch began -120 100\n"
    "wait 0.05\n"
    "drag 60 0\n"
    "drag 60 0\n"
    "touch ended 0 100\n"
    "wait 4\n"
    "touch began 150 -50\n"
    "drag -90 5\n"
    "touch ended 60 -45\n"
    "tap PerchMaximum\n"
    "wait 40\n"
    "autoplay off\n"
    "wait 3\n"
    "state\n"
    "quit\n";

// Three runs start from copies of one save: the recorded one, its replay and one without input.
// The first two must agree and the third must differ, which shows that the recorded touches carry
// the result.
TEST_F(ReplayProgramTest, AReplayOfARecordedRunEndsInTheSameState) {
    const fs::path save = playedSave();
    const fs::path recording = dir_ / "run.jsonl";
    const Run recorded = run("--seed 5 --record '" + recording.string() + "' --script '" +
                                 file("record.txt", kRecordedScript).string() + "'",
                             dataFolder("record", save));
    ASSERT_EQ(recorded.exitCode, 0) << recorded.out;

    const auto lines = splitLines(readText(recording));
    // The least that can hold a header, one event and the end line.
    ASSERT_GE(lines.size(), 3u);
    const Json header = Json::parse(lines.front());
    EXPECT_EQ(header["format"], "nestovo-replay");
    EXPECT_EQ(header["version"], 1);
    EXPECT_EQ(header["seed"], 5);
    EXPECT_EQ(header["device"], "phone");
    // The closing line gives the run's length in frames. Only the waits count towards the expected
    // number, so touches, drags and taps in the script must take no frames of their own.
    const Json end = Json::parse(lines.back());
    EXPECT_EQ(end["end"], true);
    // 20 + 0.05 + 4 + 40 + 3 seconds of 1/60 s frames.
    EXPECT_EQ(end["frame"], 1200 + 3 + 240 + 2400 + 180);
    int autoplayTouches = 0;
    // Counts lines whose first touch has id 2. The bounds leave out the header and the end line.
    // Lines without touches do no harm: on a non-const Json, [] turns a missing key or index into
    // null, which is not equal to 2.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i)
        if (Json::parse(lines[i])["touches"][0][0] == 2) ++autoplayTouches;
    EXPECT_GT(autoplayTouches, 0) << "autoplay's touches are recorded too";

    const Run replayed =
        run("--replay '" + recording.string() + "' --script '" + file("state.txt", "state\n").string() + "'",
            dataFolder("replay", save));
    ASSERT_EQ(replayed.exitCode, 0) << replayed.out;
    // Kept in named vectors because state below is a reference into one of them.
    const auto recordedAnswers = recorded.answers(), replayedAnswers = replayed.answers();
    ASSERT_FALSE(recordedAnswers.empty());
    ASSERT_EQ(replayedAnswers.size(), 1u) << replayed.out;
    // quit answers too, so the last entry is its answer and the one before it belongs to state.
    const Json& state = recordedAnswers[recordedAnswers.size() - 2];
    // Has to hold before state["scene"] is read, because [] with a missing key is undefined on a
    // const Json.
    ASSERT_TRUE(state.contains("scene")) << state.dump();
    EXPECT_NE(state["scene"], "GameScene") << "autoplay started a level";
    EXPECT_EQ(replayedAnswers[0], state);
    EXPECT_EQ(replayed.consoleLines(), recorded.consoleLines()) << "the game said the same things";

    // The same seed and time without the recorded touches is a different run.
    const Run idle =
        run("--seed 5 --script '" + file("idle.txt", "wait 67.05\nstate\n").string() + "'", dataFolder("idle", save));
    // wait and state give one answer each, so the state is the second. The 67.05 seconds match the
    // recorded run's length, which leaves the input as the only difference.
    ASSERT_EQ(idle.answers().size(), 2u);
    EXPECT_NE(idle.answers()[1], state);
}

// Relaxed play and reduced motion change the game: a run that turned either on replays to the
// same state because its recording says when, and without those lines it is another run (here:
// the first egg left to fall has struck already, or not yet).
TEST_F(ReplayProgramTest, SettingsChangedDuringARunAreReplayed) {
    // Each name serves as the word in the script, as the key in the recording and as a part of
    // file names, so it must be spelled the same in all of them.
    const struct { const char* setting; } cases[] = {{"relaxed"}, {"reducedMotion"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        const fs::path recording = dir_ / (std::string(c.setting) + ".jsonl");
        // wait 1 is 60 frames, so the change has to be recorded at frame 60. The script runs 1 +
        // 20 + 17 = 38 seconds, of which the setting is on for 37.
        const std::string script = std::string("wait 1\nsetting ") + c.setting +
                                   " on\nautoplay on\nwait 20\nautoplay off\nwait 17\nstate\nquit\n";
        const Run recorded =
            run("--seed 8 --record '" + recording.string() + "' --script '" + file("record.txt", script).string() + "'",
                dataFolder(std::string("record-") + c.setting));
        ASSERT_EQ(recorded.exitCode, 0) << recorded.out;
        const auto answers = recorded.answers();
        ASSERT_GE(answers.size(), 2u);
        const Json& state = answers[answers.size() - 2];
        ASSERT_TRUE(state.contains("scene")) << state.dump();

        const auto lines = splitLines(readText(recording));
        EXPECT_EQ(Json::parse(lines.front())["settings"][c.setting], "off") << "the header: as the run began";
        std::string withoutSettings;
        int changes = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Json line = Json::parse(lines[i]);
            if (i > 0 && line.contains("settings")) {
                EXPECT_EQ(line["settings"][c.setting], "on");
                EXPECT_EQ(line["frame"], 60);
                ++changes;
                continue;
            }
            withoutSettings += lines[i] + "\n";
        }
        EXPECT_EQ(changes, 1);

        const fs::path state2 = file("state.txt", "state\n");
        const Run replayed =
            run("--replay '" + recording.string() + "' --script '" + state2.string() + "'", dataFolder("replay"));
        ASSERT_EQ(replayed.answers().size(), 1u) << replayed.out;
        EXPECT_EQ(replayed.answers()[0], state);
        EXPECT_EQ(replayed.consoleLines(), recorded.consoleLines());

        // The header says off and the change is gone, so the setting never comes on in this replay
        // and the same touches must lead to another state.
        const Run unset =
            run("--replay '" + file("unset.jsonl", withoutSettings).string() + "' --script '" + state2.string() + "'",
                dataFolder("unset"));
        ASSERT_EQ(unset.answers().size(), 1u) << unset.out;
        EXPECT_NE(unset.answers()[0], state) << "without its settings the replay is another run";

        // The header's settings hold from the first frame (as kept settings taken before the
        // recording began do): the title's first second plays alike either way.
        Json header = Json::parse(lines.front());
        header["settings"][c.setting] = "on";
        std::string fromTheStart = header.dump() + "\n";
        // Each copied line was given a newline, so the first newline ends the old header; what
        // follows it is kept and goes under the new header.
        fromTheStart += withoutSettings.substr(withoutSettings.find('\n') + 1);
        const Run started = run("--replay '" + file("started.jsonl", fromTheStart).string() + "' --script '" +
                                    file("started.txt", "settings\nstate\n").string() + "'",
                                dataFolder("started"));
        ASSERT_EQ(started.answers().size(), 2u) << started.out;
        EXPECT_EQ(started.answers()[0]["settings"][c.setting], "on");
        EXPECT_EQ(started.answers()[1], state);
        // The next setting reuses these three names, and dataFolder would keep what this pass left
        // in them. The record folders carry the setting's name and need no clearing.
        for (const char* folder : {"replay", "unset", "started"}) fs::remove_all(dir_ / folder);
    }
}

// Without --seed the header still has to name the seed in use, or a replay could not repeat the
// run. This script has no quit, so here the last answer is the one to state.
TEST_F(ReplayProgramTest, ARecordingWithoutASeedKeepsTheSeedItUsedAndAKilledRunStillReplays) {
    const fs::path recording = dir_ / "seedless.jsonl";
    const Run recorded = run("--record '" + recording.string() + "' --script '" +
                                 file("record.txt", "autoplay on\nwait 30\nstate\n").string() + "'",
                             dataFolder("record"));
    ASSERT_EQ(recorded.exitCode, 0);
    auto lines = splitLines(readText(recording));
    ASSERT_GE(lines.size(), 2u);
    // The JSON library stores a whole number without a minus sign as unsigned, so this check also
    // rules out a negative seed, a fraction and a seed written as text.
    EXPECT_TRUE(Json::parse(lines.front())["seed"].is_number_unsigned());

    // Cut the closing line, as when the process is killed: the replay plays up to the last touch.
    lines.pop_back();
    std::string cut;
    for (const auto& line : lines) cut += line + "\n";
    const fs::path killed = file("killed.jsonl", cut);
    // wait 0 lets no time pass but still gives an answer with the time in it, which tells where
    // the replay stopped.
    const Run replayed =
        run("--replay '" + killed.string() + "' --script '" + file("state.txt", "wait 0\nstate\n").string() + "'",
            dataFolder("replay"));
    ASSERT_EQ(replayed.exitCode, 0) << replayed.out;
    ASSERT_EQ(replayed.answers().size(), 2u) << replayed.out;
    // Up to its last line that has a time (a "saved" line, written as a save reaches the disk,
    // has none).
    Json last;
    // Later lines overwrite earlier ones, so last ends up as the final line that has a time.
    for (const auto& line : lines)
        if (const Json read = Json::parse(line); read.contains("time")) last = read;
    EXPECT_EQ(replayed.answers()[0]["time"], last["time"]) << "replayed up to the last recorded line";

    // With its end line in place the recording replays for its full length, not just up to the
    // last event, and so reaches the state the recorded run ended in.
    const Run whole =
        run("--replay '" + recording.string() + "' --script '" + file("state2.txt", "state\n").string() + "'",
            dataFolder("whole"));
    ASSERT_EQ(whole.answers().size(), 1u);
    EXPECT_EQ(whole.answers()[0], recorded.answers().back());
}

// Each case gives one bad recording and a piece of the message that has to name what is wrong with
// it. The refusal must come as an ordinary exit with code 2.
TEST_F(ReplayProgramTest, ABadRecordingIsOneConsoleLineAndAFailedExit) {
    const std::string header = R"({"format":"nestovo-replay","version":1,"seed":5,"device":"phone","options":{}})";
    const struct {
        const char* what;
        std::string text;
        const char* says;
    } cases[] = {
        {"empty", "", "empty file"},
        {"not JSON", "hello\n", "line 1: not a JSON object"},
        {"another format",
         R"({"format":"other","version":1,"seed":5})"
         "\n",
         "not a nestovo recording"},
        {"a later version",
         R"({"format":"nestovo-replay","version":2,"seed":5})"
         "\n",
         "unsupported version"},
        {"no seed",
         R"({"format":"nestovo-replay","version":1})"
         "\n",
         "expected a seed"},
        {"negative seed",
         R"({"format":"nestovo-replay","version":1,"seed":-4})"
         "\n",
         "expected a seed"},
        {"a bad device",
         R"({"format":"nestovo-replay","version":1,"seed":5,"device":"watch"})"
         "\n",
         "device"},
        {"a bad phase",
         header + "\n"
                  R"({"frame":3,"phase":"wiggle","touches":[[1,0,0]]})"
                  "\n",
         "line 2: expected a phase"},
        {"no touches",
         header + "\n"
                  R"({"frame":3,"phase":"began","touches":[]})"
                  "\n",
         "line 2: expected touches"},
        {"a short touch",
         header + "\n"
                  R"({"frame":3,"phase":"began","touches":[[1,0]]})"
                  "\n",
         "line 2: expected touches"},
        {"frames going back",
         header + "\n"
                  R"({"frame":9,"phase":"began","touches":[[1,0,0]]})"
                  "\n"
                  R"({"frame":3,"phase":"ended","touches":[[1,0,0]]})"
                  "\n",
         "line 3: frames must not go back"},
        {"a negative frame",
         header + "\n"
                  R"({"frame":-1,"phase":"began","touches":[[1,0,0]]})"
                  "\n",
         "expected a frame number"},
        {"an endless run",
         header + "\n"
                  R"({"end":true,"frame":1e300})"
                  "\n",
         "expected a frame number"},
        {"lines after the end",
         header + "\n"
                  R"({"end":true,"frame":5})"
                  "\n"
                  R"({"frame":6,"phase":"began","touches":[[1,0,0]]})"
                  "\n",
         "nothing may follow the end line"},
        // Fields of the wrong type are refused like any other bad line, never an abort.
        {"a numeric format",
         R"({"format":5,"version":1,"seed":5})"
         "\n",
         "line 1: not a nestovo recording"},
        {"a null format",
         R"({"format":null,"version":1,"seed":5})"
         "\n",
         "line 1: not a nestovo recording"},
        {"a format list",
         R"({"format":["nestovo-replay"],"version":1,"seed":5})"
         "\n",
         "not a nestovo recording"},
        {"a text version",
         R"({"format":"nestovo-replay","version":"1","seed":5})"
         "\n",
         "unsupported version"},
        {"a null version",
         R"({"format":"nestovo-replay","version":null,"seed":5})"
         "\n",
         "unsupported version"},
        {"a text seed",
         R"({"format":"nestovo-replay","version":1,"seed":"5"})"
         "\n",
         "expected a seed"},
        {"a numeric locale",
         R"({"format":"nestovo-replay","version":1,"seed":5,"options":{"locale":5}})"
         "\n",
         "expected text for locale"},
        {"a null device",
         R"({"format":"nestovo-replay","version":1,"seed":5,"device":null})"
         "\n",
         "expected text for device"},
        {"a numeric hint",
         R"({"format":"nestovo-replay","version":1,"seed":5,"options":{"silenceHint":1}})"
         "\n",
         "expected true or false"},
        {"a text frame",
         header + "\n"
                  R"({"frame":"3","phase":"began","touches":[[1,0,0]]})"
                  "\n",
         "expected a frame number"},
        {"a numeric phase",
         header + "\n"
                  R"({"frame":3,"phase":1,"touches":[[1,0,0]]})"
                  "\n",
         "expected a phase"},
        {"a null end frame",
         header + "\n"
                  R"({"end":true,"frame":null})"
                  "\n",
         "expected a frame number"},
        // Touches the game could not take, and inputs past the caps.
        {"a touch far away",
         header + "\n"
                  R"({"frame":3,"phase":"began","touches":[[1,1e308,0]]})"
                  "\n",
         "out of range"},
        {"a touch past the edge",
         header + "\n"
                  R"({"frame":3,"phase":"began","touches":[[1,0,-100001]]})"
                  "\n",
         "out of range"},
        {"seventeen fingers",
         header +
             "\n"
             R"({"frame":3,"phase":"began","touches":[)" +
             [] {
                 // Ids 0 to 16 make 17 touches, one more than the 16 allowed. Each is valid in
                 // itself, so only their number can be refused.
                 std::string list;
                 for (int i = 0; i < 17; ++i) list += std::string(i ? "," : "") + "[" + std::to_string(i) + ",0,0]";
                 return list;
             }() +
             "]}\n",
         "line 2: more than 16 touches in one event"},
        {"an endless line", header + "\n" + std::string(70000, ' ') + "\n", "line 2: longer than 65536 bytes"},
        // What a run writes about itself is checked too, though never replayed.
        {"a save without a number",
         header + "\n"
                  R"({"frame":3,"save":"7"})"
                  "\n",
         "line 2: expected the save's number"},
        {"a save on disk without its hash",
         header + "\n"
                  R"({"saved":7,"sha256":"abc"})"
                  "\n",
         "line 2: expected the saved file's sha256"},
        {"a score in words",
         header + "\n"
                  R"({"frame":3,"score":"ten"})"
                  "\n",
         "line 2: expected a whole score"},
        {"a score before its frame",
         header + "\n"
                  R"({"frame":9,"phase":"began","touches":[[1,0,0]]})"
                  "\n"
                  R"({"frame":3,"score":10})"
                  "\n",
         "line 3: frames must not go back"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path recording = file("bad.jsonl", c.text);
        const Run result =
            run("--replay '" + recording.string() + "' --script '" + file("s.txt", "state\n").string() + "'",
                dataFolder("data"));
        EXPECT_EQ(result.exitCode, 2);
        const auto lines = result.lines();
        // A single line on standard output also means that the script's state command was never
        // answered: the program stops before it gets to the script.
        ASSERT_EQ(lines.size(), 1u) << result.out;
        // rfind with position 0 can match only at the start, so this tests how the line begins.
        EXPECT_EQ(lines[0].rfind("Cannot replay " + recording.string() + ", line ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
    }
    // A file that is not there has no line to blame, so the message takes another form, while the
    // exit code stays 2.
    const Run missing = run("--replay '" + (dir_ / "nowhere.jsonl").string() + "'", dataFolder("data"));
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(missing.lines(), std::vector<std::string>{"Cannot read the replay " + (dir_ / "nowhere.jsonl").string()});
}

// The two runs get folders of their own, as a shared one would give the second run the first one's
// save. Both streams must match byte for byte, so nothing that varies between runs, such as a path
// or the time of day, may be printed.
TEST_F(ReplayProgramTest, AShortSoakFinishesAndRepeatsWithItsSeed) {
    const fs::path state = file("state.txt", "state\n");
    const Run first = run("--seed 9 --monkey 3 --script '" + state.string() + "'", dataFolder("first"));
    const Run second = run("--seed 9 --monkey 3 --script '" + state.string() + "'", dataFolder("second"));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(first.err, second.err);
    ASSERT_EQ(first.answers().size(), 1u);
    EXPECT_NE(first.answers()[0]["scene"], "GameScene") << "the monkey got past the title";

    const auto summary = splitLines(first.err);
    ASSERT_EQ(summary.size(), 1u) << first.err;
    unsigned long long events = 0;
    double minutes = 0.0;
    // sscanf returns how many values it read: 2 means that the text up to the second number
    // matched. The words after that number do not affect the result.
    ASSERT_EQ(std::sscanf(summary[0].c_str(), "Monkey: %llu touch events in %lf virtual minutes", &events, &minutes), 2)
        << summary[0];
    EXPECT_GT(events, 200u);
    EXPECT_EQ(minutes, 3.0);

    // A recorded soak replays to the same state.
    const fs::path recording = dir_ / "soak.jsonl";
    const Run recorded =
        run("--seed 11 --monkey 2 --record '" + recording.string() + "' --script '" + state.string() + "'",
            dataFolder("recorded"));
    // Needs neither --seed nor --monkey, since the seed and the touches both come from the
    // recording.
    const Run replayed =
        run("--replay '" + recording.string() + "' --script '" + state.string() + "'", dataFolder("replayed"));
    ASSERT_EQ(recorded.answers().size(), 1u);
    ASSERT_EQ(replayed.answers().size(), 1u);
    EXPECT_EQ(replayed.answers()[0], recorded.answers()[0]);
}

}  // namespace
