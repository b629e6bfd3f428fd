/*
 * Runs each replay in a child process and turns whatever happens to it into an outcome. A call
 * waits for a free slot, writes its inputs to a folder of its own, starts the board's program on
 * that folder and polls until the child ends or its time is up. The result comes back through a
 * file, and the CPU time from the kernel's accounting. Only the slot count is shared between
 * calls, guarded by the mutex; folder and slot are given back by destructors, even when something
 * throws.
 */
#include "board/VerifierPool.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace nestovo::board {

namespace {

std::filesystem::path makeJobDir(const std::filesystem::path& root) {
    std::filesystem::create_directories(root);
    // mkdtemp replaces the X's in place with a unique suffix, so it needs this writable copy,
    // which then holds the finished path.
    std::string pattern = (root / "job-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a job folder in " + root.string());
    return pattern;
}

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

ReplayOutcome refused(std::string why) {
    ReplayOutcome outcome;
    outcome.error = std::move(why);
    return outcome;
}

// For example, 1 s and 500000 µs give 1.5.
double seconds(const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; }

}  // namespace

VerifierPool::VerifierPool(Settings settings) : settings_(std::move(settings)) {
    // With no workers the wait in verify would never end.
    if (settings_.workers < 1) settings_.workers = 1;
    if (settings_.cpuSecondsPerJob < 1) settings_.cpuSecondsPerJob = 1;
}

ReplayOutcome VerifierPool::verify(const std::string& recording, const std::optional<std::string>& startSave) {
    {
        std::unique_lock lock(mutex_);
        freed_.wait(lock, [&] { return busy_ < settings_.workers; });
        ++busy_;
    }
    // Declared before the folder is made, so a throw there still frees the slot. Destructors run
    // in reverse order: the folder is removed first, then the slot is released.
    struct Release {
        VerifierPool& pool;
        ~Release() {
            {
                std::lock_guard lock(pool.mutex_);
                --pool.busy_;
            }
            pool.freed_.notify_one();
        }
    } release{*this};

    const std::filesystem::path jobDir = makeJobDir(settings_.workRoot);
    struct Remove {
        std::filesystem::path dir;
        ~Remove() {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    } remove{jobDir};
    writeFile(jobDir / "recording.jsonl", recording);
    if (startSave) writeFile(jobDir / "start.json", *startSave);
    return runChild(jobDir);
}

ReplayOutcome VerifierPool::runChild(const std::filesystem::path& jobDir) {
    // Everything the child needs is made before fork: after it, only async-signal-safe calls.
    const std::string program = settings_.executable.string();
    const std::string job = jobDir.string();
    const std::string bundle = settings_.bundleDir.string();
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>("--verify-job"),
                               const_cast<char*>(job.c_str()),     const_cast<char*>("--bundle"),
                               const_cast<char*>(bundle.c_str()),  nullptr};
    const rlim_t budget = static_cast<rlim_t>(settings_.cpuSecondsPerJob);
    // At the soft limit the kernel sends SIGXCPU; a child that survives it is killed one CPU
    // second later at the hard limit.
    const rlimit cpu{budget, budget + 1};
    sigset_t noSignals;
    sigemptyset(&noSignals);

    const pid_t child = fork();
    if (child < 0) return refused("the board is busy; send again later");
    if (child == 0) {
        const int quiet = open("/dev/null", O_RDWR);
        if (quiet >= 0) {
            dup2(quiet, 0);
            dup2(quiet, 1);
            dup2(quiet, 2);
        }
        // The board blocks its end signals for its own thread to take; the replay must not.
        sigprocmask(SIG_SETMASK, &noSignals, nullptr);
        setrlimit(RLIMIT_CPU, &cpu);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and buffered output copied
        // from the parent, and the non-zero status makes the parent refuse the job.
        _exit(127);
    }

    // The CPU limit ends a busy child; a child that sleeps (a stuck disk) is ended by the clock.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4 * settings_.cpuSecondsPerJob + 10);
    int status = 0;
    rusage usage{};
    // Short replays are noticed quickly and long ones cost little polling: the pause doubles from
    // 200 µs until it reaches 25.6 ms.
    for (auto pause = std::chrono::microseconds(200);;) {
        const pid_t done = wait4(child, &status, WNOHANG, &usage);
        if (done == child) break;
        if (done < 0) return refused("the board lost its replay");
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            // After the kill the child must still be waited for, or it would remain as a zombie.
            wait4(child, &status, 0, &usage);
            return refused("the replay took too long; the board stopped it");
        }
        std::this_thread::sleep_for(pause);
        if (pause < std::chrono::milliseconds(20)) pause *= 2;
    }
    const double cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    // Checked before the general failure below, so that a client whose recording ran out of budget
    // learns that shorter pieces may help.
    if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL))
        return refused("the recording needs more than " + std::to_string(settings_.cpuSecondsPerJob) +
                       " s of CPU to verify; send shorter pieces");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return refused("the game stopped while replaying the recording");

    // A missing file reads as empty text, which outcomeFromJson rejects, so it needs no check of
    // its own.
    std::ifstream in(jobDir / "result.json", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    auto outcome = outcomeFromJson(text.str());
    if (!outcome) return refused("the game stopped while replaying the recording");
    outcome->cpuSeconds = cpuSeconds;
    return *outcome;
}

}  // namespace nestovo::board
