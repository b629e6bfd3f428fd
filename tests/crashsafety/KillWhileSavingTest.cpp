#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "tests/crashsafety/SaveDocument.h"

namespace fs = std::filesystem;
using namespace nestovo::crashsafety;

namespace {

// Starts the writer and waits until its first save is on disk; "steps" makes it save as the game's
// steps do.
pid_t startWriter(const fs::path& dir, const char* mode = "") {
    int out[2];
    if (pipe(out) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(NESTOVO_SAVE_WRITER, NESTOVO_SAVE_WRITER, dir.c_str(), mode, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    char buffer[8] = {};
    const ssize_t got = read(out[0], buffer, sizeof buffer - 1);
    close(out[0]);
    return got > 0 ? pid : -1;
}

// The file must be one whole document the writer produced.
void expectWholeDocument(const fs::path& file, int round) {
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << "round " << round << ": the save file is gone";
    std::stringstream bytes;
    bytes << in.rdbuf();
    const auto doc = nlohmann::json::parse(bytes.str(), nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << "round " << round << ": the save file does not parse";
    const int day = doc.at("days").get<int>();
    ASSERT_GE(day, 1);
    const auto& journal = doc.at("journalTextures");
    // A file of day 100 must carry 3000 + 3 * 11 = 3033 entries, each of them "jay".
    ASSERT_EQ(journal.size(), journalLengthForDay(day)) << "round " << round;
    for (const auto& entry : journal) ASSERT_EQ(entry.get<std::string>(), journalEntryForDay(day));
    EXPECT_EQ(doc.at("currentScene"), "LevelFive");
    EXPECT_EQ(doc.at("perchCount").get<int>(), day % 7);
}

// The day of a save file already found whole.
int savedDay(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return nlohmann::json::parse(in).at("days").get<int>();
}

// Starts the writer, lets it save for a random while, then sends it `signal` and waits for its end.
void interruptWriter(const fs::path& dir, const char* mode, int signal, std::chrono::microseconds after) {
    const pid_t pid = startWriter(dir, mode);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(after);
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
}

// A fresh folder of this test, removed however the test ends (a failed assertion returns early).
struct TestFolder {
    explicit TestFolder(const std::string& name)
        : path(fs::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TestFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;
    const fs::path path;
};

}  // namespace

TEST(KillWhileSaving, SaveFileIsAlwaysTheOldOrTheNewDocument) {
    const TestFolder folder("nestovo-kill");
    const fs::path& dir = folder.path;
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> delayMicros(0, 15000);

    for (int round = 0; round < 60; ++round) {
        interruptWriter(dir, "", SIGKILL, std::chrono::microseconds(delayMicros(random)));
        if (HasFatalFailure()) break;
        expectWholeDocument(dir / "nestovo20.json", round);
        if (HasFatalFailure()) break;
    }
}

// The game's steps may save twice (an odd day, then the even one the step ends on): whether the
// process is killed or told to end, the file holds a state a step ended on, never the first save
// of a step alone, which no replay of the game's recording could end on.
TEST(KillWhileSaving, TheSaveFileIsAlwaysAStateAStepEndedOn) {
    const TestFolder folder("nestovo-kill-steps");
    const fs::path& dir = folder.path;
    std::mt19937 random(20270105);
    // Long enough for several writes (the writer rests between them), so the kill falls anywhere.
    std::uniform_int_distribution<int> delayMicros(0, 500000);

    for (const int signal : {SIGKILL, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal));
        for (int round = 0; round < 12; ++round) {
            interruptWriter(dir, "steps", signal, std::chrono::microseconds(delayMicros(random)));
            if (HasFatalFailure()) return;
            expectWholeDocument(dir / "nestovo20.json", round);
            if (HasFatalFailure()) return;
            EXPECT_EQ(savedDay(dir / "nestovo20.json") % 2, 0) << "round " << round << ": a step's first save alone";
        }
    }
}
