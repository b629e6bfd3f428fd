#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "board/ReplayCheck.h"

namespace nestovo::board {

/// Replays recordings in child processes on `workers` threads of its own, each replay under a CPU
/// budget that the kernel enforces: a recording that would take longer is stopped and refused,
/// never waited on. A child of its own also means a recording that crashed the game could not
/// take the board down with it. Jobs wait in one queue, first come first served, with at most
/// one job a player and a few an address in it, so that nobody holds more than a small share of
/// the workers; the queue's length is bounded, so a caller waiting on it never waits long.
class VerifierPool {
public:
    struct Settings {
        std::filesystem::path executable;  // the board's own program, run with --verify-job
        std::filesystem::path bundleDir;
        std::filesystem::path workRoot;  // where each job gets a folder of its own
        int workers = 2;
        int cpuSecondsPerJob = 5;
        std::size_t mostJobsPerOwner = 1;    // queued or running, per player key
        std::size_t mostJobsPerAddress = 4;  // queued or running, per client address
        std::size_t mostJobs = 64;           // queued or running, in all
    };

    /// Why a job was not taken; the caller may send it again later.
    enum class Busy { Owner, Address, Full };

    /// Opens the program once: the replays run that very file, so that replacing the program
    /// on disk (an upgrade) changes nothing under a running board. Throws when it cannot open it.
    explicit VerifierPool(Settings settings);
    ~VerifierPool();
    VerifierPool(const VerifierPool&) = delete;
    VerifierPool& operator=(const VerifierPool&) = delete;

    /// Replays `recording` from `startSave` for `owner` (a player key's hash) calling from
    /// `address`, waiting for a free worker; or says why the job was not queued. An outcome
    /// whose `boardFault` is set failed on the board's side, not the recording's.
    std::variant<ReplayOutcome, Busy> verify(const std::string& owner, const std::string& address,
                                             std::string recording, const std::optional<std::string>& startSave);
    /// The same for one caller alone (benchmarks, tools): waits whatever the queue holds.
    ReplayOutcome verify(const std::string& recording, const std::optional<std::string>& startSave);

    const Settings& settings() const { return settings_; }
    /// Jobs waiting for a worker, and jobs running, now.
    std::size_t queued() const;
    std::size_t running() const;

private:
    struct Job {
        std::string owner, address;
        std::string recording;
        std::optional<std::string> startSave;
        std::promise<ReplayOutcome> done;
    };

    void work();
    ReplayOutcome replay(Job& job);
    ReplayOutcome runChild(const std::filesystem::path& jobDir);

    Settings settings_;
    int program_ = -1;  // the program, opened once
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::unique_ptr<Job>> queue_;
    std::map<std::string, std::size_t> perOwner_, perAddress_;
    std::size_t jobs_ = 0;  // queued or running
    std::size_t running_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace nestovo::board
