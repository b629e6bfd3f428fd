// The game's board client against the real board, through a proxy that loses answers the way a
// network does: the board did the work, the client never heard.
#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "app/board/BoardClient.h"
#include "board/BoardStore.h"
#include "tests/board/BoardTestSupport.h"

namespace nestovo::board::testing {
namespace {

using Json = nlohmann::json;

// Passes every request on to the board, but while it is losing joins it answers each with a
// gateway timeout once the board has taken it. It keeps the token of every join it saw.
class LossyProxy {
public:
    explicit LossyProxy(int boardPort) : boardPort_(boardPort) {
        const auto pass = [this](const httplib::Request& req, httplib::Response& res) {
            httplib::Client board("127.0.0.1", boardPort_);
            board.set_read_timeout(120, 0);
            httplib::Headers headers;
            if (req.has_header("Authorization"))
                headers.emplace("Authorization", req.get_header_value("Authorization"));
            const auto result = req.method == "GET" ? board.Get(req.target, headers)
                                                    : board.Post(req.target, headers, req.body, "application/json");
            if (!result) {
                res.status = 502;
                return;
            }
            res.status = result->status;
            res.set_content(result->body, "application/json");
            if (req.path != "/v1/players") return;
            std::lock_guard lock(mutex_);
            joinTokens_.push_back(Json::parse(req.body, nullptr, false).value("token", ""));
            if (losing_) {
                res.status = 504;
                res.set_content(R"({"error": "the board did not answer in time"})", "application/json");
            }
            seen_.notify_all();
        };
        server_.Get(R"(/v1/.*)", pass);
        server_.Post(R"(/v1/.*)", pass);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~LossyProxy() {
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    /// Waits until a join has been lost (at most a minute); whether one was.
    bool lostAJoin() {
        std::unique_lock lock(mutex_);
        return seen_.wait_for(lock, std::chrono::seconds(60), [this] { return !joinTokens_.empty(); });
    }
    void stopLosing() {
        std::lock_guard lock(mutex_);
        losing_ = false;
    }
    std::vector<std::string> joinTokens() {
        std::lock_guard lock(mutex_);
        return joinTokens_;
    }

private:
    int boardPort_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable seen_;
    bool losing_ = true;
    std::vector<std::string> joinTokens_;
};

TEST(BoardClient, AJoinWhoseAnswerWasLostGetsItsPlaceWhenSentAgain) {
    const auto dir = std::filesystem::temp_directory_path() / ("nestovo-board-client-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    BoardProcess board((dir / "board.sqlite").string(), dir / "work");
    ASSERT_TRUE(board.running());

    const struct {
        const char* what;
        const char* name;
        bool gameEndsFirst;  // the game ends before the answer: the next launch goes on with the join
    } cases[] = {{"sent again by the same launch", "Wren", false}, {"taken up by the next launch", "Tui", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LossyProxy proxy(board.port());
        const auto folder = dir / c.name;
        const auto playerFile = folder / "player.json";
        auto client = std::make_unique<app::BoardClient>(proxy.url(), folder);
        client->join(c.name);
        ASSERT_TRUE(proxy.lostAJoin());
        if (c.gameEndsFirst) {
            client.reset();
            // Kept before the first try, and not given up with the game.
            const Json pending = Json::parse(readText(playerFile))[proxy.url()];
            EXPECT_EQ(pending["name"], c.name);
            EXPECT_EQ(pending["joinToken"], proxy.joinTokens().front()) << pending.dump();
            EXPECT_FALSE(pending.contains("key"));
        }
        proxy.stopLosing();
        if (c.gameEndsFirst) client = std::make_unique<app::BoardClient>(proxy.url(), folder);
        client->waitForAnswers(std::chrono::seconds(60));
        const auto status = client->takeStatus();
        ASSERT_TRUE(status);
        EXPECT_EQ(status->player, c.name) << status->lastRefusal;
        client.reset();

        const auto tokens = proxy.joinTokens();
        ASSERT_GE(tokens.size(), 2u);
        for (const auto& token : tokens) EXPECT_EQ(token, tokens.front()) << "every try sends the same token";
        EXPECT_EQ(tokens.front().size(), 64u);
        const Json kept = Json::parse(readText(playerFile))[proxy.url()];
        EXPECT_FALSE(kept.contains("joinToken")) << kept.dump();
        ASSERT_TRUE(kept["key"].is_string()) << kept.dump();
        httplib::Client direct("127.0.0.1", board.port());
        const auto me = direct.Get("/v1/me", {{"Authorization", "Bearer " + kept["key"].get<std::string>()}});
        ASSERT_TRUE(me);
        EXPECT_EQ(me->status, 200);
        EXPECT_EQ(Json::parse(me->body).value("name", ""), c.name);
    }
    // One player each, for all the joins that were sent.
    BoardStore store(openDatabase((dir / "board.sqlite").string()));
    const auto rows = store.dump();
    EXPECT_EQ(
        std::count_if(rows.begin(), rows.end(), [](const std::string& row) { return row.starts_with("players|"); }), 2);
    board.stop();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace nestovo::board::testing
