#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace nestovo::services {

/// What became of a write: empty when the document is on disk, else why it is not.
using WriteCompletion = std::function<void(const std::optional<std::string>& error)>;

/// Writes whole documents (the save file, the game-services record) to disk, each atomically
/// (`writeFileAtomically`). Until `startThread` it writes at once on the caller's thread, which
/// is what tests and tools want. Once started, writes leave the caller's thread: a request hands
/// over the newest bytes for a file and returns; the writer thread takes them when it is free, so
/// requests that arrive while it writes are coalesced and only the newest document of each file
/// is written. An older document of a file never lands after a newer one. After each write the
/// thread rests a moment (`kRest`) before the next, unless a flush or the end asks for it: saves
/// that come faster than that (headless play runs far ahead of the clock) become one write.
///
/// Completions run on the main thread: from `deliverCompletions` (called once a frame) and from
/// `flush`. Only the newest request of a file gets its completion; superseded ones never run.
class DocumentWriter {
public:
    /// The writer thread's rest between two writes.
    static constexpr std::chrono::milliseconds kRest{200};

    DocumentWriter() = default;
    ~DocumentWriter();
    DocumentWriter(const DocumentWriter&) = delete;
    DocumentWriter& operator=(const DocumentWriter&) = delete;

    /// From now on writes happen on a thread of their own. Does nothing when already started.
    void startThread();
    /// Writes what is pending, then stops the thread; later writes happen on the caller's thread.
    void stopThread();
    bool threaded() const;

    /// Hands over the newest bytes for `path`. Returns at once when threaded.
    void write(const std::filesystem::path& path, std::string bytes, WriteCompletion completion = {});

    /// The newest bytes handed over for `path` that are not known to be on disk (waiting, being
    /// written, or failed), if any. A reader of the file sees what the program wrote last.
    std::optional<std::string> unwritten(const std::filesystem::path& path) const;

    /// Waits until every document handed over so far has been written or has failed, then runs
    /// the completions (main thread).
    void flush();
    /// Waits until the newest documents are on disk (or failed) and takes no more requests: for
    /// the end of the process, from any thread. Completions are not run.
    void flushAndClose();

    /// Runs the completions of writes that have finished. Main thread only.
    void deliverCompletions();

    /// Runs on the writer thread before each write it makes, with the file and its bytes: a seam
    /// for tests that need the writer held in the middle of a write.
    using WriteHook = std::function<void(const std::filesystem::path& path, const std::string& bytes)>;
    void setBeforeEachWrite(WriteHook hook);

    /// Forgets everything remembered about files (failed documents, completions): for tests
    /// that reuse paths.
    void forgetAll();

private:
    struct Request {
        std::string bytes;
        std::uint64_t number = 0;
        WriteCompletion completion;
    };
    struct FileState {
        std::optional<Request> waiting;   // newest request not yet taken by the writer
        std::optional<Request> writing;   // the request being written now
        std::optional<Request> failed;    // newest request whose write failed (until a later one lands)
    };
    struct Finished {
        WriteCompletion completion;
        std::optional<std::string> error;
    };

    void run();
    void writeNow(const std::filesystem::path& path, Request request);
    void finishLocked(const std::filesystem::path& path, Request& request, std::optional<std::string> error);
    bool idleLocked() const;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::map<std::filesystem::path, FileState> files_;
    std::deque<std::filesystem::path> order_;  // files with a waiting request, oldest request first
    std::vector<Finished> finished_;
    std::uint64_t nextNumber_ = 1;
    bool closed_ = false;
    bool stopping_ = false;
    int hurrying_ = 0;  // flushes waiting: the thread skips its rest

    WriteHook beforeEachWrite_;
    std::thread thread_;
};

}  // namespace nestovo::services
