// The board client's own inputs: the board's address, its files in the data directory (each
// outside input, like the save), the sessions a kill left, the module it loads, and what the
// program makes of them.
#include <sys/stat.h>

#include <memory>

#include "app/DesktopSettings.h"
#include "app/ProgramSetup.h"
#include "app/board/BoardClient.h"
#include "app/board/BoardHttp.h"
#include "app/board/BoardSession.h"
#include "app/board/BoardUrl.h"
#include "app/board/Sha256.h"
#include "tests/board/BoardTestSupport.h"
#include "tests/board/FakeBoard.h"

namespace nestovo::board::testing {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

class BoardClientInput : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("nestovo-client-input-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the game headless on `data` with `arguments`; its exit status, output in `out`.
    int game(const std::string& arguments, const std::string& script, std::string& out,
             const fs::path& program = kGameProgram) {
        std::ofstream(dir_ / "script.txt") << script;
        const int status =
            shell("timeout 60 '" + program.string() + "' --headless --script '" + (dir_ / "script.txt").string() +
                  "' " + arguments + " > '" + (dir_ / "out.txt").string() + "' 2>&1");
        out = readText(dir_ / "out.txt");
        return status;
    }

    fs::path dir_;
};

TEST_F(BoardClientInput, OnlyAPlainBoardAddressIsTaken) {
    const struct {
        std::string text;
        std::string taken;  // empty: refused
    } cases[] = {
        {"http://127.0.0.1:8787", "http://127.0.0.1:8787"},
        {"HTTP://Board.Example.org/", "http://board.example.org"},
        {"https://board.example.org:443/games/nestovo/", "https://board.example.org/games/nestovo"},
        {"http://[::1]:9000", "http://[::1]:9000"},
        {"ftp://board.example.org", ""},
        {"ws://board.example.org", ""},
        {"gopher://board.example.org", ""},
        {"board.example.org", ""},
        {"http://", ""},
        {"http://user:secret@board.example.org", ""},
        {"http://board.example.org/?x=1", ""},
        {"http://board.example.org:0", ""},
        {"http://board.example.org:65536", ""},
        {"http://board.example.org:80a", ""},
        {"http://bo ard.example.org", ""},
        {"http://board.example.org/a b", ""},
        {"http://[::1", ""},
        {"http://" + std::string(20000, 'a'), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        std::string why;
        const auto url = app::readBoardUrl(c.text, why);
        EXPECT_EQ(url ? url->text() : std::string(), c.taken) << why;
        if (!url) {
            EXPECT_FALSE(why.empty());
        }
    }
}

TEST_F(BoardClientInput, ABadAddressIsOneLineOnTheCommandLineAndSetAsideFromTheSettings) {
    for (const std::string& url :
         {std::string("ftp://127.0.0.1"), std::string("ws://x"), "http://" + std::string(20000, 'a')}) {
        SCOPED_TRACE(url.substr(0, 40));
        std::string out;
        EXPECT_EQ(game("--data-dir '" + (dir_ / "data").string() + "' --board '" + url + "'", "quit\n", out), 2);
        EXPECT_NE(out.find("--board"), std::string::npos) << out;
        // Kept in the window's settings, it goes aside with the file; the game plays unboarded.
        const auto settings = dir_ / "settings.json";
        std::ofstream(settings) << Json{{"board", url}, {"muted", true}}.dump();
        EXPECT_EQ(app::DesktopSettings::load(settings).board, "");
        EXPECT_FALSE(fs::exists(settings));
    }
}

TEST_F(BoardClientInput, TheClientsFilesAreReadLikeTheSave) {
    FakeBoard fake;
    fake.answer("/v1/players", boardJson(201, R"({"name":"Tui","key":")" + kKey + "\"}"));
    fake.answer("/v1/me", boardJson(200, kStanding));
    fake.answer("/v1/top", boardJson(200, kTop));
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"a FIFO", [](const fs::path& file) { mkfifo(file.c_str(), 0600); }},
        {"a folder", [](const fs::path& file) { fs::create_directories(file / "inside"); }},
        {"a device", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }},
        {"a sparse file of a GiB",
         [](const fs::path& file) {
             std::ofstream(file) << "{}";
             fs::resize_file(file, 1ull << 30);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto folder = dir_ / "board";
        fs::remove_all(folder);
        fs::create_directories(folder / "queue");
        c.make(folder / "player.json");
        // A leftover temporary that is a link: the write goes to a fresh file, never through it.
        std::ofstream(dir_ / "target") << "kept";
        fs::create_symlink(dir_ / "target", folder / "player.json.tmp");
        // Entries of the queue that are not files, and a killed write's temporary.
        mkfifo((folder / "queue" / "s000000000000001-000000000001.json").c_str(), 0600);
        fs::create_directories(folder / "queue" / "s000000000000002-000000000001.json" / "inside");
        std::ofstream(folder / "queue" / "s000000000000003-000000000001.json.tmp") << "half";
        {
            app::BoardClient client(fake.url(), folder);
            client.join("Tui");
            client.waitForAnswers(std::chrono::seconds(20));
            client.waitForAnswers(std::chrono::seconds(2));
            const auto status = client.takeStatus();
            ASSERT_TRUE(status);
            EXPECT_EQ(status->player, "Wren");
            EXPECT_EQ(status->queued, 0);
        }
        EXPECT_EQ(readText(dir_ / "target"), "kept");
        EXPECT_TRUE(fs::exists(folder / "player.unreadable.json")) << "set aside, not lost";
        const Json kept = Json::parse(readText(folder / "player.json"), nullptr, false);
        EXPECT_EQ(kept.value(fake.url(), Json()).value("key", ""), kKey);
        EXPECT_FALSE(fs::exists(folder / "queue" / "s000000000000003-000000000001.json.tmp"));
        EXPECT_EQ(fake.count("/v1/submissions"), 0);
        EXPECT_LE(fake.total(), 12) << "no storm of requests for what can be neither sent nor removed";
        fake.answer("/v1/players", boardJson(201, R"({"name":"Tui","key":")" + kKey + "\"}"));
    }
}

// Two sessions killed one after the other: the first ended where the second began, and the
// second where this launch begins. Each is recovered against its own end.
TEST_F(BoardClientInput, EachKilledSessionIsRecoveredAgainstTheStartOfTheNext) {
    const auto data = dir_ / "data";
    const auto sessions = data / "board" / "sessions";
    fs::create_directories(sessions);
    const std::string first = app::sha256Hex("first"), second = app::sha256Hex("second");
    std::ofstream(data / "nestovo20.json") << "third";
    const std::string third = app::sha256Hex("third");
    const std::string header = R"({"format":"nestovo-replay","version":1,"seed":5})";
    const auto killed = [&](const char* name, const std::string& start, const std::string& end) {
        std::ofstream(sessions / (std::string(name) + ".json")) << Json{{"start", start}}.dump() << "\n";
        std::ofstream(sessions / (std::string(name) + ".jsonl"))
            << header << "\n"
            << R"({"frame":1,"time":0,"phase":"began","touches":[[1,0,0]]})"
            << "\n"
            << R"({"frame":5,"time":0,"save":1})"
            << "\n"
            << R"({"saved":1,"sha256":")" << end << "\"}\n"
            << R"({"frame":6,"time":0,"score":10})"
            << "\n";
    };
    killed("s000000000000001", first, second);
    killed("s000000000000002", second, third);
    app::Options options;
    options.dataDir = data.string();
    options.boardUrl = "http://127.0.0.1:9";
    options.recordFile = (dir_ / "this.jsonl").string();
    auto session = app::BoardSession::forOptions(options);
    ASSERT_TRUE(session);
    session.reset();
    std::vector<std::string> starts;
    for (const auto& entry : fs::directory_iterator(data / "board" / "queue"))
        starts.push_back(entry.path().filename().string().substr(0, 16) + " " +
                         Json::parse(readText(entry.path()))["start"].get<std::string>());
    std::sort(starts.begin(), starts.end());
    EXPECT_EQ(starts, (std::vector<std::string>{"s000000000000001 " + first, "s000000000000002 " + second}));
}

TEST_F(BoardClientInput, OnlyAWholeModuleIsOpened) {
    const fs::path module = fs::path(NESTOVO_BINARY_DIR) / "nestovo-board-http.so";
    ASSERT_TRUE(fs::exists(module));
    const auto cut = dir_ / "cut.so";
    fs::copy_file(module, cut);
    fs::resize_file(cut, fs::file_size(module) / 2);
    std::ofstream(dir_ / "text.so") << "not code\n";
    fs::create_directories(dir_ / "folder.so");
    const struct {
        fs::path file;
        bool opened;
    } cases[] = {{module, true}, {cut, false}, {dir_ / "text.so", false}, {dir_ / "folder.so", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        EXPECT_EQ(!app::moduleFileProblem(c.file.string()).has_value(), c.opened);
    }
}

// An installed game (a copy of the program under a prefix of its own) takes its bundle and its
// module from that prefix, even with the program in games/, and never the build tree's.
TEST_F(BoardClientInput, AnInstalledGameLoadsOnlyFromItsOwnPrefix) {
    FakeBoard fake;
    fake.answer("/v1/players", boardJson(201, R"({"name":"Tui","key":")" + kKey + "\"}"));
    const struct {
        const char* bin;
        bool module;
    } cases[] = {{"bin", true}, {"games", true}, {"bin", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bin) + (c.module ? " with its module" : " without a module"));
        const auto prefix = dir_ / "prefix";
        fs::remove_all(prefix);
        fs::create_directories(prefix / c.bin);
        fs::create_directories(prefix / "share");
        fs::copy_file(kGameProgram, prefix / c.bin / "nestovo");
        fs::create_directory_symlink(kBundle, prefix / "share" / "nestovo");
        if (c.module) {
            fs::create_directories(prefix / "lib" / "nestovo");
            fs::copy_file(fs::path(NESTOVO_BINARY_DIR) / "nestovo-board-http.so",
                          prefix / "lib" / "nestovo" / "nestovo-board-http.so");
        }
        const int joins = fake.count("/v1/players");
        std::string out;
        // From another working folder, where nothing of the game is.
        EXPECT_EQ(game("--data-dir '" + (dir_ / "data").string() + "' --board " + fake.url() + " --board-name Tui",
                       "wait 1\nboard\nquit\n", out, prefix / c.bin / "nestovo"),
                  0)
            << out;
        EXPECT_EQ(fake.count("/v1/players") - joins, c.module ? 1 : 0) << out;
        if (!c.module) {
            EXPECT_NE(out.find("cannot load the board's HTTP module"), std::string::npos) << out;
        }
        fs::remove_all(dir_ / "data");
    }
}

// Something else answering at the board's address is said once, in a line, while the join waits.
TEST_F(BoardClientInput, APortalInTheBoardsPlaceIsSaid) {
    FakeBoard fake;
    fake.answer("/v1/players", otherAnswer(200, "text/html", "<html><form>sign in to the network</form></html>"));
    std::string out;
    EXPECT_EQ(game("--data-dir '" + (dir_ / "data").string() + "' --board " + fake.url() + " --board-name Tui",
                   "wait 1\nboard\nquit\n", out),
              0);
    EXPECT_NE(out.find("Waiting for the board"), std::string::npos) << out;
    EXPECT_NE(out.find("not the board's"), std::string::npos) << out;
    EXPECT_FALSE(Json::parse(readText(dir_ / "data" / "board" / "player.json"))[fake.url()].contains("key"));
}

TEST_F(BoardClientInput, BoardFilesThatCannotBeKeptLeaveTheGamePlayingUnboarded) {
    const auto data = dir_ / "data";
    const struct {
        const char* what;
        std::function<void()> make;
        std::string arguments;
    } cases[] = {
        {"board is a file", [&] { std::ofstream(data / "board") << "x"; }, ""},
        {"recording to /dev/null", [] {}, "--record /dev/null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(data);
        fs::create_directories(data);
        c.make();
        std::string out;
        EXPECT_EQ(game("--data-dir '" + data.string() + "' --board http://127.0.0.1:9 " + c.arguments,
                       "tap Start\nwait 2\nquit\n", out),
                  0)
            << out;
        EXPECT_NE(out.find("playing without the board"), std::string::npos) << out;
    }
    // A recording never goes over the player's key.
    fs::remove_all(data);
    fs::create_directories(data / "board");
    std::ofstream(data / "board" / "player.json") << "{\"key\":1}";
    std::string out;
    EXPECT_EQ(game("--data-dir '" + data.string() + "' --record '" + (data / "board" / "player.json").string() + "'",
                   "quit\n", out),
              2);
    EXPECT_EQ(readText(data / "board" / "player.json"), "{\"key\":1}");
}

TEST_F(BoardClientInput, AReplayOfAnotherGamesRecordingSaysSo) {
    const auto recording = dir_ / "run.jsonl";
    std::string out;
    ASSERT_EQ(game("--data-dir '" + (dir_ / "data").string() + "' --seed 3 --record '" + recording.string() + "'",
                   "tap Start\nwait 1\nquit\n", out),
              0)
        << out;
    std::string text = readText(recording);
    const Json header = Json::parse(text.substr(0, text.find('\n')));
    ASSERT_TRUE(header.value("game", Json()).is_string()) << header.dump();
    for (const auto& [game, said] :
         {std::pair{header["game"].get<std::string>(), false}, std::pair{std::string("0.0.1"), true}}) {
        SCOPED_TRACE(game);
        Json changed = header;
        changed["game"] = game;
        std::ofstream(recording) << changed.dump() << text.substr(text.find('\n'));
        fs::remove_all(dir_ / "data");
        shell("timeout 60 '" + kGameProgram.string() + "' --headless --data-dir '" + (dir_ / "data").string() +
              "' --replay '" + recording.string() + "' > '" + (dir_ / "out.txt").string() + "' 2>&1");
        EXPECT_EQ(readText(dir_ / "out.txt").find("made by game 0.0.1") != std::string::npos, said)
            << readText(dir_ / "out.txt");
    }
}

}  // namespace
}  // namespace nestovo::board::testing
