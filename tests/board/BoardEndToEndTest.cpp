// The real board on 127.0.0.1, on SQLite and on a real PostgreSQL, fed recordings the real game made.
#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "board/BoardStore.h"
#include "board/Hashing.h"
#include "tests/board/BoardTestSupport.h"

namespace nestovo::board::testing {
namespace {

using Json = nlohmann::json;

struct Answer {
    int status = 0;
    Json body;
};

Answer send(const BoardProcess& board, const std::string& method, const std::string& path, const std::string& body = {},
            const std::string& key = {}) {
    auto client = board.client();
    httplib::Headers headers;
    if (!key.empty()) headers.emplace("Authorization", "Bearer " + key);
    const auto result =
        method == "GET" ? client.Get(path, headers) : client.Post(path, headers, body, "application/json");
    if (!result) return {0, Json(httplib::to_string(result.error()))};
    return {result->status, Json::parse(result->body, nullptr, false)};
}

std::string submissionBody(const RecordedSession& session, const std::string& start, std::vector<std::int64_t> scores,
                           const std::string& game = NESTOVO_GAME_VERSION) {
    return Json{{"game", game}, {"start", start}, {"scores", scores}, {"recording", session.recording}}.dump();
}

std::string startOf(const RecordedSession& session) {
    return session.startSave ? sha256Hex(*session.startSave) : kNewGameState;
}

std::string registerPlayer(const BoardProcess& board, const std::string& name) {
    const Answer answer = send(board, "POST", "/v1/players", Json{{"name", name}}.dump());
    EXPECT_EQ(answer.status, 201) << answer.body.dump();
    return answer.body.value("key", "");
}

// The recordings are made once for all tests: the game's own play, three sessions in a row on one
// save, and a second player's session.
class Recordings {
public:
    static const Recordings& get() {
        static const Recordings recordings;
        return recordings;
    }
    std::vector<RecordedSession> chain;  // three sessions, each starting where the last ended
    RecordedSession other;               // another first session, a different seed

private:
    Recordings() {
        const auto dir =
            std::filesystem::temp_directory_path() / ("nestovo-board-recordings-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        for (std::uint64_t seed : {3, 4, 5}) chain.push_back(playSession(dir / "chain", seed, 250));
        other = playSession(dir / "other", 11, 130);
        std::filesystem::remove_all(dir);
    }
};

// The database a board runs on: "sqlite" or "postgres".
class BoardEndToEnd : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info->name();
        std::replace(name.begin(), name.end(), '/', '-');
        // The process id too: two trees' tests may run at once on one machine.
        dir_ = std::filesystem::temp_directory_path() / ("nestovo-board-" + name + "-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        if (GetParam() == "postgres") {
            postgres_ = std::make_unique<PostgresServer>(dir_ / "pg");
            if (!postgres_->available()) GTEST_SKIP() << "PostgreSQL test skipped: " << postgres_->why();
            db_ = postgres_->url();
        } else {
            db_ = (dir_ / "board.sqlite").string();
        }
    }
    void TearDown() override {
        postgres_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::unique_ptr<BoardProcess> startBoard(std::vector<std::string> extra = {}) {
        auto board =
            std::make_unique<BoardProcess>(db_, dir_ / ("work-" + std::to_string(boards_++)), std::move(extra));
        EXPECT_TRUE(board->running()) << "the board did not start on " << db_;
        return board;
    }
    std::vector<std::string> dump() {
        BoardStore store(openDatabase(db_));
        return store.dump();
    }

    std::filesystem::path dir_;
    std::string db_;
    std::unique_ptr<PostgresServer> postgres_;
    int boards_ = 0;
};

TEST_P(BoardEndToEnd, VerifiedSessionsChainAndSurviveARestart) {
    const auto& recordings = Recordings::get();
    ASSERT_FALSE(recordings.chain[0].scores.empty()) << "the first session reported no score";
    auto board = startBoard();
    const std::string key = registerPlayer(*board, "Wren");

    for (const auto& session : recordings.chain) {
        const Answer answer =
            send(*board, "POST", "/v1/submissions", submissionBody(session, startOf(session), session.scores), key);
        ASSERT_EQ(answer.status, 200) << answer.body.dump();
        EXPECT_EQ(answer.body["rank"], 1);
        EXPECT_TRUE(answer.body["verified"].get<bool>());
    }
    std::int64_t best = 0;
    for (const auto& session : recordings.chain)
        for (const auto score : session.scores) best = std::max(best, score);

    const auto before = dump();
    // Of the three runs, the newest and the one that set the best are kept.
    const auto runs = std::count_if(before.begin(), before.end(),
                                    [](const std::string& row) { return row.starts_with("verified_runs|"); });
    EXPECT_GE(runs, 1);
    EXPECT_LE(runs, 2);
    const Answer me = send(*board, "GET", "/v1/me", {}, key);
    EXPECT_EQ(me.body["best"], best);
    EXPECT_EQ(me.body["rank"], 1);
    board->stop();

    auto again = startBoard();
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(send(*again, "GET", "/v1/me", {}, key).body, me.body);
    const Answer top = send(*again, "GET", "/v1/top");
    ASSERT_EQ(top.body["top"].size(), 1u);
    EXPECT_EQ(top.body["top"][0],
              (Json{{"rank", 1}, {"name", "Wren"}, {"score", best}, {"verified", true}, {"relaxed", false}}));
    // After the restart the chain goes on: the last session again (a longer recording of it
    // would start there too) is accepted from its own start.
    const auto& last = recordings.chain.back();
    EXPECT_EQ(send(*again, "POST", "/v1/submissions", submissionBody(last, startOf(last), last.scores), key).status,
              200);
}

// The game's own client: a headless game joins, plays and submits in the background; `state`
// shows the rank. Offline, the scores wait in the data directory and go out on a later launch,
// each launch chaining on the one before.
TEST_P(BoardEndToEnd, TheGameSubmitsAndSeesItsRank) {
    const auto play = [&](int port, std::uint64_t seed, const std::string& extra) {
        const auto script = dir_ / "play.txt";
        std::ofstream(script) << "tap Start\nwait 5\nautoplay on\nwait 250\nboard\nstate\nquit\n";
        const auto out = dir_ / "play.out";
        shell("'" + kGameProgram.string() + "' --headless --seed " + std::to_string(seed) + " --data-dir '" +
              (dir_ / "game").string() + "' --bundle '" + kBundle.string() +
              "' --board http://127.0.0.1:" + std::to_string(port) + " " + extra + " --script '" + script.string() +
              "' > '" + out.string() + "' 2>/dev/null");
        Json state;
        std::istringstream lines(readText(out));
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("{\"scene\"", 0) == 0) state = Json::parse(line);
        return state;
    };

    // Offline: nothing reaches a board, the launch's scores wait in the queue.
    const Json offline = play(freePort(), 21, "--board-name Wren");
    ASSERT_TRUE(offline.contains("board")) << offline.dump();
    EXPECT_FALSE(offline["board"]["reachable"].get<bool>());
    EXPECT_GE(offline["board"]["queued"].get<int>(), 1);
    EXPECT_TRUE(offline["board"]["rank"].is_null());

    auto board = startBoard();
    const Json first = play(board->port(), 22, "--board-name Wren");
    ASSERT_TRUE(first.contains("board")) << first.dump();
    EXPECT_EQ(first["board"]["player"], "Wren");
    EXPECT_EQ(first["board"]["rank"], 1) << first["board"].dump();
    EXPECT_TRUE(first["board"]["verified"].get<bool>());
    EXPECT_EQ(first["board"]["queued"], 0);
    ASSERT_FALSE(first["board"]["top"].empty());
    EXPECT_EQ(first["board"]["top"][0]["name"], "Wren");

    // The next launch starts where the last one ended; the board follows.
    const Json second = play(board->port(), 23, "");
    EXPECT_EQ(second["board"]["rank"], 1) << second["board"].dump();
    EXPECT_EQ(second["board"]["queued"], 0);
    std::int64_t best = 0;
    for (const auto& score : second["gameCenter"]["scores"]) best = std::max(best, score.get<std::int64_t>());
    EXPECT_GE(second["board"]["best"].get<std::int64_t>(), best);
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "game" / "board" / "queue") ||
                second["board"]["queued"].get<int>() == 0);
}

// Relaxed play lengthens every hover and reduced motion leaves the emitters' random draws out: a
// player who plays with either (set at any time, here by the headless command) gets other scores
// than the game as designed, and the board's replay must play with the same settings.
TEST_P(BoardEndToEnd, APlayerWithOtherSettingsIsVerified) {
    const auto dir = dir_ / "settings";
    const struct {
        const char* what;
        const char* commands;
    } cases[] = {
        // Eggs left to fall for a while fall later: fewer strikes, other catches after.
        {"relaxed", "setting relaxed on\nautoplay on\nwait 40\nautoplay off\nwait 25\n"},
        {"reduced motion", "wait 20\nsetting reducedMotion on\nsetting textSize large\nwait 3\n"},
    };
    auto board = startBoard({"--rate", "1000"});
    int player = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RecordedSession session = playSession(dir / c.what, 31, 250, c.commands);
        ASSERT_FALSE(session.scores.empty()) << "the session reported no score";
        const std::string key = registerPlayer(*board, "Plover" + std::to_string(player++));
        const Answer answer =
            send(*board, "POST", "/v1/submissions", submissionBody(session, startOf(session), session.scores), key);
        ASSERT_EQ(answer.status, 200) << answer.body.dump();
        EXPECT_EQ(answer.body.at("scores"), Json(session.scores));
        // A best played relaxed is marked, on the board and for its player.
        const bool relaxed = std::string(c.what) == "relaxed";
        EXPECT_EQ(send(*board, "GET", "/v1/me", {}, key).body["relaxed"], relaxed);
        int marked = 0;
        const Json top = send(*board, "GET", "/v1/top").body["top"];
        for (const auto& standing : top) {
            if (standing["name"] != "Plover" + std::to_string(player - 1)) continue;
            EXPECT_EQ(standing["relaxed"], relaxed);
            ++marked;
        }
        EXPECT_EQ(marked, 1) << "the player is on the board";
    }
}

// A headless game driven line by line through its standard input, so that a test can kill it
// at a known point of its play.
class DrivenGame {
public:
    explicit DrivenGame(std::vector<std::string> args) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            testkit::execArguments(std::move(args));
        }
        close(in[0]);
        close(out[1]);
        in_ = in[1];
        out_ = out[0];
    }
    ~DrivenGame() { kill(); }

    /// Sends one command; its answer (the first line that is a JSON object), or the last line read
    /// when none came within 120 s.
    std::string ask(const std::string& command) {
        const std::string line = command + "\n";
        if (write(in_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return "";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        std::string text;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd wait{out_, POLLIN, 0};
            if (poll(&wait, 1, 1000) <= 0) continue;
            char c = 0;
            if (read(out_, &c, 1) != 1) break;
            if (c != '\n') {
                text.push_back(c);
                continue;
            }
            console_ += text + "\n";
            if (text.starts_with("{")) return text;
            text.clear();
        }
        return text;
    }
    /// What the game said that was not an answer, so far.
    const std::string& console() const { return console_; }
    /// Waits for the game to end by itself (after `quit`), as it ends: the last snapshot queued.
    void finish() {
        if (pid_ <= 0) return;
        close(in_);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        close(out_);
    }
    /// Ends the game with `signal` (SIGKILL: nothing of its own ending runs) and waits for it.
    void kill(int signal = SIGKILL) {
        if (pid_ <= 0) return;
        ::kill(pid_, signal);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        close(in_);
        close(out_);
    }

private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string console_;
};

// A game killed after its last snapshot reached the board but after a later save reached the disk:
// the next launch starts from a save the board never saw. It sends the killed session's recording
// up to that save first, so the board follows, and its own scores are verified as before. Killed
// outright once the save is on disk, or ended by SIGTERM, which writes the save it holds and goes.
TEST_P(BoardEndToEnd, AKilledSessionIsPutRightByTheNextLaunch) {
    auto board = startBoard();
    const std::string url = "http://127.0.0.1:" + std::to_string(board->port());
    const auto me = [&](const std::string& key) { return send(*board, "GET", "/v1/me", {}, key).body; };
    const struct {
        const char* what;
        const char* name;
        int signal;
    } cases[] = {{"SIGKILL", "Wren", SIGKILL}, {"SIGTERM", "Tui", SIGTERM}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto data = dir_ / c.name;
        const auto save = data / "nestovo20.json";
        const auto gameArgs = [&](std::uint64_t seed) {
            return std::vector<std::string>{kGameProgram.string(),
                                            "--headless",
                                            "--seed",
                                            std::to_string(seed),
                                            "--data-dir",
                                            data.string(),
                                            "--bundle",
                                            kBundle.string(),
                                            "--board",
                                            url};
        };
        {
            auto args = gameArgs(41);
            args.insert(args.end(), {"--board-name", c.name});
            DrivenGame killed(args);
            for (const char* command : {"tap Start", "wait 5", "autoplay on", "wait 250"}) killed.ask(command);
            const Json first = Json::parse(killed.ask("board"));
            ASSERT_EQ(first["board"]["queued"], 0) << first.dump();
            ASSERT_FALSE(first["board"]["rank"].is_null()) << "the first score was verified: " << first.dump();
            // Play goes on and saves, and the game is killed.
            killed.ask("wait 40");
            if (c.signal == SIGKILL) killed.ask("flush");  // the save is on disk
            killed.kill(c.signal);
        }
        const std::string key = Json::parse(readText(data / "board" / "player.json"))[url]["key"];
        ASSERT_NE(me(key)["state"], sha256Hex(readText(save))) << "the save on disk is one the board has not seen";

        DrivenGame next(gameArgs(42));
        for (const char* command : {"tap Start", "wait 5", "autoplay on", "wait 250"}) next.ask(command);
        const Json answer = Json::parse(next.ask("board"));
        EXPECT_EQ(answer["board"]["queued"], 0) << answer.dump();
        EXPECT_EQ(next.console().find("The board refused"), std::string::npos) << next.console();
        EXPECT_EQ(next.console().find("The board cannot follow"), std::string::npos) << next.console();
        next.ask("quit");
        next.finish();
        EXPECT_TRUE(std::filesystem::is_empty(data / "board" / "sessions")) << "nothing is left to put right";

        // The launch after that sends the last one's end, and the board holds the save on disk.
        DrivenGame last(gameArgs(43));
        EXPECT_EQ(Json::parse(last.ask("board"))["board"]["queued"], 0);
        EXPECT_EQ(last.console().find("The board refused"), std::string::npos) << last.console();
        EXPECT_EQ(me(key)["state"], sha256Hex(readText(save)));
        last.ask("quit");
        last.finish();
    }
}

TEST_P(BoardEndToEnd, BadInputIsRefusedAndChangesNothing) {
    const auto& recordings = Recordings::get();
    const RecordedSession& first = recordings.chain[0];
    const RecordedSession& second = recordings.chain[1];
    auto board = startBoard({"--max-upload", "1", "--cpu-budget", "1", "--rate", "1000"});
    const std::string key = registerPlayer(*board, "Wren");
    registerPlayer(*board, "Alice");
    registerPlayer(*board, "Bob");
    ASSERT_EQ(send(*board, "POST", "/v1/submissions", submissionBody(first, "new", first.scores), key).status, 200);

    auto forged = first.scores;
    forged.back() += 1;
    RecordedSession reseeded = first;  // the same touches on another seed's game
    reseeded.recording.replace(reseeded.recording.find("\"seed\":"), 8, "\"seed\":9");
    RecordedSession shifted = first;  // every touch moved off what it touched
    for (std::size_t at = 0; (at = shifted.recording.find("[[", at)) != std::string::npos; at += 2) {
        const auto comma = shifted.recording.find(',', at);
        shifted.recording.insert(comma + 1, "3");
    }
    RecordedSession truncated = first;
    truncated.recording.resize(truncated.recording.size() * 2 / 3);
    RecordedSession endless = first;  // days of nothing after the play: more than a second of CPU
    endless.recording = endless.recording.substr(0, endless.recording.rfind("{\"end\""));
    endless.recording += "{\"end\": true, \"frame\": 1000000000, \"time\": 16666666.0}\n";
    const std::string start = startOf(second);
    const std::string sqlName = Json{{"name", "x'); DROP TABLE players;--"}}.dump();

    struct Case {
        const char* what;
        std::string method, path, body, key;
        int status;
    };
    const std::vector<Case> cases = {
        {"forged score", "POST", "/v1/submissions", submissionBody(second, start, forged), key, 422},
        {"scores left out", "POST", "/v1/submissions", submissionBody(second, start, {}), key, 422},
        {"another seed", "POST", "/v1/submissions", submissionBody(reseeded, "new", first.scores), key, 422},
        {"edited touches", "POST", "/v1/submissions", submissionBody(shifted, "new", first.scores), key, 422},
        {"truncated recording", "POST", "/v1/submissions", submissionBody(truncated, "new", first.scores), key, 422},
        {"over the CPU budget", "POST", "/v1/submissions", submissionBody(endless, "new", first.scores), key, 422},
        {"start not verified", "POST", "/v1/submissions", submissionBody(second, sha256Hex("elsewhere"), second.scores),
         key, 409},
        {"other game version", "POST", "/v1/submissions", submissionBody(second, start, second.scores, "0.0.1"), key,
         422},
        {"oversize upload", "POST", "/v1/submissions", std::string(2 * 1024 * 1024, ' '), key, 413},
        {"malformed JSON", "POST", "/v1/submissions", "{\"game\": ", key, 400},
        {"unknown field", "POST", "/v1/submissions",
         Json{{"game", NESTOVO_GAME_VERSION},
              {"start", "new"},
              {"scores", Json::array()},
              {"recording", "x"},
              {"best", 99}}
             .dump(),
         key, 400},
        {"unknown key", "POST", "/v1/submissions", submissionBody(second, start, second.scores), std::string(64, 'a'),
         401},
        {"no key", "POST", "/v1/submissions", submissionBody(second, start, second.scores), "", 401},
        {"SQL-looking name", "POST", "/v1/players", sqlName, "", 400},
        {"name taken, other case", "POST", "/v1/players", Json{{"name", "WREN"}}.dump(), "", 409},
        {"a name that reads as another's", "POST", "/v1/players", Json{{"name", "AI1ce"}}.dump(), "", 409},
        {"a name that reads as another's, in digits", "POST", "/v1/players", Json{{"name", "B0b"}}.dump(), "", 409},
        {"name too long", "POST", "/v1/players", Json{{"name", std::string(21, 'a')}}.dump(), "", 400},
        {"top count out of range", "GET", "/v1/top?count=1000", "", "", 400},
    };
    const auto before = dump();
    for (const auto& c : cases) {
        const Answer answer = send(*board, c.method, c.path, c.body, c.key);
        EXPECT_EQ(answer.status, c.status) << c.what << ": " << answer.body.dump();
        EXPECT_TRUE(answer.body.is_object() && answer.body.contains("error") && answer.body["error"].is_string())
            << c.what << ": " << answer.body.dump();
        EXPECT_EQ(dump(), before) << c.what;
    }
    // The honest next session still goes through after all that.
    EXPECT_EQ(send(*board, "POST", "/v1/submissions", submissionBody(second, start, second.scores), key).status, 200);
}

// A join whose answer was lost is sent again with the same token and gets a key for the same
// player; any other join of that name still finds it taken, and once the player's key has been
// used the token opens nothing.
TEST_P(BoardEndToEnd, AJoinSentAgainGetsItsOwnPlace) {
    auto board = startBoard({"--registration-rate", "1000"});
    const auto join = [&](const std::string& name, const std::string& token) {
        Json body = {{"name", name}};
        if (!token.empty()) body["token"] = token;
        return send(*board, "POST", "/v1/players", body.dump());
    };
    const auto players = [&] {
        const auto rows = dump();
        return std::count_if(rows.begin(), rows.end(),
                             [](const std::string& row) { return row.starts_with("players|"); });
    };
    const std::string token = sha256Hex("the join's token"), stranger = sha256Hex("someone else's");

    const Answer first = join("Wren", token);
    ASSERT_EQ(first.status, 201) << first.body.dump();
    const Answer again = join("wren", token);  // the first answer never arrived
    ASSERT_EQ(again.status, 201) << again.body.dump();
    EXPECT_EQ(again.body["name"], "Wren") << "the player's own name, as first given";
    EXPECT_NE(again.body["key"], first.body["key"]);
    EXPECT_EQ(players(), 1);

    const auto before = dump();
    for (const auto& [name, other] : {std::pair{"Wren", stranger}, std::pair{"WREN", std::string()}}) {
        const Answer taken = join(name, other);
        EXPECT_EQ(taken.status, 409) << taken.body.dump();
        EXPECT_EQ(dump(), before);
    }
    // Only the newest key is the player's.
    EXPECT_EQ(send(*board, "GET", "/v1/me", {}, first.body["key"]).status, 401);
    const Answer me = send(*board, "GET", "/v1/me", {}, again.body["key"]);
    ASSERT_EQ(me.status, 200) << me.body.dump();
    EXPECT_EQ(me.body["name"], "Wren");
    // The key has been used: the join is done with.
    EXPECT_EQ(join("Wren", token).status, 409);
    EXPECT_EQ(send(*board, "GET", "/v1/me", {}, again.body["key"]).status, 200);
    EXPECT_EQ(players(), 1);
}

TEST_P(BoardEndToEnd, TooManyRequestsFromOneKeyAreRefused) {
    auto board = startBoard({"--rate", "3"});
    const std::string key = registerPlayer(*board, "Wren");
    int refused = 0;
    for (int i = 0; i < 6; ++i) refused += send(*board, "GET", "/v1/me", {}, key).status == 429;
    EXPECT_EQ(refused, 3);
}

TEST_P(BoardEndToEnd, HundredConcurrentSubmissionsLoseNothing) {
    const auto& recordings = Recordings::get();
    const RecordedSession& better = recordings.chain[0];
    const RecordedSession& worse = recordings.other;
    const auto bestOf = [](const RecordedSession& s) { return *std::max_element(s.scores.begin(), s.scores.end()); };
    ASSERT_FALSE(worse.scores.empty());
    ASSERT_GT(bestOf(better), bestOf(worse));
    // A hundred players behind one address (here all on 127.0.0.1), each replay given a place.
    const std::vector<std::string> roomy = {
        "--http-threads", "256", "--replays-per-address", "100", "--connections-per-address", "256"};
    auto board =
        startBoard({"--registration-rate", "1000", roomy[0], roomy[1], roomy[2], roomy[3], roomy[4], roomy[5]});
    // Two processes on one PostgreSQL database: the second answers for what the first stored.
    auto second = GetParam() == "postgres" ? startBoard(roomy) : nullptr;

    constexpr int kPlayers = 100;
    std::vector<std::string> keys;
    for (int i = 0; i < kPlayers; ++i) keys.push_back(registerPlayer(*board, "bird" + std::to_string(i)));
    std::vector<Answer> answers(kPlayers);
    std::vector<int> unanswered(kPlayers, 0);
    std::vector<std::thread> senders;
    for (int i = 0; i < kPlayers; ++i) {
        senders.emplace_back([&, i] {
            const RecordedSession& session = i % 2 ? worse : better;
            const BoardProcess& to = second && i % 3 == 0 ? *second : *board;
            // A connection lost in a burst is sent again, as the game's client does.
            for (int attempt = 0; attempt < 5; ++attempt) {
                answers[i] =
                    send(to, "POST", "/v1/submissions", submissionBody(session, "new", session.scores), keys[i]);
                if (answers[i].status != 0) break;
                ++unanswered[i];
            }
        });
    }
    for (auto& sender : senders) sender.join();
    for (int i = 0; i < kPlayers; ++i) {
        // Sent again after a lost answer, a submission the board did take is refused as a start it
        // has moved past; the ranks below show it was kept.
        if (unanswered[i] > 0 && answers[i].status == 409) continue;
        EXPECT_EQ(answers[i].status, 200) << answers[i].body.dump();
    }

    const auto top = send(*board, "GET", "/v1/top?count=100").body["top"];
    ASSERT_EQ(top.size(), static_cast<std::size_t>(kPlayers));
    for (std::size_t i = 0; i < top.size(); ++i)
        EXPECT_EQ(top[i]["rank"], i < kPlayers / 2 ? 1 : kPlayers / 2 + 1) << top[i].dump();
    for (int i = 0; i < kPlayers; i += 7) {
        const Answer me = send(*board, "GET", "/v1/me", {}, keys[i]);
        EXPECT_EQ(me.body["rank"], i % 2 ? kPlayers / 2 + 1 : 1);
        if (second) {
            EXPECT_EQ(send(*second, "GET", "/v1/me", {}, keys[i]).body, me.body);
        }
    }
    if (second) {
        EXPECT_EQ(send(*second, "GET", "/v1/top?count=100").body["top"], top);
    }
}

// Boards started at once on an empty database all start, and the schema is made once.
TEST_P(BoardEndToEnd, BoardsStartingTogetherAllStart) {
    constexpr int kBoards = 4;
    std::vector<std::unique_ptr<BoardProcess>> boards(kBoards);
    std::vector<std::thread> starting;
    for (int i = 0; i < kBoards; ++i)
        starting.emplace_back(
            [&, i] { boards[i] = std::make_unique<BoardProcess>(db_, dir_ / ("work-" + std::to_string(i))); });
    for (auto& thread : starting) thread.join();
    for (const auto& board : boards) EXPECT_TRUE(board->running());
    std::vector<std::string> versions;
    for (const auto& row : dump())
        if (row.starts_with("schema_migrations|")) versions.push_back(row);
    EXPECT_EQ(versions.size(), static_cast<std::size_t>(BoardStore::latestSchemaVersion()));
    // Equal scores: the one stored first ranks first, whichever board stored it.
    const auto& session = Recordings::get().chain[0];
    const std::string first = registerPlayer(*boards[1], "Zed"), second = registerPlayer(*boards[2], "Amy");
    ASSERT_EQ(send(*boards[1], "POST", "/v1/submissions", submissionBody(session, "new", session.scores), first).status,
              200);
    ASSERT_EQ(
        send(*boards[2], "POST", "/v1/submissions", submissionBody(session, "new", session.scores), second).status,
        200);
    const Json top = send(*boards[3], "GET", "/v1/top").body["top"];
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0]["name"], "Zed");
    EXPECT_EQ(top[1]["name"], "Amy");
    EXPECT_EQ(top[1]["rank"], 1);
}

// What an operator watches: the health of the database and the replays, and the counts of
// requests by route and status, replays, their CPU and the database's time.
TEST_P(BoardEndToEnd, HealthAndMetricsSayWhatHappened) {
    auto board = startBoard();
    const Answer health = send(*board, "GET", "/v1/health");
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body["database"], true);
    EXPECT_EQ(health.body["replays"]["running"], 0);

    const auto& session = Recordings::get().chain[0];
    const std::string key = registerPlayer(*board, "Wren");
    EXPECT_EQ(send(*board, "POST", "/v1/submissions", submissionBody(session, "new", session.scores), key).status, 200);
    EXPECT_EQ(send(*board, "GET", "/v1/me", {}, std::string(64, 'a')).status, 401);
    EXPECT_EQ(send(*board, "GET", "/v1/nothing-here").status, 404);

    auto client = board->client();
    const auto metrics = client.Get("/metrics");
    ASSERT_TRUE(metrics);
    EXPECT_EQ(metrics->status, 200);
    std::map<std::string, double> values;
    std::istringstream lines(metrics->body);
    for (std::string line; std::getline(lines, line);)
        if (!line.starts_with("#")) values[line.substr(0, line.rfind(' '))] = std::stod(line.substr(line.rfind(' ')));
    EXPECT_EQ(values["nestovo_board_requests_total{path=\"/v1/players\",status=\"201\"}"], 1);
    EXPECT_EQ(values["nestovo_board_requests_total{path=\"/v1/submissions\",status=\"200\"}"], 1);
    EXPECT_EQ(values["nestovo_board_requests_total{path=\"/v1/me\",status=\"401\"}"], 1);
    EXPECT_EQ(values["nestovo_board_requests_total{path=\"other\",status=\"404\"}"], 1);
    EXPECT_EQ(values["nestovo_board_replays_total"], 1);
    EXPECT_GT(values["nestovo_board_replay_cpu_seconds_total"], 0.0);
    EXPECT_GT(values["nestovo_board_database_calls_total"], 3);
    EXPECT_EQ(values["nestovo_board_replays_queued"], 0);
}

// A client on another loopback address (127.0.0.N), as players behind other addresses are.
Answer sendFrom(const BoardProcess& board, int address, const std::string& path, const std::string& body,
                const std::string& key, std::string* retryAfter = nullptr) {
    auto client = board.client();
    client.set_socket_options(fromLoopback(address));
    const httplib::Headers headers = {{"Authorization", "Bearer " + key}};
    const auto result = body.empty() ? client.Get(path, headers) : client.Post(path, headers, body, "application/json");
    if (!result) return {0, Json(httplib::to_string(result.error()))};
    if (retryAfter) *retryAfter = result->get_header_value("Retry-After");
    return {result->status, Json::parse(result->body, nullptr, false)};
}

// Days of nothing after the play: more than the CPU budget to replay, so it holds a worker.
RecordedSession endlessOf(const RecordedSession& session) {
    RecordedSession endless = session;
    endless.recording = endless.recording.substr(0, endless.recording.rfind("{\"end\""));
    endless.recording += "{\"end\": true, \"frame\": 1000000000, \"time\": 16666666.0}\n";
    return endless;
}

// Replays wait in a queue of their own, at most one a player and a few an address, and half the
// request threads at most wait on it: a flood of long replays is told to come back later, and
// reads are answered all the while.
TEST_P(BoardEndToEnd, LongReplaysWaitTheirTurnAndReadsGoOn) {
    const RecordedSession endless = endlessOf(Recordings::get().chain[0]);
    const std::string body = submissionBody(endless, "new", {1});
    auto board = startBoard({"--workers", "1", "--cpu-budget", "1", "--http-threads", "6", "--replays-per-address", "2",
                             "--registration-rate", "1000", "--rate", "1000"});
    std::vector<std::string> keys;
    for (int i = 0; i < 5; ++i) keys.push_back(registerPlayer(*board, "Heron" + std::to_string(i)));
    const auto health = [&] { return send(*board, "GET", "/v1/health").body; };

    // Three long replays from two players on two addresses: the queue (half of six threads) is full.
    std::vector<Answer> slow(3);
    std::vector<std::thread> senders;
    const struct { int address, player; } floods[] = {{2, 0}, {3, 1}, {3, 2}};
    for (int i = 0; i < 3; ++i)
        senders.emplace_back(
            [&, i] { slow[i] = sendFrom(*board, floods[i].address, "/v1/submissions", body, keys[floods[i].player]); });
    Json replays;
    for (int i = 0; i < 600; ++i) {
        replays = health()["replays"];
        if (replays["running"].get<int>() + replays["queued"].get<int>() == 3) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(replays["running"], 1) << replays.dump();
    ASSERT_EQ(replays["queued"], 2) << replays.dump();

    struct Case {
        const char* what;
        int address, player, status;
    };
    for (const Case& c : {Case{"the same player again", 4, 0, 429}, Case{"a third from one address", 3, 3, 429},
                          Case{"the queue is full", 5, 4, 503}}) {
        std::string retryAfter;
        const Answer answer = sendFrom(*board, c.address, "/v1/submissions", body, keys[c.player], &retryAfter);
        EXPECT_EQ(answer.status, c.status) << c.what << ": " << answer.body.dump();
        EXPECT_FALSE(retryAfter.empty()) << c.what;
    }
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(send(*board, "GET", "/v1/top").status, 200) << "reads are answered while replays wait";
        EXPECT_EQ(sendFrom(*board, 6, "/v1/me", "", keys[4]).status, 200);
    }
    for (auto& sender : senders) sender.join();
    for (const auto& answer : slow) EXPECT_EQ(answer.status, 422) << answer.body.dump();
}

// Failures on the board's side answer 503 with Retry-After, and the game keeps the score to send
// again; once the board can replay again it takes it. Here the board's scratch folder is taken
// away and a file put in its place.
TEST_P(BoardEndToEnd, TheBoardsOwnFailureKeepsTheScore) {
    const std::filesystem::path work = dir_ / "work-0";
    auto board = startBoard();
    std::filesystem::path own;
    for (const auto& entry : std::filesystem::directory_iterator(work)) own = entry.path();
    ASSERT_FALSE(own.empty());
    std::filesystem::remove_all(own);
    std::ofstream(own) << "not a folder";

    const auto play = [&](std::uint64_t seed, const std::string& extra) {
        const auto script = dir_ / "play.txt";
        std::ofstream(script) << "tap Start\nwait 5\nautoplay on\nwait 250\nboard\nquit\n";
        const auto out = dir_ / "play.out";
        shell("'" + kGameProgram.string() + "' --headless --seed " + std::to_string(seed) + " --data-dir '" +
              (dir_ / "game").string() + "' --bundle '" + kBundle.string() +
              "' --board http://127.0.0.1:" + std::to_string(board->port()) + " " + extra + " --script '" +
              script.string() + "' > '" + out.string() + "' 2>/dev/null");
        std::istringstream lines(readText(out));
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with("{\"board\"")) return Json::parse(line)["board"];
        return Json();
    };
    const Json waiting = play(51, "--board-name Wren");
    ASSERT_TRUE(waiting.is_object());
    EXPECT_GE(waiting["queued"].get<int>(), 1) << waiting.dump();
    EXPECT_TRUE(waiting["rank"].is_null()) << waiting.dump();

    std::filesystem::remove(own);  // the operator mends the folder
    const Json sent = play(52, "");
    ASSERT_TRUE(sent.is_object());
    EXPECT_EQ(sent["queued"], 0) << sent.dump();
    EXPECT_EQ(sent["rank"], 1) << sent.dump();
}

// The verifier is the program the board started as: replacing or removing it on disk (an upgrade
// in place) changes nothing under a running board.
TEST_P(BoardEndToEnd, TheVerifierIsTheProgramTheBoardStartedAs) {
    const std::filesystem::path program = dir_ / "nestovo-board";
    std::filesystem::copy_file(kBoardProgram, program);
    BoardProcess board(db_, dir_ / "work", {}, program);
    ASSERT_TRUE(board.running());
    std::filesystem::remove(program);
    std::ofstream(program) << "#!/bin/sh\nexit 1\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);

    const auto& session = Recordings::get().chain[0];
    const std::string key = registerPlayer(board, "Wren");
    const Answer answer = send(board, "POST", "/v1/submissions", submissionBody(session, "new", session.scores), key);
    EXPECT_EQ(answer.status, 200) << answer.body.dump();
    // The same submission sent again (its answer lost) is answered alike and stored once.
    const auto before = dump();
    const Answer again = send(board, "POST", "/v1/submissions", submissionBody(session, "new", session.scores), key);
    EXPECT_EQ(again.status, 200) << again.body.dump();
    EXPECT_EQ(again.body, answer.body);
    EXPECT_EQ(dump(), before);
}

// Sends `request` as it is on a connection of its own, and reads what comes back until the board
// closes it or 20 s pass.
std::string rawExchange(int port, const std::string& request) {
    const int s = connectFrom(1, port);
    std::string answer;
    if (s >= 0 && write(s, request.data(), request.size()) == static_cast<ssize_t>(request.size()))
        answer = readUntilClosed(s);
    if (s >= 0) close(s);
    return answer;
}

// A large body is refused from its headers alone, before a byte of it is read: a join is a few
// bytes, and only a player's key may send more.
TEST_P(BoardEndToEnd, LargeBodiesAreRefusedBeforeTheyAreRead) {
    auto board = startBoard();
    const std::string key = registerPlayer(*board, "Wren");
    const struct {
        const char* what;
        std::string head;
        const char* status;
    } cases[] = {
        {"a join of 16 MiB", "POST /v1/players HTTP/1.1\r\nContent-Length: 16777216\r\n", " 413 "},
        {"a join of 5 KiB", "POST /v1/players HTTP/1.1\r\nContent-Length: 5000\r\n", " 413 "},
        {"a join in chunks", "POST /v1/players HTTP/1.1\r\nTransfer-Encoding: chunked\r\n", " 413 "},
        {"a submission with no key", "POST /v1/submissions HTTP/1.1\r\nContent-Length: 16777216\r\n", " 401 "},
        {"a submission with an unknown key",
         "POST /v1/submissions HTTP/1.1\r\nAuthorization: Bearer " + std::string(64, 'a') +
             "\r\nContent-Length: 16777216\r\n",
         " 401 "},
    };
    const auto before = dump();
    for (const auto& c : cases) {
        const std::string answer =
            rawExchange(board->port(), c.head + "Host: 127.0.0.1\r\nContent-Type: application/json\r\n\r\n{\"na");
        EXPECT_EQ(answer.substr(0, 14).find(c.status), 8u) << c.what << ": " << answer;
        EXPECT_NE(answer.find("{\"error\""), std::string::npos) << c.what << ": " << answer;
    }
    EXPECT_EQ(dump(), before);
    // A join of its own size still goes through, and a player's key still sends a submission.
    EXPECT_FALSE(registerPlayer(*board, "Tui").empty());
    const auto& session = Recordings::get().chain[0];
    EXPECT_EQ(send(*board, "POST", "/v1/submissions", submissionBody(session, "new", session.scores), key).status, 200);
}

INSTANTIATE_TEST_SUITE_P(Backends, BoardEndToEnd, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace nestovo::board::testing
