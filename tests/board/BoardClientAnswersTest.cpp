// The board client against whatever answers at the board's address: the board's own answers,
// the board failing or busy, and things that are not the board at all (a captive portal, a
// proxy, a hostile server). A score is dropped only on the board's own refusal.
#include <sys/stat.h>

#include <memory>

#include "app/board/BoardClient.h"
#include "tests/board/BoardTestSupport.h"
#include "tests/board/FakeBoard.h"

namespace nestovo::board::testing {
namespace {

using Json = nlohmann::json;

class BoardClientAnswers : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ =
            std::filesystem::temp_directory_path() / ("nestovo-client-answers-" + std::to_string(getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "queue");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // A player who joined already, with one score waiting in the queue.
    void joinedWithAQueuedScore(const std::string& url) {
        std::ofstream(dir_ / "player.json") << Json{{url, {{"name", "Wren"}, {"key", kKey}}}}.dump();
        std::ofstream(queued_) << R"({"game":"1","start":"new","scores":[10],"recording":"x\n"})";
    }

    std::filesystem::path dir_;
    std::filesystem::path queued_ = std::filesystem::path();
};

TEST_F(BoardClientAnswers, AScoreIsDroppedOnlyOnTheBoardsOwnRefusal) {
    const std::string gzip = std::string("\x1f\x8b\x08\x00", 4) + std::string(200, '\0');
    const struct {
        const char* what;
        FakeBoard::Answer answer;
        bool kept;
    } cases[] = {
        {"the board's acceptance", boardJson(200, kAccepted), false},
        {"the board's refusal", boardJson(422, R"({"error":"the recording was not accepted: no"})"), false},
        {"a chain the board cannot follow",
         boardJson(409, R"({"error":"starts from a save the board has not verified"})"), false},
        {"too many requests", boardJson(429, R"({"error":"wait a minute"})"), true},
        {"the board failing",
         otherAnswer(503, "application/json", R"({"error":"send again later"})", {{"Retry-After", "5"}}), true},
        {"a gateway's error page", otherAnswer(502, "text/html", "<html>bad gateway</html>"), true},
        {"a captive portal's page", otherAnswer(200, "text/html", "<html><form>sign in</form></html>"), true},
        {"a moved address", otherAnswer(301, "text/html", "", {{"Location", "http://elsewhere/"}}), true},
        {"a proxy's not found", otherAnswer(404, "text/html", "<html>not found</html>"), true},
        {"not found in JSON", boardJson(404, R"({"error":"no such request"})"), true},
        {"JSON of another make", boardJson(200, R"({"ok":1})"), true},
        {"acceptance of the wrong type", boardJson(200, R"({"accepted":"yes"})"), true},
        {"a list, not an object", boardJson(200, "[1,2,3]"), true},
        {"compressed though never asked", otherAnswer(200, "application/json", gzip, {{"Content-Encoding", "gzip"}}),
         true},
        {"an answer far too long", boardJson(200, R"({"accepted":true,"pad":")" + std::string(2 << 20, 'x') + "\"}"),
         true},
        {"a refusal without the board's error", boardJson(422, R"({"reason":"no"})"), true},
        {"a refusal without words", boardJson(409, R"({"error":""})"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeBoard fake;
        fake.answer("/v1/submissions", c.answer);
        fake.answer("/v1/me", boardJson(200, kStanding));
        fake.answer("/v1/top", boardJson(200, kTop));
        queued_ = dir_ / "queue" / "s000000000000001-000000000001.json";
        joinedWithAQueuedScore(fake.url());
        {
            app::BoardClient client(fake.url(), dir_);
            client.waitForAnswers(std::chrono::seconds(20));
            EXPECT_GE(fake.count("/v1/submissions"), 1);
            const auto status = client.takeStatus();
            ASSERT_TRUE(status);
            EXPECT_EQ(status->queued, c.kept ? 1 : 0);
            // A score dropped on a refusal is always told.
            if (!c.kept && c.answer.status != 200) {
                EXPECT_FALSE(status->lastRefusal.empty());
            }
        }
        EXPECT_EQ(std::filesystem::exists(queued_), c.kept);
        std::filesystem::remove(queued_);
    }
}

TEST_F(BoardClientAnswers, SendAgainIsSentAgainUntilTheBoardTakesIt) {
    FakeBoard fake;
    fake.route("/v1/submissions", [](int n, const httplib::Request&) {
        return n < 2 ? boardJson(409, R"({"error":"another submission changed this player's state first; send again"})")
                     : boardJson(200, kAccepted);
    });
    fake.answer("/v1/me", boardJson(200, kStanding));
    fake.answer("/v1/top", boardJson(200, kTop));
    queued_ = dir_ / "queue" / "s000000000000001-000000000001.json";
    joinedWithAQueuedScore(fake.url());
    app::BoardClient client(fake.url(), dir_);
    for (int i = 0; i < 20 && std::filesystem::exists(queued_); ++i) client.waitForAnswers(std::chrono::seconds(5));
    EXPECT_FALSE(std::filesystem::exists(queued_));
    EXPECT_EQ(fake.count("/v1/submissions"), 3);
    const auto status = client.takeStatus();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->lastRefusal, "");
}

// A top list of `count` rows, each as the board sends them.
std::string topRows(int count) {
    std::string rows = R"({"top":[)";
    for (int i = 0; i < count; ++i) rows += R"({"rank":1,"name":"Wren","score":1},)";
    rows.back() = ']';
    return rows + "}";
}

TEST_F(BoardClientAnswers, NamesAndStandingsOfTheWrongShapeAreNotTaken) {
    const std::string key = R"("key":")" + std::string(64, 'b') + "\"";
    const struct {
        const char* what;
        bool joined;  // the player has a key already: the standing is asked at once
        std::string join;
        std::string me;
        std::string top;
        std::string player;  // as the client knows it after
        std::size_t lines;
    } cases[] = {
        {"the board's own join", false, "{\"name\":\"Tui\"," + key + "}", kStanding, kTop, "Wren", 1},
        {"a joined name that is a number", false, "{\"name\":5," + key + "}", kStanding, kTop, "", 0},
        {"a joined name that is null", false, "{\"name\":null," + key + "}", kStanding, kTop, "", 0},
        {"a joined name that is a list", false, "{\"name\":[\"x\"]," + key + "}", kStanding, kTop, "", 0},
        {"a key that is not one", false, R"({"name":"Tui","key":"short"})", kStanding, kTop, "", 0},
        {"a standing whose name is a number", true, "", R"({"name":5,"rank":1})", kTop, "Mahi", 1},
        {"a standing whose name is null", true, "", R"({"name":null,"best":[1]})", kTop, "Mahi", 1},
        {"a standing whose name is a list", true, "", R"({"name":["x"],"rank":"1"})", kTop, "Mahi", 1},
        {"a top list of the wrong shape", true, "", kStanding, R"({"top":[{"name":5},7,null]})", "Wren", 0},
        {"a top list that is not one", true, "", kStanding, R"({"top":{"a":1}})", "Wren", 0},
        {"a million rows", true, "", kStanding, topRows(1000000), "Wren", 0},
        {"two hundred rows", true, "", kStanding, topRows(200), "Wren", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeBoard fake;
        fake.answer("/v1/players", boardJson(201, c.join));
        fake.answer("/v1/me", boardJson(200, c.me));
        fake.answer("/v1/top", boardJson(200, c.top));
        std::filesystem::remove(dir_ / "player.json");
        if (c.joined)
            std::ofstream(dir_ / "player.json") << Json{{fake.url(), {{"name", "Mahi"}, {"key", kKey}}}}.dump();
        app::BoardClient client(fake.url(), dir_);
        if (!c.joined) client.join("Tui");
        client.waitForAnswers(std::chrono::seconds(20));
        const auto status = client.takeStatus();
        ASSERT_TRUE(status);
        EXPECT_EQ(status->player, c.player);
        EXPECT_EQ(status->top.size(), c.lines);
        EXPECT_GE(fake.count(c.joined ? "/v1/me" : "/v1/players"), 1);
    }
}

// A board that takes the request and never answers: the game quits all the same, within the
// client's bound, and the snapshot handed over meanwhile reaches the queue.
TEST_F(BoardClientAnswers, QuittingWaitsNoLongerThanItsBoundForASilentBoard) {
    FakeBoard fake;
    FakeBoard::Answer silent;
    silent.hang = true;
    fake.answer("/v1/submissions", silent);
    queued_ = dir_ / "queue" / "s000000000000001-000000000001.json";
    joinedWithAQueuedScore(fake.url());
    std::ofstream(dir_ / "rec.jsonl") << "{\"format\":\"nestovo-replay\"}\n{\"frame\":1}\n";
    auto client = std::make_unique<app::BoardClient>(fake.url(), dir_);
    for (int i = 0; i < 500 && fake.count("/v1/submissions") == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(fake.count("/v1/submissions"), 1);
    app::BoardClient::Snapshot last;
    last.session = "s000000000000002";
    last.recording = dir_ / "rec.jsonl";
    last.bytes = std::filesystem::file_size(last.recording);
    last.start = "new";
    client->submit(last);
    const auto before = std::chrono::steady_clock::now();
    client.reset();
    // The client's bound is 3 s; a client that waited for the board took a minute.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
    int snapshots = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "queue"))
        snapshots += entry.path().filename().string().starts_with("s000000000000002-");
    EXPECT_EQ(snapshots, 1);
    EXPECT_TRUE(std::filesystem::exists(queued_));
}

}  // namespace
}  // namespace nestovo::board::testing
