// Connections on the open internet: clients that trickle their requests, many connections from
// one address, and the board behind a buffering reverse proxy (Debian's nginx) that names the
// client's address in a header.
#include "tests/board/BoardTestSupport.h"

namespace nestovo::board::testing {
namespace {

using Json = nlohmann::json;

// Loopback addresses in other /24 networks: 127.0.N.1.
constexpr int kNetwork2 = 2 * 256 + 1, kNetwork3 = 3 * 256 + 1, kNetwork4 = 4 * 256 + 1, kNetwork5 = 5 * 256 + 1;

// A request from 127.0.0.`address` (a body makes it a POST); the status and body.
std::pair<int, Json> request(int port, int address, const std::string& path, const std::string& body,
                             const httplib::Headers& headers) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(60, 0);
    client.set_socket_options(fromLoopback(address));
    const auto result = body.empty() ? client.Get(path, headers) : client.Post(path, headers, body, "application/json");
    if (!result) return {0, Json()};
    return {result->status, Json::parse(result->body, nullptr, false)};
}

std::pair<int, Json> get(int port, int address, const std::string& path, const httplib::Headers& headers = {}) {
    return request(port, address, path, "", headers);
}

std::pair<int, Json> post(int port, int address, const std::string& path, const std::string& body,
                          const httplib::Headers& headers = {}) {
    return request(port, address, path, body, headers);
}

class BoardConnections : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("nestovo-board-connections-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

// Thirty-two clients that each send a byte of their headers now and then hold no thread: others
// are answered meanwhile, more connections from that address are turned away at once, and each
// slow one is cut off at the deadline for a whole request.
TEST_F(BoardConnections, SlowClientsShutNobodyOut) {
    BoardProcess board((dir_ / "board.sqlite").string(), dir_ / "work",
                       {"--request-deadline", "1500", "--connections-per-address", "32"});
    ASSERT_TRUE(board.running());
    std::vector<int> slow;
    for (int i = 0; i < 32; ++i) {
        const int s = connectFrom(2, board.port());
        ASSERT_GE(s, 0);
        ASSERT_EQ(write(s, "GET /v1/top HTTP/1.1\r\n", 22), 22);
        slow.push_back(s);
    }
    // The kernel has them; the board may not have taken the last one from its queue yet.
    for (int i = 0; i < 100 && get(board.port(), 1, "/v1/health").second.is_null(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    for (int i = 0; i < 10; ++i) {
        // A byte more from every slow client between two answers to others.
        for (const int s : slow) EXPECT_EQ(write(s, "X", 1), 1);
        EXPECT_EQ(get(board.port(), 1, "/v1/top").first, 200);
    }
    const int extra = connectFrom(2, board.port());
    ASSERT_GE(extra, 0);
    const std::string turnedAway = readUntilClosed(extra);
    EXPECT_TRUE(turnedAway.starts_with("HTTP/1.1 429")) << turnedAway;
    EXPECT_NE(turnedAway.find("Retry-After"), std::string::npos) << turnedAway;
    close(extra);

    for (const int s : slow) {
        EXPECT_EQ(readUntilClosed(s), "<closed>") << "a request never finished is cut off without an answer";
        close(s);
    }
    EXPECT_EQ(get(board.port(), 2, "/v1/top").first, 200) << "the address may connect again";
}

// Headers the board cannot read one way only are refused.
TEST_F(BoardConnections, HeadersAreReadStrictly) {
    BoardProcess board((dir_ / "board.sqlite").string(), dir_ / "work");
    ASSERT_TRUE(board.running());
    const struct {
        const char* what;
        std::string request;
        const char* status;
    } cases[] = {
        {"a signed length", "POST /v1/players HTTP/1.1\r\nHost: a\r\nContent-Length: +15\r\n\r\n{\"name\":\"Wren\"}",
         "HTTP/1.1 400"},
        {"two lengths",
         "POST /v1/players HTTP/1.1\r\nHost: a\r\nContent-Length: 15\r\nContent-Length: 16\r\n\r\n{\"name\":\"Wren\"}",
         "HTTP/1.1 400"},
        {"a NUL in a header", std::string("GET /v1/top HTTP/1.1\r\nHost: a\r\nX-A: b\0c\r\n\r\n", 44), "HTTP/1.1 400"},
        {"two keys",
         "GET /v1/me HTTP/1.1\r\nHost: a\r\nAuthorization: Bearer " + std::string(64, 'a') +
             "\r\nAuthorization: Bearer " + std::string(64, 'b') + "\r\n\r\n",
         "HTTP/1.1 400"},
        {"headers too large", "GET /v1/top HTTP/1.1\r\nHost: a\r\nX-A: " + std::string(20000, 'a') + "\r\n\r\n",
         "HTTP/1.1 431"},
        {"a plain request", "GET /v1/top HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", "HTTP/1.1 200"},
    };
    for (const auto& c : cases) {
        const int s = connectFrom(1, board.port());
        ASSERT_GE(s, 0);
        ASSERT_EQ(write(s, c.request.data(), c.request.size()), static_cast<ssize_t>(c.request.size()));
        const std::string answer = readUntilClosed(s);
        close(s);
        EXPECT_TRUE(answer.starts_with(c.status)) << c.what << ": " << answer;
    }
}

// Joins are limited per network (a /24 here) and for the whole board, and only a join that made a
// player counts: names refused (malformed, or taken) use up nothing.
TEST_F(BoardConnections, JoinsAreLimitedPerNetworkAndInAll) {
    BoardProcess board((dir_ / "board.sqlite").string(), dir_ / "work",
                       {"--registration-rate", "1", "--registration-rate-total", "45"});
    ASSERT_TRUE(board.running());
    const auto join = [&](int address, const std::string& name) {
        return post(board.port(), address, "/v1/players", Json{{"name", name}}.dump()).first;
    };
    ASSERT_EQ(join(kNetwork2, "Taken"), 201);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(join(kNetwork2 + 1 + i % 3, "bad--name"), 400);
        EXPECT_EQ(join(kNetwork2 + 1 + i % 3, "taken"), 409);
    }
    // 127.0.2.1 to 127.0.2.4 are one network: 19 more, then no more.
    int joined = 0;
    for (int i = 0; i < 20; ++i) joined += join(kNetwork2 + i % 4, "Finch" + std::to_string(i)) == 201;
    EXPECT_EQ(joined, 19);
    EXPECT_EQ(join(kNetwork3, "Robin0"), 201) << "another network has its own";
    // 21 made so far; the whole board takes 45 a minute.
    joined = 0;
    for (int i = 0; i < 30; ++i) joined += join(6 * 256 + 1 + (i / 10) * 256, "Jay" + std::to_string(i)) == 201;
    EXPECT_EQ(joined, 24);
}

// Debian's nginx, started on 127.0.0.1 with a configuration of its own, in front of the board.
class Nginx {
public:
    Nginx(const std::filesystem::path& dir, int boardPort) : dir_(dir) {
        const std::filesystem::path program = "/usr/sbin/nginx";
        if (!std::filesystem::exists(program)) {
            why_ = "nginx is not installed (Debian package nginx; scripts/bootstrap installs it)";
            return;
        }
        std::filesystem::create_directories(dir_ / "logs");
        port_ = freePort();
        std::ofstream(dir_ / "nginx.conf")
            << "daemon off;\nmaster_process off;\nworker_processes 1;\npid " << (dir_ / "nginx.pid").string()
            << ";\nerror_log " << (dir_ / "logs" / "error.log").string()
            << ";\nevents { worker_connections 256; }\nhttp {\n"
            << "  access_log off;\n"
            << "  client_body_temp_path " << (dir_ / "body").string() << ";\n"
            << "  proxy_temp_path " << (dir_ / "proxy").string() << ";\n"
            << "  fastcgi_temp_path " << (dir_ / "fastcgi").string() << ";\n"
            << "  uwsgi_temp_path " << (dir_ / "uwsgi").string() << ";\n"
            << "  scgi_temp_path " << (dir_ / "scgi").string() << ";\n"
            << "  client_max_body_size 16m;\n  client_header_timeout 10s;\n  client_body_timeout 10s;\n"
            << "  server {\n    listen 127.0.0.1:" << port_ << ";\n"
            << "    location /v1/ {\n      proxy_pass http://127.0.0.1:" << boardPort << ";\n"
            << "      proxy_http_version 1.1;\n      proxy_request_buffering on;\n"
            << "      proxy_set_header X-Forwarded-For $proxy_add_x_forwarded_for;\n"
            << "      proxy_read_timeout 120s;\n    }\n  }\n}\n";
        pid_ = fork();
        if (pid_ == 0) {
            testkit::execArguments({program.string(), "-p", dir_.string(), "-c", (dir_ / "nginx.conf").string()});
        }
        for (int i = 0; i < 500; ++i) {
            httplib::Client probe("127.0.0.1", port_);
            if (probe.Get("/v1/version")) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        why_ = "nginx did not start: " + readText(dir_ / "logs" / "error.log");
    }
    ~Nginx() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool available() const { return why_.empty(); }
    const std::string& why() const { return why_; }
    int port() const { return port_; }

private:
    std::filesystem::path dir_;
    std::string why_;
    pid_t pid_ = -1;
    int port_ = 0;
};

// Behind nginx the board takes the client's address from the header nginx sets, and only from
// nginx: joins are limited per client, not for everyone behind the proxy at once, and a header
// sent straight to the board from elsewhere is ignored.
TEST_F(BoardConnections, TheBoardBehindNginx) {
    BoardProcess board(
        (dir_ / "board.sqlite").string(), dir_ / "work",
        {"--client-address-header", "X-Forwarded-For", "--trusted-proxy", "127.0.0.1", "--registration-rate", "1"});
    ASSERT_TRUE(board.running());
    Nginx nginx(dir_ / "nginx", board.port());
    if (!nginx.available()) GTEST_SKIP() << "nginx test skipped: " << nginx.why();

    const auto join = [&](int port, int address, const std::string& name, const httplib::Headers& headers = {}) {
        return post(port, address, "/v1/players", Json{{"name", name}}.dump(), headers).first;
    };
    // A burst of 20 joins a network; one network's use of it leaves the next its own.
    int joined = 0;
    for (int i = 0; i < 21; ++i) joined += join(nginx.port(), kNetwork2, "Finch" + std::to_string(i)) == 201;
    EXPECT_EQ(joined, 20);
    EXPECT_EQ(join(nginx.port(), kNetwork2, "Finch99"), 429);
    EXPECT_EQ(join(nginx.port(), kNetwork3, "Robin0"), 201);
    // Straight to the board from an address that is no proxy: its header is not believed.
    EXPECT_EQ(join(board.port(), kNetwork4, "Robin1", {{"X-Forwarded-For", "127.0.9.1"}}), 201);
    for (int i = 0; i < 20; ++i)
        join(board.port(), kNetwork4, "Jay" + std::to_string(i), {{"X-Forwarded-For", "10.0.0.1"}});
    EXPECT_EQ(join(nginx.port(), kNetwork4, "Robin2"), 429)
        << "the burst of 127.0.4.0/24 is used up, whatever it claimed";
    // From the proxy's own address without the header: refused, not taken for the proxy's.
    EXPECT_EQ(join(board.port(), 1, "Robin3"), 400);

    // A whole session through the proxy.
    const RecordedSession session = playSession(dir_ / "game", 7, 130);
    ASSERT_FALSE(session.scores.empty());
    const auto [status, body] = post(nginx.port(), kNetwork5, "/v1/players", Json{{"name", "Wren"}}.dump());
    ASSERT_EQ(status, 201) << body.dump();
    const std::string key = body["key"];
    const auto submitted = post(nginx.port(), kNetwork5, "/v1/submissions",
                                Json{{"game", NESTOVO_GAME_VERSION},
                                     {"start", "new"},
                                     {"scores", session.scores},
                                     {"recording", session.recording}}
                                    .dump(),
                                {{"Authorization", "Bearer " + key}});
    EXPECT_EQ(submitted.first, 200) << submitted.second.dump();
    EXPECT_EQ(get(nginx.port(), kNetwork5, "/v1/me", {{"Authorization", "Bearer " + key}}).second["rank"], 1);
}

}  // namespace
}  // namespace nestovo::board::testing
