// Where a killed session's recording is cut so that the board's replay of it ends on the save the
// session left on disk: the steps of a recording are a frame's advance (what it did comes before
// any touch of that frame) and each touch event or change of settings (what it did follows it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/board/SessionRecovery.h"

namespace nestovo::app {
namespace {

const std::string kHeader = R"({"format":"nestovo-replay","version":1,"seed":5})";
const std::string kOnDisk(64, 'a');
const std::string kOther(64, 'b');

std::string touch(int frame) {
    return R"({"frame":)" + std::to_string(frame) + R"(,"time":0,"phase":"began","touches":[[1,0,0]]})";
}
std::string save(int frame, int number) {
    return R"({"frame":)" + std::to_string(frame) + R"(,"time":0,"save":)" + std::to_string(number) + "}";
}
std::string saved(int number, const std::string& hash) {
    return R"({"saved":)" + std::to_string(number) + R"(,"sha256":")" + hash + "\"}";
}
std::string score(int frame, int value) {
    return R"({"frame":)" + std::to_string(frame) + R"(,"time":0,"score":)" + std::to_string(value) + "}";
}

TEST(SessionRecovery, TheRecordingIsCutBeforeTheStepThatAskedForTheNextSave) {
    const struct {
        const char* what;
        std::vector<std::string> lines;
        std::size_t keptLines;  // after the header; 0 with `recovered` false
        std::uint64_t endFrame;
        std::vector<long long> scores;
        bool recovered;
    } cases[] = {
        {"the next save comes in a later frame's advance",
         {touch(3), save(5, 7), saved(7, kOnDisk), score(6, 10), touch(8), save(9, 8), score(9, 20), touch(9)},
         5,
         8,
         {10},
         true},
        {"the next save comes from a touch of the same frame",
         {save(5, 7), touch(5), saved(7, kOnDisk), touch(6), save(6, 8)},
         3,
         6,
         {},
         true},
        {"the next save never reached the disk, and nothing came after it",
         {save(5, 7), saved(7, kOnDisk), score(5, 10), touch(12), save(20, 8)},
         4,
         19,
         {10},
         true},
        {"no save after it", {touch(2), save(5, 7), saved(7, kOnDisk), score(6, 10), touch(30)}, 5, 30, {10}, true},
        {"a line longer than a replay reads: the recording ends before it",
         {touch(2), save(5, 7), saved(7, kOnDisk), score(6, 10),
          R"({"frame":30,"time":0,"phase":"began","touches":[[1,0,0]],"pad":")" + std::string(70 * 1024, 'x') + "\"}",
          touch(31)},
         4,
         6,
         {10},
         true},
        {"a later save on disk that is not this one",
         {save(5, 7), saved(7, kOnDisk), save(9, 8), saved(8, kOther)},
         2,
         8,
         {},
         true},
        {"the same save on disk twice: the later",
         {save(5, 7), saved(7, kOnDisk), touch(6), save(9, 8), saved(8, kOnDisk)},
         5,
         9,
         {},
         true},
        {"the save on disk is not one of the recording's", {save(5, 7), saved(7, kOther)}, 0, 0, {}, false},
        {"asked for but never on disk", {save(5, 7)}, 0, 0, {}, false},
        {"the next save in the same advance", {save(5, 7), saved(7, kOnDisk), save(5, 8)}, 0, 0, {}, false},
        {"the next save from the same touch", {touch(5), save(5, 7), saved(7, kOnDisk), save(5, 8)}, 0, 0, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string recording = kHeader + "\n";
        std::vector<std::size_t> ends;
        for (const auto& line : c.lines) {
            recording += line + "\n";
            ends.push_back(recording.size());
        }
        std::string why;
        const auto recovery = recoverKilledSession(recording, kOnDisk, why);
        ASSERT_EQ(recovery.has_value(), c.recovered) << why;
        if (!recovery) {
            EXPECT_FALSE(why.empty());
            continue;
        }
        EXPECT_EQ(recovery->bytes, ends.at(c.keptLines - 1));
        EXPECT_EQ(recovery->endFrame, c.endFrame);
        EXPECT_EQ(recovery->scores, c.scores);
        // A line the kill cut short changes nothing.
        const auto cutShort = recoverKilledSession(recording + R"({"frame":40,"ti)", kOnDisk, why);
        ASSERT_TRUE(cutShort);
        EXPECT_EQ(cutShort->bytes, recovery->bytes);
    }
}

}  // namespace
}  // namespace nestovo::app
