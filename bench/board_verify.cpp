// What one board process verifies: hours of recorded play replayed per CPU-second (an hour of
// autoplay, replayed by the board's verifier in its child process; CPU of that process, the
// median of five replays), and submissions a second one process accepts (a board on SQLite in
// this process, short recordings submitted from several threads at once). The two parts work in
// temporary folders of their own and report apart: a submission the clients lost says nothing
// about what a verification costs. Prints one "name: value" line per figure; exits 1 when the
// hour did not verify or not every submission was accepted.
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "board/BoardServer.h"
#include "board/BoardStore.h"
#include "board/VerifierPool.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Runs two measurements in one scratch directory, both fed by record(), which plays the game
// headless and hands back the recording with the scores the game printed. The first replays an
// hour directly through a one-worker pool and requires the same scores back. The second starts an
// HTTP server on loopback, registers players, then posts one shared short recording under their
// keys. If the hour fails to verify, the second measurement never starts; the exit status is 0
// only when all submissions were accepted.
const fs::path kBinaryDir = NESTOVO_BINARY_DIR;
const fs::path kBundle = NESTOVO_BUILD_BUNDLE_DIR;

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A recording of `seconds` of autoplay from a new game, and the scores it reported.
std::pair<std::string, Json> record(const fs::path& dir, double seconds) {
    // Clears the previous run's data and output, so the game starts new and no stale file is read
    // back.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the game opens it.
    std::ofstream(dir / "script.txt") << "tap Start\nwait 5\nautoplay on\nwait " << seconds << "\nstate\nquit\n";
    const std::string command = "'" + (kBinaryDir / "nestovo").string() + "' --headless --seed 1 --data-dir '" +
                                (dir / "data").string() + "' --record '" + (dir / "run.jsonl").string() +
                                "' --script '" + (dir / "script.txt").string() + "' > '" + (dir / "out.txt").string() +
                                "'";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "board_verify: the game failed\n");
    Json scores = Json::array();
    std::istringstream lines(readText(dir / "out.txt"));
    // Only lines starting with the scene prefix are parsed, and a later match replaces an earlier
    // one; with no match the scores stay an empty array.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("{\"scene\"", 0) == 0) scores = Json::parse(line)["gameCenter"]["scores"];
    return {readText(dir / "run.jsonl"), scores};
}

fs::path newFolder(const char* what) {
    std::string pattern = (fs::temp_directory_path() / (std::string("nestovo-bench-") + what + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        std::perror("board_verify: mkdtemp");
        std::exit(2);
    }
    return pattern;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main() {
    const fs::path verifying = newFolder("verify");
    bool verified = true;
    {
        nestovo::board::VerifierPool pool({kBinaryDir / "nestovo-board", kBundle, verifying / "work", 1, 60});
        const auto [hour, hourScores] = record(verifying / "hour", 3600);
        std::vector<double> rounds;
        for (int round = 0; round < 5 && verified; ++round) {
            const auto outcome = pool.verify(hour, std::nullopt);
            verified = !outcome.error && Json(outcome.scores) == hourScores;
            rounds.push_back(outcome.cpuSeconds);
        }
        if (verified) {
            const double cpu = median(rounds);
            std::printf("hour verify cpu seconds: %.3f\n", cpu);
            std::printf("hour verify rounds:");
            for (const double round : rounds) std::printf(" %.3f", round);
            std::printf("\nhours verified per cpu second: %.2f\n", 1.0 / cpu);
        } else {
            std::fprintf(stderr, "board_verify: the hour did not verify\n");
        }
    }
    fs::remove_all(verifying);

    // Submissions a second: short sessions (two minutes of play) from many players at once.
    const fs::path dir = newFolder("submit");
    const auto [shortRun, shortScores] = record(dir / "short", 130);
    fs::remove_all(dir / "board.sqlite");
    nestovo::board::BoardStore store(nestovo::board::openDatabase((dir / "board.sqlite").string()));
    store.migrate();
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    nestovo::board::VerifierPool workers({kBinaryDir / "nestovo-board", kBundle, dir / "work", cores, 60});
    nestovo::board::BoardServer::Settings settings;
    settings.registrationsPerMinute = settings.registrationBurst = 1e6;
    nestovo::board::BoardServer server(store, workers, settings);
    const int port = server.bind("127.0.0.1", 0);
    std::thread serving([&] { server.serve(); });
    constexpr int kSubmissions = 60;
    std::vector<std::string> keys;
    for (int i = 0; i < kSubmissions; ++i) {
        httplib::Client client("127.0.0.1", port);
        const auto answer =
            client.Post("/v1/players", Json{{"name", "bench" + std::to_string(i)}}.dump(), "application/json");
        keys.push_back(answer ? Json::parse(answer->body).value("key", "") : "");
    }
    const std::string body =
        Json{{"game", NESTOVO_GAME_VERSION}, {"start", "new"}, {"scores", shortScores}, {"recording", shortRun}}.dump();
    std::atomic<int> accepted{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> senders;
    for (int t = 0; t < 2 * cores; ++t) {
        senders.emplace_back([&, t] {
            httplib::Client client("127.0.0.1", port);
            client.set_read_timeout(120, 0);
            for (int i = t; i < kSubmissions; i += 2 * cores) {
                const auto answer =
                    client.Post("/v1/submissions", {{"Authorization", "Bearer " + keys[i]}}, body, "application/json");
                if (answer && answer->status == 200) ++accepted;
            }
        });
    }
    for (auto& sender : senders) sender.join();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    server.stop();
    serving.join();
    std::printf("submissions accepted: %d of %d\n", accepted.load(), kSubmissions);
    std::printf("submissions per second: %.1f\n", accepted.load() / wall);
    std::printf("workers: %d\n", cores);
    fs::remove_all(dir);
    return verified && accepted.load() == kSubmissions ? 0 : 1;
}
