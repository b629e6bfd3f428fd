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

extern char** environ;

namespace nestovo::board {

namespace {

std::filesystem::path makeJobDir(const std::filesystem::path& root) {
    std::filesystem::create_directories(root);  // again, should a cleaner have taken it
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

// A failure of the board, not of the recording: the caller answers "try again".
ReplayOutcome boardFault(std::string why) {
    ReplayOutcome outcome = refused(std::move(why));
    outcome.boardFault = true;
    return outcome;
}

// For example, 1 s and 500000 µs give 1.5.
double seconds(const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; }

void release(std::map<std::string, std::size_t>& counts, const std::string& who) {
    if (who.empty()) return;
    const auto found = counts.find(who);
    if (found != counts.end() && --found->second == 0) counts.erase(found);
}

}  // namespace

VerifierPool::VerifierPool(Settings settings) : settings_(std::move(settings)) {
    if (settings_.workers < 1) settings_.workers = 1;
    if (settings_.cpuSecondsPerJob < 1) settings_.cpuSecondsPerJob = 1;
    program_ = open(settings_.executable.c_str(), O_RDONLY | O_CLOEXEC);
    if (program_ < 0) throw std::runtime_error("cannot open the verifier program " + settings_.executable.string());
    for (int i = 0; i < settings_.workers; ++i) workers_.emplace_back([this] { work(); });
}

VerifierPool::~VerifierPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    arrived_.notify_all();
    for (auto& worker : workers_) worker.join();
    for (auto& job : queue_) job->done.set_value(boardFault("the board is stopping; send again later"));
    close(program_);
}

std::size_t VerifierPool::queued() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

std::size_t VerifierPool::running() const {
    std::lock_guard lock(mutex_);
    return running_;
}

std::variant<ReplayOutcome, VerifierPool::Busy> VerifierPool::verify(const std::string& owner,
                                                                     const std::string& address, std::string recording,
                                                                     const std::optional<std::string>& startSave) {
    auto job = std::make_unique<Job>();
    job->owner = owner;
    job->address = address;
    job->recording = std::move(recording);
    job->startSave = startSave;
    std::future<ReplayOutcome> done = job->done.get_future();
    {
        std::lock_guard lock(mutex_);
        const auto count = [](const std::map<std::string, std::size_t>& counts, const std::string& who) {
            const auto found = counts.find(who);
            return found == counts.end() ? std::size_t{0} : found->second;
        };
        if (!owner.empty() && count(perOwner_, owner) >= settings_.mostJobsPerOwner) return Busy::Owner;
        if (!address.empty() && count(perAddress_, address) >= settings_.mostJobsPerAddress) return Busy::Address;
        if (jobs_ >= settings_.mostJobs) return Busy::Full;
        if (!owner.empty()) ++perOwner_[owner];
        if (!address.empty()) ++perAddress_[address];
        ++jobs_;
        queue_.push_back(std::move(job));
    }
    arrived_.notify_one();
    return done.get();
}

ReplayOutcome VerifierPool::verify(const std::string& recording, const std::optional<std::string>& startSave) {
    for (;;) {
        auto outcome = verify("", "", std::string(recording), startSave);
        if (auto* replayed = std::get_if<ReplayOutcome>(&outcome)) return std::move(*replayed);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));  // the queue is full: others are ahead
    }
}

void VerifierPool::work() {
    for (;;) {
        std::unique_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            arrived_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            ++running_;
        }
        ReplayOutcome outcome = replay(*job);
        {
            std::lock_guard lock(mutex_);
            --running_;
            --jobs_;
            release(perOwner_, job->owner);
            release(perAddress_, job->address);
        }
        job->done.set_value(std::move(outcome));
    }
}

ReplayOutcome VerifierPool::replay(Job& job) {
    std::filesystem::path jobDir;
    struct Remove {
        std::filesystem::path& dir;
        ~Remove() {
            std::error_code ignored;
            if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
        }
    } remove{jobDir};
    try {
        jobDir = makeJobDir(settings_.workRoot);
        writeFile(jobDir / "recording.jsonl", job.recording);
        std::string().swap(job.recording);  // on disk now: the child reads it from there
        if (job.startSave) writeFile(jobDir / "start.json", *job.startSave);
    } catch (const std::exception& e) {
        // A full or read-only disk is the board's trouble, not the player's.
        return boardFault(std::string("the board could not lay out the replay: ") + e.what());
    }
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
    const rlimit cpu{budget, budget + 1};
    sigset_t noSignals;
    sigemptyset(&noSignals);
    const int programFd = program_;

    const pid_t child = fork();
    if (child < 0) return boardFault("the board could not start a replay");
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
        fexecve(programFd, argv.data(), environ);
        _exit(127);
    }

    // The CPU limit ends a busy child; a child that sleeps (a stuck disk, a machine so loaded
    // that it gets no CPU) is ended by the clock, and that is the board's trouble.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4 * settings_.cpuSecondsPerJob + 10);
    int status = 0;
    rusage usage{};
    for (auto pause = std::chrono::microseconds(200);;) {
        const pid_t done = wait4(child, &status, WNOHANG, &usage);
        if (done == child) break;
        if (done < 0) return boardFault("the board lost its replay");
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            wait4(child, &status, 0, &usage);
            return boardFault("the board is too busy to finish the replay in time");
        }
        std::this_thread::sleep_for(pause);
        if (pause < std::chrono::milliseconds(20)) pause *= 2;
    }
    const double cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    // Only the CPU limit is the recording's doing. A SIGKILL is the memory killer's or an
    // operator's, an exit other than 0 a program that could not start or write its result.
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU) {
        ReplayOutcome over = refused("the recording needs more than " + std::to_string(settings_.cpuSecondsPerJob) +
                                     " s of CPU to verify; send shorter pieces");
        over.cpuSeconds = cpuSeconds;
        return over;
    }
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return boardFault("the board's replay was stopped from outside (memory, or the operator)");
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return boardFault("the board's verifier could not start");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return boardFault("the board's replay failed (" +
                          std::string(WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                                          : "exit " + std::to_string(WEXITSTATUS(status))) +
                          ")");

    std::ifstream in(jobDir / "result.json", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    auto outcome = outcomeFromJson(text.str());
    if (!outcome) return boardFault("the board could not read its replay's result");
    outcome->cpuSeconds = cpuSeconds;
    return *outcome;
}

}  // namespace nestovo::board
