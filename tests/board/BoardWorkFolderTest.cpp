// The folder the operator names for scratch work holds the operator's files too: the board makes a
// subfolder of its own there, clears only what killed boards left, and removes only its own.
#include <fcntl.h>
#include <sys/file.h>

#include "board/WorkFolder.h"
#include "tests/board/BoardTestSupport.h"

namespace nestovo::board::testing {
namespace {

class BoardWorkFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("nestovo-board-workfolder-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "work");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // What a board killed with SIGKILL leaves: its subfolder, the lock file unlocked, a job inside.
    void leaveKilledBoardsFolder(const std::string& name) {
        std::filesystem::create_directories(work() / name / "job-abc");
        std::ofstream(work() / name / WorkFolder::kLockFile);
        std::ofstream(work() / name / "job-abc" / "recording.jsonl") << "{}";
    }
    std::filesystem::path work() const { return dir_ / "work"; }
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(work()))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }

    std::filesystem::path dir_;
};

TEST_F(BoardWorkFolder, TheBoardRemovesOnlyWhatItMade) {
    std::ofstream(work() / "operator-notes.txt") << "mine";
    std::filesystem::create_directories(work() / "nestovo-board-backup");  // named alike, no lock: not the board's
    std::ofstream(work() / "nestovo-board-backup" / "board.sqlite") << "data";
    leaveKilledBoardsFolder("nestovo-board-killed");

    {
        const WorkFolder live(work());  // another board, still running
        BoardProcess board((dir_ / "board.sqlite").string(), work());
        ASSERT_TRUE(board.running());
        const auto running = names();
        EXPECT_EQ(running.size(), 4u) << "the operator's two, the live board's and this board's own";
        EXPECT_EQ(std::count(running.begin(), running.end(), "nestovo-board-killed"), 0)
            << "a killed board's folder is cleared at start";
        EXPECT_EQ(board.stop(), 0);
        EXPECT_TRUE(std::filesystem::is_directory(live.path())) << "a running board's folder is left alone";
        std::vector<std::string> left = {live.path().filename().string(), "nestovo-board-backup", "operator-notes.txt"};
        std::sort(left.begin(), left.end());
        EXPECT_EQ(names(), left);
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"nestovo-board-backup", "operator-notes.txt"}));
    EXPECT_EQ(readText(work() / "operator-notes.txt"), "mine");
    EXPECT_EQ(readText(work() / "nestovo-board-backup" / "board.sqlite"), "data");
}

TEST_F(BoardWorkFolder, ALinkNamedLikeABoardsFolderIsNotFollowed) {
    std::filesystem::create_directories(dir_ / "elsewhere");
    std::ofstream(dir_ / "elsewhere" / WorkFolder::kLockFile);
    std::ofstream(dir_ / "elsewhere" / "precious.txt") << "keep";
    std::filesystem::create_directory_symlink(dir_ / "elsewhere", work() / "nestovo-board-link");
    { const WorkFolder folder(work()); }
    EXPECT_EQ(readText(dir_ / "elsewhere" / "precious.txt"), "keep");
    EXPECT_TRUE(std::filesystem::is_symlink(work() / "nestovo-board-link"));
}

}  // namespace
}  // namespace nestovo::board::testing
