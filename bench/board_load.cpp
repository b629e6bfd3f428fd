// The board under load, as a process of its own on 127.0.0.1: submissions a second and their p99
// for 10-minute and 1-hour sessions with 1 to 8 replay workers; the rank query at 100,000 and
// 1,000,000 players on SQLite and PostgreSQL; requests answered while 32 slow clients trickle;
// and the board's peak memory with 16 largest submissions in flight. Bounded in count and time;
// prints one "name: value" line per figure and exits 1 when a figure could not be measured.
#include <algorithm>
#include <atomic>
#include <cstdio>

#include "board/BoardStore.h"
#include "tests/board/BoardTestSupport.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using nestovo::board::testing::BoardProcess;
using nestovo::board::testing::PostgresServer;
using nestovo::board::testing::RecordedSession;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size())))];
}

httplib::Client clientOf(const BoardProcess& board) {
    httplib::Client client("127.0.0.1", board.port());
    client.set_read_timeout(300, 0);
    client.set_connection_timeout(30, 0);
    return client;
}

std::vector<std::string> join(const BoardProcess& board, int count, const std::string& prefix) {
    std::vector<std::string> keys;
    auto client = clientOf(board);
    for (int i = 0; i < count; ++i) {
        const auto answer =
            client.Post("/v1/players", Json{{"name", prefix + std::to_string(i)}}.dump(), "application/json");
        keys.push_back(answer && answer->status == 201 ? Json::parse(answer->body).value("key", "") : "");
    }
    return keys;
}

const std::vector<std::string> kRoomy = {
    "--registration-rate",       "1000000", "--rate",         "1000000", "--replays-per-address", "100000",
    "--connections-per-address", "100000",  "--http-threads", "256"};

// Every player sends one session at once; accepted a second and the p99 of the answers (s).
bool throughput(const fs::path& dir, const RecordedSession& session, const char* label, int workers) {
    std::vector<std::string> extra = kRoomy;
    extra.insert(extra.end(), {"--workers", std::to_string(workers), "--cpu-budget", "60"});
    BoardProcess board((dir / ("tp-" + std::to_string(workers) + label + ".sqlite")).string(), dir / "work", extra);
    if (!board.running()) return false;
    const int players = std::max(16, 4 * workers);
    const auto keys = join(board, players, "bench");
    const std::string body = Json{
        {"game", NESTOVO_GAME_VERSION},
        {"start", "new"},
        {"scores", session.scores},
        {"recording",
         session.recording}}.dump();
    std::vector<double> latency(static_cast<std::size_t>(players), 0.0);
    std::atomic<int> accepted{0};
    const auto start = Clock::now();
    std::vector<std::thread> senders;
    for (int i = 0; i < players; ++i)
        senders.emplace_back([&, i] {
            auto client = clientOf(board);
            const auto sent = Clock::now();
            const auto answer =
                client.Post("/v1/submissions", {{"Authorization", "Bearer " + keys[i]}}, body, "application/json");
            latency[static_cast<std::size_t>(i)] = secondsSince(sent);
            if (answer && answer->status == 200) ++accepted;
        });
    for (auto& sender : senders) sender.join();
    const double wall = secondsSince(start);
    std::printf("%s sessions, %d workers: accepted %d of %d, %.2f a second, p99 %.3f s\n", label, workers,
                accepted.load(), players, accepted.load() / wall, percentile(latency, 0.99));
    return accepted.load() == players;
}

// The rank of a player in the middle of `players`, on `db`: the mean of a few calls (ms).
bool rankQuery(const std::string& db, const char* label, int players) {
    nestovo::board::BoardStore store(nestovo::board::openDatabase(db));
    store.migrate();
    {
        auto fill = nestovo::board::openDatabase(db);
        const bool postgres = fill->dialect() == nestovo::board::Database::Dialect::Postgres;
        const std::string rows = postgres ? "generate_series(1, " + std::to_string(players) + ") AS n(i)" : "n";
        const std::string with = postgres
                                     ? ""
                                     : "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                                           std::to_string(players) + ") ";
        fill->query("DELETE FROM verified_runs");
        fill->query("DELETE FROM players");
        fill->query(
            "INSERT INTO players (id, name, name_key, key_hash, created_at, best, best_at, best_order, look_key) " +
            with +
            "SELECT 'p' || i, 'p' || i, 'p' || i, 'k' || i, 0, (CAST(i AS BIGINT) * 7919) % 100000, i, i,"
            " 'p' || i FROM " +
            rows);
        fill->query("DELETE FROM best_counts");
        fill->query("INSERT INTO best_counts (best, players) SELECT best, COUNT(*) FROM players GROUP BY best");
        if (postgres) fill->query("ANALYZE players");
    }
    // Player p1 has 7919, about the 92nd percentile; p7 has 55433, the middle.
    constexpr int kCalls = 20;
    const auto start = Clock::now();
    std::optional<std::int64_t> rank;
    for (int i = 0; i < kCalls; ++i) rank = store.rankOf("p7");
    const double ms = secondsSince(start) * 1000.0 / kCalls;
    const auto topStart = Clock::now();
    const auto top = store.top(10);
    const double topMs = secondsSince(topStart) * 1000.0;
    std::printf("rank query, %s, %d players: %.3f ms (rank %lld), top ten %.3f ms\n", label, players, ms,
                static_cast<long long>(rank.value_or(-1)), topMs);
    return rank.has_value() && top.size() == 10;
}

// Requests answered from one address in 3 s while 32 clients from another each send a byte of
// their headers every 100 ms.
bool slowClients(const fs::path& dir) {
    BoardProcess board((dir / "slow.sqlite").string(), dir / "work");
    if (!board.running()) return false;
    std::vector<int> slow;
    for (int i = 0; i < 32; ++i) {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in from{}, to{};
        from.sin_family = to.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(INADDR_LOOPBACK + 1);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(static_cast<std::uint16_t>(board.port()));
        if (bind(s, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
            connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0)
            return false;
        if (write(s, "GET /v1/top HTTP/1.1\r\n", 22) != 22) return false;
        slow.push_back(s);
    }
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        while (!done) {
            for (const int s : slow) [[maybe_unused]] const auto sent = write(s, "X", 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    std::vector<double> latency;
    int answered = 0;
    auto client = clientOf(board);
    const auto start = Clock::now();
    while (secondsSince(start) < 3.0) {
        const auto sent = Clock::now();
        const auto answer = client.Get("/v1/top");
        latency.push_back(secondsSince(sent));
        answered += answer && answer->status == 200;
    }
    done = true;
    trickle.join();
    for (const int s : slow) close(s);
    std::printf("32 slow clients: %d requests answered in 3 s (%zu sent), p99 %.2f ms\n", answered, latency.size(),
                percentile(latency, 0.99) * 1000.0);
    return answered > 0 && answered == static_cast<int>(latency.size());
}

long peakKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    return -1;
}

// The board's peak resident memory with 16 submissions of the largest size (16 MiB) in flight.
bool bigBodies(const fs::path& dir) {
    BoardProcess board((dir / "big.sqlite").string(), dir / "work", kRoomy);
    if (!board.running()) return false;
    const long before = peakKiB(board.pid());
    const auto keys = join(board, 16, "big");
    const std::string recording(16 * 1024 * 1024 - 200, 'x');
    const std::string body = Json{
        {"game", NESTOVO_GAME_VERSION},
        {"start", "new"},
        {"scores", Json::array()},
        {"recording", recording}}.dump();
    std::atomic<int> answered{0};
    std::vector<std::thread> senders;
    for (int i = 0; i < 16; ++i)
        senders.emplace_back([&, i] {
            auto client = clientOf(board);
            const auto answer =
                client.Post("/v1/submissions", {{"Authorization", "Bearer " + keys[i]}}, body, "application/json");
            answered += answer && answer->status == 422;
        });
    for (auto& sender : senders) sender.join();
    const long peak = peakKiB(board.pid());
    std::printf("16 submissions of %.1f MiB at once: %d refused as recordings, peak memory %.1f MiB (at start %.1f)\n",
                static_cast<double>(body.size()) / (1024.0 * 1024.0), answered.load(), peak / 1024.0, before / 1024.0);
    return answered == 16 && peak > 0;
}

}  // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure out as it is measured
    const fs::path dir = fs::temp_directory_path() / ("nestovo-bench-board-load-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    bool ok = true;

    const RecordedSession ten = nestovo::board::testing::playSession(dir / "ten", 1, 600);
    const RecordedSession hour = nestovo::board::testing::playSession(dir / "hour", 1, 3600);
    for (const auto& [session, label] : {std::pair{&ten, "10-minute"}, std::pair{&hour, "1-hour"}})
        for (const int workers : {1, 2, 4, 8}) ok = throughput(dir, *session, label, workers) && ok;

    for (const int players : {100000, 1000000}) ok = rankQuery((dir / "rank.sqlite").string(), "SQLite", players) && ok;
    {
        PostgresServer postgres(dir / "pg");
        if (postgres.available()) {
            for (const int players : {100000, 1000000}) ok = rankQuery(postgres.url(), "PostgreSQL", players) && ok;
        } else {
            std::printf("rank query, PostgreSQL: skipped (%s)\n", postgres.why().c_str());
        }
    }

    ok = slowClients(dir) && ok;
    ok = bigBodies(dir) && ok;
    fs::remove_all(dir);
    return ok ? 0 : 1;
}
