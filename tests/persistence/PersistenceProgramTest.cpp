#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/shared/ExecArguments.h"

namespace {

namespace fs = std::filesystem;

const fs::path kProgram = fs::path(NESTOVO_BINARY_DIR) / "nestovo";
const fs::path kBundle = NESTOVO_BUILD_BUNDLE_DIR;

// A file that is missing or cannot be opened reads as empty text, with no error.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The real program, headless, talking through pipes.
class Program {
public:
    // What the child starts with besides its arguments.
    struct Setting {
        // Added to the environment the test itself runs in; a variable of the same name is
        // replaced.
        std::vector<std::pair<std::string, std::string>> environment;
        std::optional<rlim_t> fileSizeLimit;  // ulimit -f, in bytes
    };
    Program(const std::vector<std::string>& arguments, bool slowDisk, const Setting& setting = {}) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // The parent ignores SIGPIPE from its first Program on, and an ignored signal stays
            // ignored through fork and exec, so later children would inherit it without this
            // reset.
            std::signal(SIGPIPE, SIG_DFL);  // the game as a player runs it
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            // The child must not keep its copy of in[1]: while a write end is open, it would never
            // see the end of its own input.
            close(in[0]), close(in[1]), close(out[0]), close(out[1]);
#ifndef NESTOVO_NO_PRELOAD
            // Set in the child alone, so the test's own file access keeps its normal speed. Built
            // with NESTOVO_NO_PRELOAD, slowDisk has no effect.
            if (slowDisk) setenv("LD_PRELOAD", NESTOVO_SLOW_FSYNC, 1);
#endif
            for (const auto& [name, value] : setting.environment) setenv(name.c_str(), value.c_str(), 1);
            if (setting.fileSizeLimit) {
                // Soft and hard limit alike. Like the environment and the descriptors above, the
                // limit survives exec.
                rlimit limit{*setting.fileSizeLimit, *setting.fileSizeLimit};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            std::vector<std::string> all{kProgram.string(), "--headless", "--bundle", kBundle.string()};
            all.insert(all.end(), arguments.begin(), arguments.end());
            nestovo::testkit::execArguments(std::move(all));
        }
        // A game that refuses its command line ends before reading what is sent to it: the write
        // then fails instead of ending the test.
        std::signal(SIGPIPE, SIG_IGN);
        // With out[1] still open here, reading the output would never reach its end after the game
        // is gone.
        close(in[0]);
        close(out[1]);
        input_ = in[1];
        output_ = fdopen(out[0], "r");
    }
    ~Program() {
        if (input_ >= 0) close(input_);
        if (output_) fclose(output_);
        // status_ is set once wait() has collected the child; its pid may then belong to another
        // process and must not be signalled. Otherwise, as when an ASSERT ends a test early, the
        // game is killed and collected here.
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    void send(const std::string& commands) {
        // Returns once the text is in the pipe, not when the game has acted on it; readUntil is
        // what waits for an answer. A write to a game that has ended is ignored.
        ssize_t ignored = write(input_, commands.data(), commands.size());
        (void)ignored;
    }
    // Reads lines until one starts with `prefix` (kept in `lines`); false at the end of output.
    bool readUntil(const std::string& prefix) {
        char buffer[65536];
        // Blocks until the game writes a line or closes its output. Each call goes on where the
        // last one stopped, and a match is left as lines.back().
        while (fgets(buffer, sizeof buffer, output_)) {
            std::string line(buffer);
            if (!line.empty() && line.back() == '\n') line.pop_back();
            lines.push_back(line);
            if (line.rfind(prefix, 0) == 0) return true;
        }
        return false;
    }
    // Waits for the end; `closeInput` first ends the script, as a player closing the pipe would.
    int wait(bool closeInput = true) {
        if (closeInput) {
            close(input_);
            input_ = -1;
        }
        // No line is expected to start with this character, so everything is read. This has to
        // come before waitpid: a game blocked on a full pipe would never end.
        readUntil("\x01");  // the rest of the output
        int status = 0;
        waitpid(pid_, &status, 0);
        status_ = status;
        return status;
    }
    void signal(int number) { kill(pid_, number); }
    // The day of the last "Saving game state: N" line.
    std::optional<int> lastSavedDay() const {
        // Covers only the lines read so far; after wait() that is the whole output. Later lines
        // overwrite earlier ones, and 19 is the length of the prefix.
        std::optional<int> day;
        for (const auto& line : lines)
            if (line.rfind("Saving game state: ", 0) == 0) day = std::stoi(line.substr(19));
        return day;
    }

    std::vector<std::string> lines;

private:
    pid_t pid_ = -1;
    // -1 means closed, which keeps the destructor from closing the descriptor a second time.
    int input_ = -1;
    FILE* output_ = nullptr;
    std::optional<int> status_;
};

class PersistenceProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test name and process id keep parallel runs apart; leftovers under the same name are
        // cleared before the test starts.
        data_ = fs::temp_directory_path() /
                ("nestovo-persistence-" + std::string(info->name()) + "-" + std::to_string(getpid()));
        fs::remove_all(data_);
        fs::create_directories(data_);
    }
    void TearDown() override { fs::remove_all(data_); }

    std::vector<std::string> dataArguments() const { return {"--seed", "5", "--data-dir", data_.string()}; }
    std::optional<int> savedDay() const {
        // The last argument turns parse errors into a discarded value, so a missing, empty or
        // half-written save gives no day.
        const auto doc = nlohmann::json::parse(readText(data_ / "nestovo20.json"), nullptr, false);
        if (doc.is_discarded()) return std::nullopt;
        return doc.at("days").get<int>();
    }

    fs::path data_;
};

// The closing state command is answered after the wait, so its answer tells the test that the
// autoplay stretch is over.
constexpr const char* kPlay = "autoplay on\nwait 400\nstate\n";

TEST_F(PersistenceProgramTest, TerminationSignalsWriteTheNewestSaveFirst) {
    for (int number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(strsignal(number));
        fs::remove(data_ / "nestovo20.json");
        Program game(dataArguments(), true);
        game.send(kPlay);
        ASSERT_TRUE(game.readUntil("{\"scene\""));
        const auto last = game.lastSavedDay();
        ASSERT_TRUE(last) << "autoplay saved nothing";
        // The slow disk is still writing an older save; the newest waits behind it.
        game.signal(number);
        const int status = game.wait(false);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == number) << status;
        EXPECT_EQ(savedDay(), last);
    }
}

// A driver that reads the save file while the game runs asks for a flush first; "saving" in the
// state tells it when it must.
TEST_F(PersistenceProgramTest, AFlushAnswersOnceTheNewestSaveIsOnDisk) {
    Program game(dataArguments(), true);
    auto lastAnswer = [&] { return nlohmann::json::parse(game.lines.back()); };
    game.send("state\n");
    ASSERT_TRUE(game.readUntil("{\"scene\""));
    EXPECT_EQ(lastAnswer()["saving"], false);
    game.send(kPlay);
    ASSERT_TRUE(game.readUntil("{\"scene\""));
    // Depends on the slow disk: a save that finished at once would leave nothing pending.
    EXPECT_EQ(lastAnswer()["saving"], true);
    const auto last = game.lastSavedDay();
    ASSERT_TRUE(last);
    // The slow disk is still on an older save; the flush waits for the newest.
    game.send("flush\n");
    ASSERT_TRUE(game.readUntil("{\"flushed\""));
    // Above zero when there was something to flush; the second flush, with nothing new to save,
    // must answer exactly 0.
    EXPECT_GT(lastAnswer()["flushed"].get<int>(), 0);
    EXPECT_EQ(savedDay(), last);
    game.send("state\nflush\n");
    ASSERT_TRUE(game.readUntil("{\"scene\""));
    EXPECT_EQ(lastAnswer()["saving"], false);
    ASSERT_TRUE(game.readUntil("{\"flushed\""));
    EXPECT_EQ(lastAnswer(), (nlohmann::json{{"flushed", 0}}));
    game.send("quit\n");
    EXPECT_EQ(game.wait(), 0);
}

TEST_F(PersistenceProgramTest, AQuitWritesTheNewestSaveFirst) {
    Program game(dataArguments(), true);
    // The quit follows directly in the same script, so it is reached without the test waiting for
    // any save to finish.
    game.send(std::string(kPlay) + "quit\n");
    const int status = game.wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(game.lastSavedDay());
    EXPECT_EQ(savedDay(), game.lastSavedDay());
}

TEST_F(PersistenceProgramTest, ASecondGameOnTheSameDataDirectoryIsTurnedAway) {
    Program first(dataArguments(), false);
    first.send("state\n");
    // The answer shows that the first game is up and holds the directory; started without waiting,
    // the two would race for it.
    ASSERT_TRUE(first.readUntil("{\"scene\""));

    Program second(dataArguments(), false);
    const int refused = second.wait();
    // Exit code 3 stands for a data directory the game will not play in.
    EXPECT_TRUE(WIFEXITED(refused) && WEXITSTATUS(refused) == 3) << refused;
    ASSERT_EQ(second.lines.size(), 1u);
    EXPECT_EQ(second.lines[0], "Another Nestovo is already playing with the data directory " + data_.string() +
                                   "; close it first, or give this one another --data-dir");

    first.send("quit\n");
    EXPECT_EQ(first.wait(), 0);
    Program third(dataArguments(), false);
    third.send("quit\n");
    EXPECT_EQ(third.wait(), 0) << "the lock goes with the game that held it";
}

TEST_F(PersistenceProgramTest, TemporariesOfKilledSavesAreRemovedAtStart) {
    // These share the full pattern: a leading dot, the target's name, six letters or digits, and
    // the .nestovo-partial ending. Each name in the second list lacks at least the ending, so a
    // cleanup that looks only at the beginning would delete it.
    const std::vector<std::string> litter = {".nestovo20.json.a1B2c3.nestovo-partial",
                                             ".nestovo20.json.zzzzzz.nestovo-partial",
                                             ".gameservices.json.Q9w8E7.nestovo-partial"};
    // Named alike, but not by the game's writer: another program's, or the player's.
    const std::vector<std::string> kept = {".nestovo20.json.keep", "nestovo20.json.a1B2c3", "notes.txt",
                                           ".nestovo20.json.a1B2c3", ".gameservices.json.Q9w8E7"};
    for (const auto& name : litter) std::ofstream(data_ / name) << "{\"days\":";
    for (const auto& name : kept) std::ofstream(data_ / name) << "mine";
    Program game(dataArguments(), false);
    game.send("quit\n");
    EXPECT_EQ(game.wait(), 0);
    for (const auto& name : litter) EXPECT_FALSE(fs::exists(data_ / name)) << name;
    for (const auto& name : kept) EXPECT_EQ(readText(data_ / name), "mine") << name;
}

// Nothing keeps a second game out of a folder whose lock cannot be taken, so neither plays there.
TEST_F(PersistenceProgramTest, AFolderThatCannotBeLockedIsRefused) {
    struct Case {
        const char* what;
        // Receives the path of the lock file and puts the obstacle there before the game starts.
        std::function<void(const fs::path& lock)> make;
    };
    const std::vector<Case> cases = {
        {"the lock is a folder", [](const fs::path& lock) { fs::create_directories(lock / "inside"); }},
        {"the lock is a link",
         [&](const fs::path& lock) {
             // The target exists and could be opened, so the refusal has to come from the link
             // itself.
             std::ofstream(data_ / "elsewhere") << "";
             fs::create_symlink(data_ / "elsewhere", lock);
         }},
        {"the lock is a FIFO", [](const fs::path& lock) { ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0); }},
    };
    const std::string save = R"({"days":267,"journalTextures":["jay"],"currentScene":"LevelThirteen"})";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh folder; the obstacle of the previous one would be in the
        // way.
        fs::remove_all(data_);
        fs::create_directories(data_);
        std::ofstream(data_ / "nestovo20.json") << save;
        c.make(data_ / ".nestovo.lock");
        Program game(dataArguments(), false);
        const int status = game.wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
        ASSERT_EQ(game.lines.size(), 1u);
        // Only the beginning is compared, since the system's reason follows it and differs from
        // case to case.
        EXPECT_EQ(game.lines[0].rfind("Cannot lock the data directory " + data_.string() + " (.nestovo.lock: ", 0), 0u)
            << game.lines[0];
        EXPECT_EQ(readText(data_ / "nestovo20.json"), save);
    }
    // A lock file nobody may write still locks: the game plays.
    fs::remove_all(data_);
    fs::create_directories(data_);
    std::ofstream(data_ / ".nestovo.lock") << "";
    fs::permissions(data_ / ".nestovo.lock", fs::perms::owner_read);
    Program game(dataArguments(), false);
    game.send("quit\n");
    EXPECT_EQ(game.wait(), 0);
}

TEST_F(PersistenceProgramTest, ADataFolderMadeAgainIsLockedAgainBeforeTheNextSave) {
    Program first(dataArguments(), false);
    first.send("state\n");
    ASSERT_TRUE(first.readUntil("{\"scene\""));
    // The first game still holds its lock, but on a file that no longer has a name. A second game
    // would find no lock file in a folder made again, which is why the first has to lock anew.
    fs::remove_all(data_);
    // The next save makes the folder again, and the lock with it.
    first.send(std::string(kPlay) + "flush\n");
    ASSERT_TRUE(first.readUntil("{\"flushed\""));
    ASSERT_TRUE(fs::exists(data_ / "nestovo20.json"));

    Program second(dataArguments(), false);
    const int refused = second.wait();
    EXPECT_TRUE(WIFEXITED(refused) && WEXITSTATUS(refused) == 3) << refused;
    first.send("quit\n");
    EXPECT_EQ(first.wait(), 0);
    EXPECT_EQ(savedDay(), first.lastSavedDay());
}

// Under a file-size limit a save fails as on a full disk: said once, no temporary left, and the
// game plays on to a clean end.
TEST_F(PersistenceProgramTest, AFileSizeLimitFailsTheSaveInsteadOfEndingTheGame) {
    // No extra environment, and 16 bytes for any file, less than a save needs. Pipes are not
    // limited, so the output still arrives. Going over the limit raises SIGXFSZ, which by default
    // ends a process, so the clean exit below shows that the game survives it.
    Program game(dataArguments(), false, {{}, 16});
    game.send(std::string(kPlay) + "flush\nquit\n");
    const int status = game.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The day is announced even though the write then fails, so it is not compared with the file
    // here.
    ASSERT_TRUE(game.lastSavedDay());
    int said = 0;
    for (const auto& line : game.lines)
        if (line.rfind("Could not save the game (cannot write: File too large)", 0) == 0) ++said;
    EXPECT_EQ(said, 1);
    for (const auto& entry : fs::directory_iterator(data_))
        EXPECT_EQ(entry.path().filename().string().find(".nestovo-partial"), std::string::npos) << entry.path();
}

TEST_F(PersistenceProgramTest, RecordingOverAFileTheGameKeepsIsRefused) {
    const std::string save = R"({"days":7,"journalTextures":["jay"]})";
    // Lies inside data_, so TearDown removes it too. XDG_CONFIG_HOME points to it below, which
    // makes settings.json in it one of the game's own files.
    const fs::path config = data_ / "config";
    fs::create_directories(config / "nestovo");
    const std::vector<fs::path> kept = {data_ / "nestovo20.unreadable.json", data_ / "nestovo20.unreadable-3.json",
                                        data_ / "gameservices.unreadable.json", config / "nestovo" / "settings.json",
                                        data_ / ".nestovo.lock"};
    for (const auto& file : kept) std::ofstream(file) << "kept";
    std::ofstream(data_ / "nestovo20.json") << save;
    fs::create_symlink(data_ / "nestovo20.json", data_ / "link.jsonl");
    // The same save under its plain name, under another spelling and through a link: comparing the
    // path texts would catch only the first. gameservices.json does not exist here and must be
    // refused all the same.
    std::vector<fs::path> targets = {data_ / "nestovo20.json", data_ / "." / "nestovo20.json", data_ / "link.jsonl",
                                     data_ / "gameservices.json"};
    targets.insert(targets.end(), kept.begin(), kept.end());
    for (const fs::path& target : targets) {
        SCOPED_TRACE(target);
        auto arguments = dataArguments();
        arguments.insert(arguments.end(), {"--record", target.string()});
        Program game(arguments, false, {{{"XDG_CONFIG_HOME", config.string()}}, std::nullopt});
        game.send("quit\n");
        const int status = game.wait();
        // Exit code 2 stands for a refused command line, apart from the 3 of a refused data
        // directory.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
        ASSERT_FALSE(game.lines.empty());
        EXPECT_EQ(game.lines[0].rfind("Will not record over ", 0), 0u) << game.lines[0];
        EXPECT_EQ(readText(data_ / "nestovo20.json"), save);
    }
    // Checked after all the runs, so a file damaged by a run aimed at another target is noticed as
    // well.
    for (const auto& file : kept) EXPECT_EQ(readText(file), "kept") << file;
}

}  // namespace
