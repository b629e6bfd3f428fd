#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "board/ReplayCheck.h"

namespace nestovo::board {

/// Replays recordings in child processes, at most `workers` at a time, each under a CPU budget
/// that the kernel enforces: a recording that would take longer is stopped and refused, never
/// waited on. A child of its own also means a recording that crashed the game could not take
/// the board down with it.
class VerifierPool {
public:
    struct Settings {
        std::filesystem::path executable;  // the board's own program, run with --verify-job
        std::filesystem::path bundleDir;
        std::filesystem::path workRoot;  // where each job gets a folder of its own
        int workers = 2;
        int cpuSecondsPerJob = 5;
    };

    explicit VerifierPool(Settings settings);

    /// Replays `recording` from `startSave` when a worker is free. On a job that ran out of its
    /// budget, or a child that failed, the outcome carries the error to answer with.
    ReplayOutcome verify(const std::string& recording, const std::optional<std::string>& startSave);

    const Settings& settings() const { return settings_; }

private:
    ReplayOutcome runChild(const std::filesystem::path& jobDir);

    Settings settings_;
    std::mutex mutex_;
    std::condition_variable freed_;
    int busy_ = 0;
};

}  // namespace nestovo::board
