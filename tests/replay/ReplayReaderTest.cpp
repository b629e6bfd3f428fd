// The recording reader and the bounded line reader under it, in-process: what is not a file is
// refused at once (never waited on, never read for ever), a line that runs on is cut off without
// reading the rest, and a touch id is read whole, never wrapped into range.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/automation/BoundedLines.h"
#include "app/automation/Replay.h"

namespace nestovo::app {
namespace {

namespace fs = std::filesystem;

// The folder is cleared before use, because mkfifo and create_symlink fail on a name that exists
// already, as it would after an aborted run.
class ReplayReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ =
            fs::temp_directory_path() /
            ("nestovo-replay-reader-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// load has to settle what a path is without blocking on it. Opening a fifo for reading normally
// waits for a writer, and /dev/zero never yields a newline, so a mistake here can show as a test
// that hangs, not as a failed check.
TEST_F(ReplayReaderTest, OnlyARegularFileIsReadAndNothingElseIsWaitedOn) {
    const fs::path fifo = dir_ / "fifo.jsonl", folder = dir_ / "folder.jsonl", zeros = dir_ / "zeros.jsonl",
                   toFifo = dir_ / "to-fifo.jsonl";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(folder);
    fs::create_symlink("/dev/zero", zeros);
    // A link is judged by what it points to, so the fifo has to be noticed behind it too.
    fs::create_symlink(fifo, toFifo);
    const struct {
        fs::path file;
        std::string says;  // after "Cannot read the replay FILE"
    } cases[] = {
        {dir_ / "nowhere.jsonl", ""},          {folder, ": it is a folder"},
        {fifo, ": not a regular file"},  // its open waited for a writer for ever
        {toFifo, ": not a regular file"},      {zeros, ": not a regular file"},  // read for ever in search of a newline
        {"/dev/null", ": not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        std::string error;
        EXPECT_FALSE(Replay::load(c.file.string(), error));
        EXPECT_EQ(error, "Cannot read the replay " + c.file.string() + c.says);
    }
    // The counterpart to the refusals: a regular file loads. It has no end line, so endFrame comes
    // from its last event, at frame 3.
    const fs::path good = dir_ / "good.jsonl";
    std::ofstream(good) << R"({"format":"nestovo-replay","version":1,"seed":5})"
                           "\n"
                        << R"({"frame":3,"phase":"began","touches":[[1,0,0]]})"
                           "\n";
    std::string error;
    const auto replay = Replay::load(good.string(), error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->seed, 5u);
    ASSERT_EQ(replay->events.size(), 1u);
    EXPECT_EQ(replay->endFrame, 3u);
}

// The range runs from -1000000 to 1000000 with both ends allowed. The check must see the full
// width of the number: 18446744073709551615 cut to a signed type is -1, which lies inside the
// range and would pass.
TEST_F(ReplayReaderTest, ATouchIdIsReadWholeAndOutOfRangeIsRefused) {
    const struct {
        const char* id;
        bool accepted;
    } cases[] = {
        {"18446744073709551615", false},  // 2^64 - 1 was read as -1
        {"9223372036854775808", false},   // 2^63, unsigned
        {"-9223372036854775808", false},
        {"1000001", false},
        {"-1000001", false},
        {"1000000", true},
        {"-1000000", true},
        {"0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The id is put in as text so that the JSON parser meets the digits as written; the
        // largest would not fit a signed integer here.
        std::istringstream in(std::string(R"({"format":"nestovo-replay","version":1,"seed":5})") + "\n" +
                              R"({"frame":3,"phase":"began","touches":[[)" + c.id + ",10,20]]}\n");
        std::string error;
        const auto replay = Replay::read(in, "r.jsonl", error);
        if (!c.accepted) {
            EXPECT_FALSE(replay);
            EXPECT_EQ(error, "Cannot replay r.jsonl, line 2: a touch is out of range");
            continue;
        }
        ASSERT_TRUE(replay) << error;
        // Only accepted ids get this far, and they fit an int; for one like 9223372036854775808
        // stoi would throw.
        EXPECT_EQ(replay->events.at(0).touches.at(0).first, std::stoi(c.id));
    }
}

// Settings come back as the game takes them: the header's before the first frame, each change
// as an event in file order with the touches; a setting the game would not take fails the line.
TEST_F(ReplayReaderTest, SettingsAreReadBackInOrderAndTypeChecked) {
    const std::string header = R"({"format":"nestovo-replay","version":1,"seed":5,"settings":)"
                               R"({"effectsVolume":"40","textSize":"large","reducedMotion":"off","relaxed":"on"}})";
    std::istringstream in(header + "\n" + R"({"frame":3,"phase":"began","touches":[[1,0,0]]})" + "\n" +
                          R"({"frame":3,"settings":{"effectsVolume":"0","textSize":"normal","reducedMotion":"on",)"
                          R"("relaxed":"off"}})" +
                          "\n" + R"({"frame":7,"phase":"ended","touches":[[1,0,0]]})" + "\n");
    std::string error;
    const auto replay = Replay::read(in, "r.jsonl", error);
    ASSERT_TRUE(replay) << error;
    ASSERT_TRUE(replay->settings);
    EXPECT_EQ(replay->settings->effectsVolume, 40);
    EXPECT_TRUE(replay->settings->largeText);
    EXPECT_TRUE(replay->settings->relaxed);
    EXPECT_FALSE(replay->settings->reducedMotion);
    ASSERT_EQ(replay->events.size(), 3u);
    EXPECT_FALSE(replay->events[0].settings);
    ASSERT_TRUE(replay->events[1].settings);
    EXPECT_TRUE(replay->events[1].touches.empty());
    EXPECT_EQ(replay->events[1].frame, 3u);
    EXPECT_TRUE(replay->events[1].settings->reducedMotion);
    EXPECT_FALSE(replay->events[1].settings->relaxed);
    EXPECT_EQ(replay->events[1].settings->effectsVolume, 0);
    EXPECT_EQ(replay->endFrame, 7u);
    // What the recorder writes, the reader takes back whole.
    services::PlayerSettings chosen;
    chosen.effectsVolume = 70;
    chosen.reducedMotion = true;
    services::PlayerSettings read;
    EXPECT_FALSE(readRecordedSettings(recordedSettings(chosen), read));
    EXPECT_EQ(read, chosen);

    // A recording from before settings were kept has none: the game plays with its own.
    std::istringstream old(R"({"format":"nestovo-replay","version":1,"seed":5})"
                           "\n");
    const auto without = Replay::read(old, "old.jsonl", error);
    ASSERT_TRUE(without) << error;
    EXPECT_FALSE(without->settings);

    const struct {
        const char* what;
        std::string settings;
        std::string says;
    } bad[] = {
        {"a volume past 100", R"({"effectsVolume":"101","textSize":"normal","reducedMotion":"off","relaxed":"off"})",
         "effectsVolume: expected a percentage from 0 to 100"},
        {"a number for the volume",
         R"({"effectsVolume":100,"textSize":"normal","reducedMotion":"off","relaxed":"off"})",
         "expected text for the setting effectsVolume"},
        {"true for on", R"({"effectsVolume":"100","textSize":"normal","reducedMotion":"off","relaxed":true})",
         "expected text for the setting relaxed"},
        {"a bad flag", R"({"effectsVolume":"100","textSize":"normal","reducedMotion":"yes","relaxed":"off"})",
         "reducedMotion: expected on or off"},
        {"three of four", R"({"effectsVolume":"100","textSize":"normal","reducedMotion":"off"})",
         "expected all the settings: " + services::settingNames()},
        {"an unknown one",
         R"({"effectsVolume":"100","textSize":"normal","reducedMotion":"off","relaxed":"off","x":"1"})",
         "unknown setting x"},
        {"not an object", R"("relaxed")",
         R"(expected settings as {"effectsVolume": "100", "textSize": "normal", ...})"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        for (const bool inHeader : {true, false}) {
            const std::string text =
                inHeader ? R"({"format":"nestovo-replay","version":1,"seed":5,"settings":)" + c.settings + "}\n"
                         : R"({"format":"nestovo-replay","version":1,"seed":5})"
                           "\n"
                           R"({"frame":2,"phase":"began","touches":[[1,0,0]]})"
                           "\n"
                           R"({"frame":4,"time":0.06,"settings":)" +
                               c.settings + "}\n";
            std::istringstream bad(text);
            EXPECT_FALSE(Replay::read(bad, "r.jsonl", error));
            EXPECT_EQ(error, std::string("Cannot replay r.jsonl, line ") + (inHeader ? "1" : "3") + ": " + c.says);
        }
    }
}

// A recording made when the game had only the four settings below still plays: every setting
// added since keeps its default through the whole replay, as the game had it then.
TEST_F(ReplayReaderTest, ARecordingOfTheFirstFourSettingsGivesEveryLaterOneItsDefault) {
    std::istringstream in(
        R"({"format":"nestovo-replay","version":1,"seed":5,"settings":)"
        R"({"effectsVolume":"30","textSize":"large","reducedMotion":"off","relaxed":"off"}})"
        "\n"
        R"({"frame":9,"time":0.15,"settings":{"effectsVolume":"30","textSize":"large","reducedMotion":"off",)"
        R"("relaxed":"on"}})"
        "\n"
        R"({"end":true,"frame":20,"time":0.33})"
        "\n");
    std::string error;
    const auto replay = Replay::read(in, "four.jsonl", error);
    ASSERT_TRUE(replay) << error;
    services::PlayerSettings began;
    began.effectsVolume = 30;
    began.largeText = true;
    ASSERT_TRUE(replay->settings);
    EXPECT_EQ(*replay->settings, began);
    ASSERT_EQ(replay->events.size(), 1u);
    ASSERT_TRUE(replay->events[0].settings);
    began.relaxed = true;
    EXPECT_EQ(*replay->events[0].settings, began);
}

// The bytes a reader consumed, read back from the stream's position.
std::size_t consumed(std::istringstream& in, std::size_t total) {
    // tellg gives -1 while the stream is in a failed state, as it can be after the last read, so
    // the flags have to be cleared first. That changes the stream, so call this only when reading
    // is done.
    in.clear();
    const auto at = in.tellg();
    return at < 0 ? total : static_cast<std::size_t>(at);
}

// With limit 4 and skipLimit 3, "abcdefg" keeps abcd, skips efg and finds the newline: TooLong,
// and ok can still be read, 8 + 3 = 11 bytes in all. In "abcdefgh" the eighth byte is still no
// newline, so the read is Endless after 8 bytes and the next one reports End although text
// remains.
TEST(BoundedLines, ALineThatRunsOnIsCutOffWithoutReadingTheRest) {
    const struct {
        const char* what;
        std::string text;
        // limit is how many bytes of a line are kept, and skipLimit how many more may be passed
        // over in search of its newline.
        std::size_t limit, skipLimit;
        std::vector<LineRead> reads;
        std::vector<std::string> lines;
        // Includes newlines and the byte that proved a line too long: with no skip, "abcde" and
        // its thousand x stop at 5, the four kept and one more.
        std::size_t consumedBytes;
    } cases[] = {
        {"plain lines", "ab\ncd", 4, 0, {LineRead::Line, LineRead::Line, LineRead::End}, {"ab", "cd", ""}, 5},
        {"exactly the limit", "abcd\n", 4, 0, {LineRead::Line, LineRead::End}, {"abcd", ""}, 5},
        {"skipped to its end", "abcdefg\nok\n", 4, 3, {LineRead::TooLong, LineRead::Line}, {"abcd", "ok"}, 11},
        {"one past the skip", "abcdefgh\nok\n", 4, 3, {LineRead::Endless, LineRead::End}, {"abcd", ""}, 8},
        {"no skip at all", "abcde" + std::string(1000, 'x'), 4, 0, {LineRead::Endless, LineRead::End}, {"abcd", ""}, 5},
        {"nothing", "", 4, 0, {LineRead::End}, {""}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream in(c.text);
        std::string line;
        // line is reused from read to read, so a read that returns End has to empty it; otherwise
        // cd would still be there after the last read of the first case.
        for (std::size_t i = 0; i < c.reads.size(); ++i) {
            EXPECT_EQ(readBoundedLine(in, line, c.limit, c.skipLimit), c.reads[i]) << "read " << i;
            EXPECT_EQ(line, c.lines[i]) << "read " << i;
        }
        EXPECT_EQ(consumed(in, c.text.size()), c.consumedBytes) << "an endless line is not read past its bound";
    }
}

}  // namespace
}  // namespace nestovo::app
