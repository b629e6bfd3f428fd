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

TEST_F(ReplayReaderTest, OnlyARegularFileIsReadAndNothingElseIsWaitedOn) {
    const fs::path fifo = dir_ / "fifo.jsonl", folder = dir_ / "folder.jsonl", zeros = dir_ / "zeros.jsonl",
                   toFifo = dir_ / "to-fifo.jsonl";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(folder);
    fs::create_symlink("/dev/zero", zeros);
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
        EXPECT_EQ(replay->events.at(0).touches.at(0).first, std::stoi(c.id));
    }
}

// The bytes a reader consumed, read back from the stream's position.
std::size_t consumed(std::istringstream& in, std::size_t total) {
    in.clear();
    const auto at = in.tellg();
    return at < 0 ? total : static_cast<std::size_t>(at);
}

TEST(BoundedLines, ALineThatRunsOnIsCutOffWithoutReadingTheRest) {
    const struct {
        const char* what;
        std::string text;
        std::size_t limit, skipLimit;
        std::vector<LineRead> reads;
        std::vector<std::string> lines;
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
        for (std::size_t i = 0; i < c.reads.size(); ++i) {
            EXPECT_EQ(readBoundedLine(in, line, c.limit, c.skipLimit), c.reads[i]) << "read " << i;
            EXPECT_EQ(line, c.lines[i]) << "read " << i;
        }
        EXPECT_EQ(consumed(in, c.text.size()), c.consumedBytes) << "an endless line is not read past its bound";
    }
}

}  // namespace
}  // namespace nestovo::app
