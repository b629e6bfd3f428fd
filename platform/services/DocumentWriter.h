#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/services/Document.h"

namespace nestovo::services {

/// What became of a write: empty when the document is on disk, else why it is not.
using WriteCompletion = std::function<void(const std::optional<std::string>& error)>;

/// Writes whole documents (the save file, the game-services record) to disk, each atomically
/// (`writeFileAtomically`). Until `startThread` it writes at once on the caller's thread, which
/// is what tests and tools want. Once started, writes leave the caller's thread: a request hands
/// over the newest document for a file and returns; the writer thread takes it when it is free,
/// so requests that arrive while it writes are coalesced and only the newest document of each
/// file is serialised and written. An older document of a file never lands after a newer one.
/// After each write the thread rests a moment (`kRest`) before the next, unless a flush or the
/// end asks for it: saves that come faster than that (headless play runs far ahead of the
/// clock) become one write.
///
/// The game asks for saves within its steps (a frame, a touch event, a change of settings), and a
/// step may ask for several (an egg caught: its new perch, then its journal entry). While a `Step` is
/// open, requests are held, the newest of each file, and handed over only when it ends: the disk
/// only ever gets a state some step ended on, which a replay of the recording can reach, never
/// one from halfway through a step that a kill would leave there for good.
///
/// Completions run on the main thread: from `deliverCompletions` (called once a frame) and from
/// `flush`. Only the newest request of a file gets its completion; superseded ones never run.
class DocumentWriter {
public:
    /// The writer thread's rest between two writes.
    static constexpr std::chrono::milliseconds kRest{200};

    /// One step of the game, on the main thread: requests made while it is open (numbered and
    /// told to the observer as they come) are handed over when it closes, the newest of each
    /// file. Steps nest; the outermost hands over. A close that begins during a step waits for
    /// its end, and the step may still save: its saves are what the process ends on.
    class Step {
    public:
        explicit Step(DocumentWriter& writer);
        ~Step();
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        DocumentWriter& writer_;
    };

    /// A write the caller is about to request: while one is outstanding, `flushAndClose` waits
    /// for it. A save takes one before it announces itself on the console, so that a save
    /// announced before a termination signal still reaches the disk before the signal ends the
    /// process. Dropping a promise unkept lets the writer close without it.
    class Promise {
    public:
        Promise() = default;
        Promise(Promise&& other) noexcept : writer_(std::exchange(other.writer_, nullptr)) {}
        Promise& operator=(Promise&& other) noexcept;
        Promise(const Promise&) = delete;
        Promise& operator=(const Promise&) = delete;
        ~Promise() { drop(); }

        /// Requests the promised write (as `DocumentWriter::write`, taken even while closing).
        void keep(const std::filesystem::path& path, DocumentPtr document, WriteCompletion completion = {});

    private:
        friend class DocumentWriter;
        explicit Promise(DocumentWriter* writer) : writer_(writer) {}
        void drop();
        DocumentWriter* writer_ = nullptr;
    };

    /// Runs before each write with its path, on the thread that writes; a reason it returns
    /// fails the write instead (the data directory's lock uses it to make sure the folder it
    /// writes into is still its own).
    using WriteGuard = std::function<std::optional<std::string>(const std::filesystem::path& path)>;

    DocumentWriter() = default;
    ~DocumentWriter();
    DocumentWriter(const DocumentWriter&) = delete;
    DocumentWriter& operator=(const DocumentWriter&) = delete;

    /// From now on writes happen on a thread of their own. Does nothing when already started.
    void startThread();
    /// Writes what is pending, then stops the thread; later writes happen on the caller's thread.
    void stopThread();
    bool threaded() const;

    /// Hands over the newest document for `path`. Returns at once when threaded.
    void write(const std::filesystem::path& path, DocumentPtr document, WriteCompletion completion = {});
    void write(const std::filesystem::path& path, std::string bytes, WriteCompletion completion = {});

    /// A promise of a write. Once `flushAndClose` has begun the process is ending and a promise
    /// could not be kept: the caller is held here until the end comes (unless it is in a step
    /// that was open before the close began, which the close waits for).
    Promise promise();

    /// The newest document handed over for `path`: one not known to be on disk (waiting, being
    /// written, or failed), or else the one that landed last, as long as the file still holds
    /// its bytes (nobody replaced or changed it since). Empty when the file must be read. A
    /// reader of the file sees what the program wrote last without parsing it again.
    DocumentPtr document(const std::filesystem::path& path) const;
    /// Tells the writer that `path` holds `bytes`, read as `document` (a reader parsed it): the next
    /// `document(path)` hands it back while the file still holds those bytes. Ignored while a
    /// write of the file is pending.
    void noteOnDisk(const std::filesystem::path& path, DocumentPtr document, std::string bytes);
    /// The bytes of the newest document handed over for `path` that is not known to be on disk,
    /// if any (serialised on the caller's thread).
    std::optional<std::string> unwritten(const std::filesystem::path& path) const;

    /// Requests made so far (every `write`, superseded ones too).
    std::uint64_t requestCount() const;

    /// Waits until every document handed over so far has been written or has failed, then runs
    /// the completions (main thread). What a step still holds is handed over when it ends.
    void flush();
    /// Waits until the step under way (if any) has ended and the promised and newest documents
    /// are on disk (or failed), and takes no more requests: for the end of the process only,
    /// from any thread but from inside a step (it would wait for itself). Completions are not run.
    void flushAndClose();
    /// Whether `flushAndClose` has begun: the process is ending.
    bool closing() const;

    /// Runs the completions of writes that have finished, and says once per file what a write
    /// had to do that its owner should hear of (a link replaced). Main thread only.
    void deliverCompletions();

    /// Sees documents handed over and landing, with the number each request got: a recording
    /// keeps where the game asked for saves and which of them reached the disk, so that a run
    /// that was killed can tell where the save it left came from. `requested` runs on the
    /// requesting thread before the document can be written, outside the writer's lock (it may
    /// ask the writer things); `landed` runs on the thread that wrote it, once it is on disk, with
    /// its bytes, under the writer's lock (it must not call the writer; a new observer waits for
    /// a call under way, so the one it replaces is never called again).
    struct Observer {
        std::function<void(const std::filesystem::path& path, std::uint64_t number)> requested;
        std::function<void(const std::filesystem::path& path, std::uint64_t number, const std::string& bytes)> landed;
    };
    void setObserver(Observer observer);

    /// Runs on the writer thread before each write it makes, with the file and its bytes: a seam
    /// for tests that need the writer held in the middle of a write.
    using WriteHook = std::function<void(const std::filesystem::path& path, const std::string& bytes)>;
    void setBeforeEachWrite(WriteHook hook);
    void setWriteGuard(WriteGuard guard);

    /// Forgets everything remembered about files (failed documents, completions, what landed):
    /// for tests that reuse paths.
    void forgetAll();

private:
    struct Request {
        DocumentPtr document;
        std::uint64_t number = 0;
        WriteCompletion completion;
    };
    struct FileState {
        std::optional<Request> held;     // newest request of the step under way, not yet handed over
        std::optional<Request> waiting;  // newest request not yet taken by the writer
        std::optional<Request> writing;  // the request being written now
        std::optional<Request> failed;   // newest request whose write failed (until a later one lands)
        DocumentPtr landed;              // the newest document on disk, with the bytes it left there
        std::shared_ptr<const std::string> landedBytes;
    };
    struct Finished {
        std::filesystem::path path;
        WriteCompletion completion;
        std::optional<std::string> error;
        std::string note;
    };
    struct Outcome {
        std::optional<std::string> error;
        std::string note;
        std::shared_ptr<const std::string> bytes;  // what reached the disk
    };

    void request(const std::filesystem::path& path, DocumentPtr document, WriteCompletion completion, bool promised);
    /// Hands requests to the thread, or writes them at once without it; `lock` is held on entry
    /// and released on return.
    void handOver(std::unique_lock<std::mutex>& lock, std::vector<std::pair<std::filesystem::path, Request>> requests);
    void beginStep();
    void endStep();
    bool acceptsLocked(bool promised) const;
    bool stepBeforeCloseLocked() const;
    void run();
    Outcome writeOut(const std::filesystem::path& path, const DocumentPtr& document, const WriteHook& hook,
                     const WriteGuard& guard);
    void finishLocked(const std::filesystem::path& path, Request& request, Outcome outcome);
    bool idleLocked() const;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::map<std::filesystem::path, FileState> files_;
    std::deque<std::filesystem::path> order_;  // files with a waiting request, oldest request first
    std::vector<Finished> finished_;
    // Set with finished_ under the lock; lets the once-a-frame delivery skip the lock when no write
    // has ended since the last one (nearly every frame).
    std::atomic<bool> anyFinished_{false};
    std::set<std::filesystem::path> noted_;  // files whose note has been said
    std::uint64_t nextNumber_ = 1;
    int promised_ = 0;
    bool closed_ = false;
    bool stopping_ = false;
    int hurrying_ = 0;  // flushes waiting: the thread skips its rest
    int stepDepth_ = 0;
    bool stepOpenBeforeClose_ = false;              // the step under way began before the close
    std::vector<std::filesystem::path> heldOrder_;  // files the step under way holds a request for

    WriteHook beforeEachWrite_;
    WriteGuard guard_;
    Observer observer_;
    std::thread thread_;
};

}  // namespace nestovo::services
