// nestovo-board: the shared board of verified scores. One process serves the HTTP/JSON API; each
// recording is replayed by a child process of the same program (--verify-job) under a CPU budget.
#include <signal.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "app/Options.h"
#include "app/ProgramSetup.h"
#include "board/BoardServer.h"
#include "board/ReplayCheck.h"
#include "board/WorkFolder.h"

int main(int argc, char** argv) {
    CLI::App cli{"nestovo-board: a shared board whose scores are verified by replaying the player's touches"};
    std::string db = "nestovo-board.sqlite";
    std::string host = "127.0.0.1";
    int port = 8787;
    std::string bundle;
    std::string workDir;
    std::string verifyJob;
    int workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    int cpuBudget = 5;
    double maxUploadMiB = 16;
    nestovo::board::BoardServer::Settings settings;
    cli.add_option("--db", db, "SQLite file, or a postgresql:// connection string")->capture_default_str();
    cli.add_option("--host", host, "Address to listen on")->capture_default_str();
    cli.add_option("--port", port, "Port to listen on (0: any free port)")
        ->capture_default_str()
        ->check(CLI::Range(0, 65535));
    cli.add_option("--bundle", bundle, "The game's resource bundle the replays run on");
    cli.add_option("--work-dir", workDir,
                   "A folder in which the board makes its own scratch folder for replays, and removes only "
                   "that (default: the system's temporary folder)");
    cli.add_option("--workers", workers, "Replays at a time")->capture_default_str()->check(CLI::Range(1, 256));
    cli.add_option("--cpu-budget", cpuBudget, "CPU seconds one replay may take")
        ->capture_default_str()
        ->check(CLI::Range(1, 3600));
    cli.add_option("--max-upload", maxUploadMiB, "Largest request, in MiB")
        ->capture_default_str()
        ->check(CLI::Range(0.001, 1024.0));
    cli.add_option("--rate", settings.submissionsPerMinute, "Requests a minute one player key may make")
        ->capture_default_str()
        ->check(CLI::Range(0.1, 1e6));
    cli.add_option("--registration-rate", settings.registrationsPerMinute,
                   "New players a minute from one network (a /24 for IPv4, a /64 for IPv6)")
        ->capture_default_str()
        ->check(CLI::Range(0.1, 1e6));
    cli.add_option("--registration-rate-total", settings.allRegistrationsPerMinute,
                   "New players a minute for the whole board (a minute's worth at once)")
        ->capture_default_str()
        ->check(CLI::Range(1.0, 1e7));
    cli.add_option("--http-threads", settings.httpThreads,
                   "Requests answered at a time; at most half of them wait on replays, so reads always have the "
                   "other half")
        ->capture_default_str()
        ->check(CLI::Range(4, 4096));
    cli.add_option("--connections-per-address", settings.http.connectionsPerAddress,
                   "Connections one client address may hold open at once")
        ->capture_default_str()
        ->check(CLI::Range(1, 100000));
    int requestDeadlineMs = static_cast<int>(settings.http.requestDeadline.count());
    cli.add_option("--request-deadline", requestDeadlineMs,
                   "Milliseconds a client has to send a whole request, headers and body")
        ->capture_default_str()
        ->check(CLI::Range(100, 3600000));
    cli.add_option("--client-address-header", settings.http.clientAddressHeader,
                   "Behind a reverse proxy: the header that carries the client's address (its last entry), "
                   "e.g. X-Forwarded-For; believed only from --trusted-proxy addresses");
    cli.add_option("--trusted-proxy", settings.http.trustedProxies,
                   "A reverse proxy's own address (may be given several times)");
    std::size_t replaysPerAddress = 4;
    cli.add_option("--replays-per-address", replaysPerAddress,
                   "Replays one client address may have waiting or running (players behind one address share it)")
        ->capture_default_str()
        ->check(CLI::Range(1, 100000));
    int dbConnections = 4;
    cli.add_option("--db-connections", dbConnections,
                   "Connections to the database, each serving one request's statement at a time")
        ->capture_default_str()
        ->check(CLI::Range(1, 256));
    cli.add_option("--verify-job", verifyJob, "(internal) replay one job folder and exit")->group("");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }

    nestovo::app::Options gameOptions;
    gameOptions.bundleDir = bundle;
    const std::filesystem::path bundleDir = nestovo::app::resolveBundleDirectory(gameOptions);
    if (!verifyJob.empty()) return nestovo::board::runVerifyJob(verifyJob, bundleDir);

    if (!std::filesystem::is_directory(bundleDir)) {
        std::fprintf(stderr, "nestovo-board: no game bundle at %s (give --bundle DIR)\n", bundleDir.c_str());
        return 2;
    }
    settings.maxUploadBytes = static_cast<std::size_t>(maxUploadMiB * 1024 * 1024);
    settings.http.requestDeadline = std::chrono::milliseconds(requestDeadlineMs);
    for (char& c : settings.http.clientAddressHeader)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    settings.submissionBurst = std::max(1.0, settings.submissionsPerMinute);  // a minute's worth at once
    settings.registrationBurst =
        std::max(settings.registrationBurst, std::min(settings.registrationsPerMinute, 1000.0));

    // SIGINT and SIGTERM end the board between requests: blocked here, before any thread
    // exists, and taken by one thread that stops the server.
    sigset_t endSignals;
    sigemptyset(&endSignals);
    sigaddset(&endSignals, SIGINT);
    sigaddset(&endSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);

    try {
        std::vector<std::unique_ptr<nestovo::board::Database>> connections;
        for (int i = 0; i < dbConnections; ++i) connections.push_back(nestovo::board::openDatabase(db));
        nestovo::board::BoardStore store(std::move(connections));
        store.migrate();
        std::error_code error;
        const nestovo::board::WorkFolder work(workDir.empty() ? std::filesystem::temp_directory_path(error)
                                                              : std::filesystem::path(workDir));
        // The program running now, whatever its path holds later (an upgrade in place).
        nestovo::board::VerifierPool::Settings verifying{"/proc/self/exe", bundleDir, work.path(), workers, cpuBudget};
        verifying.mostJobs = static_cast<std::size_t>(settings.httpThreads / 2);
        verifying.mostJobsPerAddress = replaysPerAddress;
        nestovo::board::VerifierPool verifier(verifying);
        nestovo::board::BoardServer server(store, verifier, settings);
        const int bound = server.bind(host, port);
        if (bound < 0) {
            std::fprintf(stderr, "nestovo-board: cannot listen on %s:%d\n", host.c_str(), port);
            return 2;
        }
        std::thread stopper([&] {
            int signal = 0;
            sigwait(&endSignals, &signal);
            server.stop();
        });
        std::printf("nestovo-board: listening on http://%s:%d (%s, schema %d, game %s)\n", host.c_str(), bound,
                    nestovo::board::namesPostgres(db) ? "PostgreSQL" : ("SQLite " + db).c_str(),
                    nestovo::board::BoardStore::latestSchemaVersion(), NESTOVO_GAME_VERSION);
        std::fflush(stdout);
        server.serve();
        // serve() also ends when the socket fails: wake the stopper so it can be joined.
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
        std::printf("nestovo-board: stopped\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "nestovo-board: %s\n", e.what());
        return 1;
    }
    return 0;
}
