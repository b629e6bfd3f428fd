#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "tests/shared/ExecArguments.h"

namespace nestovo::board::testing {

inline const std::filesystem::path kBoardProgram = std::filesystem::path(NESTOVO_BINARY_DIR) / "nestovo-board";
inline const std::filesystem::path kGameProgram = std::filesystem::path(NESTOVO_BINARY_DIR) / "nestovo";
inline const std::filesystem::path kBundle = NESTOVO_BUILD_BUNDLE_DIR;

inline std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// A port nobody listens on at the moment, on 127.0.0.1.
inline int freePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    const bool named = bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    close(s);
    return named ? ntohs(address.sin_port) : 0;
}

/// Socket options that make a client connect from 127.0.0.`address` (the whole of 127/8 is
/// loopback): players behind other addresses, and other networks with address > 255.
inline httplib::SocketOptions fromLoopback(int address) {
    return [address](int socket) {
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(INADDR_LOOPBACK + static_cast<std::uint32_t>(address - 1));
        // A socket that cannot take the address connects from 127.0.0.1, which the tests see
        // as one more player behind the same address.
        if (::bind(socket, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) return;
    };
}

/// A connection from 127.0.0.`address` to `port`, or -1.
inline int connectFrom(int address, int port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(INADDR_LOOPBACK + static_cast<std::uint32_t>(address - 1));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    if (bind(s, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        close(s);
        return -1;
    }
    return s;
}

/// What the board says on `s` before it closes it (then "<closed>" is added), waiting at most
/// 20 s.
inline std::string readUntilClosed(int s) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    char buffer[1024];
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd wait{s, POLLIN, 0};
        if (poll(&wait, 1, 100) <= 0) continue;
        const ssize_t got = read(s, buffer, sizeof buffer);
        if (got <= 0) return text + "<closed>";
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

/// Runs a shell command; its exit status.
inline int shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// A real board process on 127.0.0.1, stopped (SIGTERM) when destroyed.
class BoardProcess {
public:
    BoardProcess(const std::string& db, const std::filesystem::path& workDir, std::vector<std::string> extra = {},
                 const std::filesystem::path& program = kBoardProgram) {
        std::vector<std::string> args = {program.string(), "--db", db,         "--host",         "127.0.0.1",
                                         "--port",         "0",    "--bundle", kBundle.string(), "--work-dir",
                                         workDir.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            close(out[0]);
            testkit::execArguments(args);
        }
        close(out[1]);
        // The first line says where it listens; a board that cannot start says nothing in 60 s.
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd wait{out[0], POLLIN, 0};
            if (poll(&wait, 1, 1000) <= 0) continue;
            char c = 0;
            if (read(out[0], &c, 1) != 1) break;
            line.push_back(c);
        }
        outFd_ = out[0];
        const auto at = line.find("http://127.0.0.1:");
        if (at != std::string::npos) port_ = std::stoi(line.substr(at + 17));
    }
    ~BoardProcess() { stop(); }
    BoardProcess(const BoardProcess&) = delete;
    BoardProcess& operator=(const BoardProcess&) = delete;

    int port() const { return port_; }
    bool running() const { return port_ > 0; }
    pid_t pid() const { return pid_; }

    /// Ends the board and waits for it (at most 30 s, then it is killed). Its exit status.
    int stop() {
        if (pid_ <= 0) return -1;
        kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 3000 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (waitpid(pid_, &status, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
        if (outFd_ >= 0) close(outFd_);
        outFd_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    httplib::Client client() const {
        httplib::Client client("127.0.0.1", port_);
        client.set_read_timeout(120, 0);
        // On a loaded machine a burst of connections can wait in the kernel's queue a while.
        client.set_connection_timeout(60, 0);
        return client;
    }

private:
    pid_t pid_ = -1;
    int outFd_ = -1;
    int port_ = -1;
};

/// A PostgreSQL 15 server from Debian's package, in a folder of its own on a free port, for one
/// test suite. `available()` is false (with `why`) where the package is not installed.
class PostgresServer {
public:
    explicit PostgresServer(const std::filesystem::path& dir) : dir_(dir) {
        const std::filesystem::path bin = "/usr/lib/postgresql/15/bin";
        if (!std::filesystem::exists(bin / "initdb") || !std::filesystem::exists(bin / "pg_ctl")) {
            why_ = "PostgreSQL 15 is not installed (Debian package postgresql-15; scripts/bootstrap installs it)";
            return;
        }
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // PostgreSQL will not run as root: the folder goes to the postgres user, who runs it.
        std::string as;
        if (geteuid() == 0) {
            shell("chown postgres '" + dir_.string() + "'");
            as = "runuser -u postgres -- ";
        }
        port_ = freePort();
        const std::string data = (dir_ / "data").string();
        if (shell(as + bin.string() + "/initdb -D '" + data + "' -U nestovo --auth=trust -E UTF8 > '" +
                  (dir_ / "initdb.log").string() + "' 2>&1") != 0) {
            why_ = "initdb failed: " + readText(dir_ / "initdb.log");
            return;
        }
        if (shell(as + bin.string() + "/pg_ctl -D '" + data + "' -w -t 60 -l '" + (dir_ / "server.log").string() +
                  "' -o \"-p " + std::to_string(port_) + " -k '" + dir_.string() +
                  "' -c listen_addresses=127.0.0.1 -c fsync=off\" start > /dev/null 2>&1") != 0) {
            why_ = "pg_ctl start failed: " + readText(dir_ / "server.log");
            return;
        }
        as_ = as;
        started_ = true;
        if (shell(as + bin.string() + "/createdb -h 127.0.0.1 -p " + std::to_string(port_) + " -U nestovo board") != 0)
            why_ = "createdb failed";
    }
    ~PostgresServer() {
        if (started_)
            shell(as_ + "/usr/lib/postgresql/15/bin/pg_ctl -D '" + (dir_ / "data").string() +
                  "' -w -t 60 -m fast stop > /dev/null 2>&1");
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    bool available() const { return started_ && why_.empty(); }
    const std::string& why() const { return why_; }
    std::string url() const { return "postgresql://nestovo@127.0.0.1:" + std::to_string(port_) + "/board"; }

private:
    std::filesystem::path dir_;
    std::string why_;
    std::string as_;
    int port_ = 0;
    bool started_ = false;
};

/// One headless session of the real game: its recording, the scores it reported and the save
/// file it started from.
struct RecordedSession {
    std::string recording;
    std::vector<std::int64_t> scores;
    std::optional<std::string> startSave;
};

/// Plays `seconds` of autoplay in the saved level with `seed`, in `dataDir` (which keeps the
/// save for the next session), recording it. `commands` (script lines) run before the autoplay.
inline RecordedSession playSession(const std::filesystem::path& dataDir, std::uint64_t seed, double seconds,
                                   const std::string& commands = "") {
    RecordedSession session;
    std::filesystem::create_directories(dataDir);
    if (std::filesystem::exists(dataDir / "nestovo20.json")) session.startSave = readText(dataDir / "nestovo20.json");
    const auto script = dataDir / "session.txt";
    const auto recording = dataDir / "session.jsonl";
    const auto out = dataDir / "session.out";
    std::ofstream(script) << "tap Start\nwait 5\n" << commands << "autoplay on\nwait " << seconds << "\nstate\nquit\n";
    // The game-services record starts empty each session, so `scores` are this session's.
    std::filesystem::remove(dataDir / "gameservices.json");
    shell("'" + kGameProgram.string() + "' --headless --seed " + std::to_string(seed) + " --data-dir '" +
          dataDir.string() + "' --bundle '" + kBundle.string() + "' --record '" + recording.string() + "' --script '" +
          script.string() + "' > '" + out.string() + "' 2>/dev/null");
    session.recording = readText(recording);
    std::istringstream lines(readText(out));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("{\"scene\"", 0) != 0) continue;
        const nlohmann::json state = nlohmann::json::parse(line);
        for (const auto& score : state["gameCenter"]["scores"]) session.scores.push_back(score.get<std::int64_t>());
    }
    return session;
}

}  // namespace nestovo::board::testing
