#include "platform/services/DocumentWriter.h"

#include <exception>
#include <utility>

#include "platform/core/Console.h"
#include "platform/services/DocumentFiles.h"
#include "platform/services/Documents.h"

namespace nestovo::services {

DocumentWriter::Promise& DocumentWriter::Promise::operator=(Promise&& other) noexcept {
    if (this != &other) {
        // The promise held until now is given back first; otherwise its count would stay in
        // promised_ and flushAndClose would wait forever.
        drop();
        writer_ = std::exchange(other.writer_, nullptr);
    }
    return *this;
}

void DocumentWriter::Promise::keep(const std::filesystem::path& path, DocumentPtr document,
                                   WriteCompletion completion) {
    // Clearing writer_ makes a later drop do nothing: request lowers promised_ for this promise,
    // and it must go down only once.
    DocumentWriter* writer = std::exchange(writer_, nullptr);
    if (writer) writer->request(path, std::move(document), std::move(completion), true);
}

void DocumentWriter::Promise::drop() {
    DocumentWriter* writer = std::exchange(writer_, nullptr);
    if (!writer) return;
    std::lock_guard lock(writer->mutex_);
    --writer->promised_;
    writer->idle_.notify_all();
}

DocumentWriter::~DocumentWriter() { stopThread(); }

void DocumentWriter::startThread() {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) return;
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
}

// Requests still queued are written before the thread ends, because run leaves its loop only when
// order_ is empty. The mutex is let go before the join, since run needs it to finish.
void DocumentWriter::stopThread() {
    {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) return;
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    std::lock_guard lock(mutex_);
    thread_ = std::thread();
    stopping_ = false;
}

bool DocumentWriter::threaded() const {
    std::lock_guard lock(mutex_);
    return thread_.joinable();
}

void DocumentWriter::write(const std::filesystem::path& path, DocumentPtr document, WriteCompletion completion) {
    request(path, std::move(document), std::move(completion), false);
}

void DocumentWriter::write(const std::filesystem::path& path, std::string bytes, WriteCompletion completion) {
    request(path, std::make_shared<BytesDocument>(std::move(bytes)), std::move(completion), false);
}

DocumentWriter::Step::Step(DocumentWriter& writer) : writer_(writer) { writer_.beginStep(); }

DocumentWriter::Step::~Step() { writer_.endStep(); }

DocumentWriter::Promise DocumentWriter::promise() {
    std::unique_lock lock(mutex_);
    // The process is ending: a write promised now could not be waited for, so the caller waits
    // for the end instead of announcing a save that would never reach the disk. A step the close
    // is waiting for goes on to its end, saves and all.
    idle_.wait(lock, [this] { return !closed_ || stepBeforeCloseLocked(); });
    ++promised_;
    return Promise(this);
}

bool DocumentWriter::stepBeforeCloseLocked() const { return stepDepth_ > 0 && stepOpenBeforeClose_; }

bool DocumentWriter::acceptsLocked(bool promised) const {
    // Once the process is ending, what was handed over before is being written; so is what the
    // step under way asks for, if the close waits for that step.
    return !closed_ || promised || stepBeforeCloseLocked();
}

void DocumentWriter::request(const std::filesystem::path& path, DocumentPtr document, WriteCompletion completion,
                             bool promised) {
    std::unique_lock lock(mutex_);
    if (!acceptsLocked(promised)) return;
    const std::uint64_t number = nextNumber_++;
    if (const auto requested = observer_.requested) {
        // Told before the write can land; a promised write still holds the end meanwhile.
        lock.unlock();
        requested(path, number);
        lock.lock();
        if (!acceptsLocked(promised)) return;
    }
    if (promised) {
        --promised_;
        idle_.notify_all();
    }
    Request request{std::move(document), number, std::move(completion)};
    if (stepDepth_ > 0) {
        // Held until the step ends; a newer request of the same step supersedes it.
        FileState& file = files_[path];
        if (!file.held) heldOrder_.push_back(path);
        file.held = std::move(request);
        return;
    }
    std::vector<std::pair<std::filesystem::path, Request>> requests;
    requests.emplace_back(path, std::move(request));
    handOver(lock, std::move(requests));
}

void DocumentWriter::handOver(std::unique_lock<std::mutex>& lock,
                              std::vector<std::pair<std::filesystem::path, Request>> requests) {
    if (!thread_.joinable()) {
        const WriteHook hook = beforeEachWrite_;
        const WriteGuard guard = guard_;
        for (auto& [path, request] : requests) {
            lock.unlock();
            Outcome outcome = writeOut(path, request.document, hook, guard);
            lock.lock();
            finishLocked(path, request, std::move(outcome));
        }
        lock.unlock();
        deliverCompletions();
        return;
    }
    for (auto& [path, request] : requests) {
        FileState& file = files_[path];
        // A request still waiting is superseded: its document would only be overwritten at once.
        if (!file.waiting) order_.push_back(path);
        file.waiting = std::move(request);
    }
    lock.unlock();
    wake_.notify_one();
}

void DocumentWriter::beginStep() {
    std::lock_guard lock(mutex_);
    if (stepDepth_++ == 0) stepOpenBeforeClose_ = !closed_;
}

void DocumentWriter::endStep() {
    std::unique_lock lock(mutex_);
    if (--stepDepth_ > 0) return;
    std::vector<std::pair<std::filesystem::path, Request>> requests;
    for (const auto& path : std::exchange(heldOrder_, {})) {
        FileState& file = files_[path];
        if (!file.held) continue;  // forgotten meanwhile
        requests.emplace_back(path, std::move(*file.held));
        file.held.reset();
    }
    // All of the step's requests at once, under the lock: a close that waits for the step finds
    // them handed over when it wakes.
    stepOpenBeforeClose_ = false;
    idle_.notify_all();
    if (!requests.empty()) handOver(lock, std::move(requests));
}

DocumentPtr DocumentWriter::document(const std::filesystem::path& path) const {
    DocumentPtr landed;
    std::shared_ptr<const std::string> landedBytes;
    {
        std::lock_guard lock(mutex_);
        const auto found = files_.find(path);
        if (found == files_.end()) return nullptr;
        const FileState& file = found->second;
        if (file.held) return file.held->document;
        if (file.waiting) return file.waiting->document;
        if (file.writing) return file.writing->document;
        if (file.failed) return file.failed->document;
        landed = file.landed;
        landedBytes = file.landedBytes;
    }
    if (!landed || !landedBytes) return nullptr;
    // Reading the file back costs far less than parsing it, and tells for sure that nobody has
    // put anything else there since.
    const FileRead onDisk = readDocumentFile(path, landedBytes->size());
    if (onDisk.status != FileReadStatus::Read || onDisk.bytes != *landedBytes) return nullptr;
    return landed;
}

void DocumentWriter::noteOnDisk(const std::filesystem::path& path, DocumentPtr document, std::string bytes) {
    std::lock_guard lock(mutex_);
    FileState& file = files_[path];
    if (file.held || file.waiting || file.writing || file.failed) return;
    file.landed = std::move(document);
    file.landedBytes = std::make_shared<const std::string>(std::move(bytes));
}

std::optional<std::string> DocumentWriter::unwritten(const std::filesystem::path& path) const {
    DocumentPtr pending;
    {
        std::lock_guard lock(mutex_);
        const auto found = files_.find(path);
        if (found == files_.end()) return std::nullopt;
        const FileState& file = found->second;
        if (file.held)
            pending = file.held->document;
        else if (file.waiting)
            pending = file.waiting->document;
        else if (file.writing)
            pending = file.writing->document;
        else if (file.failed)
            pending = file.failed->document;
    }
    if (!pending) return std::nullopt;
    try {
        return pending->bytes();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::uint64_t DocumentWriter::requestCount() const {
    std::lock_guard lock(mutex_);
    return nextNumber_ - 1;
}

// Call with the mutex held. An empty order_ is not enough, because run takes a path off it before
// writing.
bool DocumentWriter::idleLocked() const {
    if (!order_.empty()) return false;
    for (const auto& [path, file] : files_)
        if (file.writing) return false;
    return true;
}

void DocumentWriter::flush() {
    {
        std::unique_lock lock(mutex_);
        // A count, not a flag, so that overlapping flushes each keep the writer from resting until
        // their own wait is over.
        ++hurrying_;
        wake_.notify_all();
        idle_.wait(lock, [this] { return idleLocked(); });
        --hurrying_;
    }
    deliverCompletions();
}

void DocumentWriter::flushAndClose() {
    std::unique_lock lock(mutex_);
    closed_ = true;
    ++hurrying_;
    wake_.notify_all();
    // A promised write comes from a save already announced: it is waited for too, and so is the
    // end of the step under way, whose saves are handed over only then.
    idle_.wait(lock, [this] { return promised_ == 0 && !stepBeforeCloseLocked() && idleLocked(); });
    --hurrying_;
}

bool DocumentWriter::closing() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

void DocumentWriter::deliverCompletions() {
    // Spares the lock when nothing has finished.
    if (!anyFinished_.load(std::memory_order_acquire)) return;
    std::vector<Finished> done;
    {
        std::lock_guard lock(mutex_);
        // Taken out under the lock but called outside it, so a completion may request another
        // write. That write's own delivery finds a fresh list and calls nothing twice.
        done.swap(finished_);
        anyFinished_.store(false, std::memory_order_relaxed);
    }
    for (auto& finished : done) {
        // A path's note is printed once, however often it comes back, until forgetAll clears
        // noted_.
        if (!finished.note.empty() && noted_.insert(finished.path).second) Console::line(finished.note);
        if (finished.completion) finished.completion(finished.error);
    }
}

void DocumentWriter::setObserver(Observer observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

void DocumentWriter::setBeforeEachWrite(WriteHook hook) {
    std::lock_guard lock(mutex_);
    beforeEachWrite_ = std::move(hook);
}

void DocumentWriter::setWriteGuard(WriteGuard guard) {
    std::lock_guard lock(mutex_);
    guard_ = std::move(guard);
}

void DocumentWriter::forgetAll() {
    flush();
    std::lock_guard lock(mutex_);
    files_.clear();
    heldOrder_.clear();
    finished_.clear();
    anyFinished_.store(false, std::memory_order_relaxed);
    noted_.clear();
    closed_ = false;
    idle_.notify_all();
}

// Runs without the mutex, which is why the hook and the guard are passed in as copies. The hook
// sees the bytes even when the guard then refuses the write; a refusal or an exception from
// bytes() becomes the outcome's error.
DocumentWriter::Outcome DocumentWriter::writeOut(const std::filesystem::path& path, const DocumentPtr& document,
                                                 const WriteHook& hook, const WriteGuard& guard) {
    Outcome outcome;
    std::string bytes;
    try {
        bytes = document->bytes();
    } catch (const std::exception& error) {
        outcome.error = error.what();
        return outcome;
    }
    if (hook) hook(path, bytes);
    if (guard) {
        if (auto refused = guard(path)) {
            outcome.error = std::move(refused);
            return outcome;
        }
    }
    std::string reason;
    if (!writeFileAtomically(path, bytes, &reason, &outcome.note)) {
        outcome.error = std::move(reason);
        return outcome;
    }
    outcome.bytes = std::make_shared<const std::string>(std::move(bytes));
    return outcome;
}

void DocumentWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return !order_.empty() || stopping_; });
        if (order_.empty()) break;  // stopping, with nothing left to write
        const std::filesystem::path path = order_.front();
        order_.pop_front();
        FileState& file = files_[path];
        file.writing = std::move(file.waiting);
        // A moved-from optional still holds a value. Without the reset, the next request for this
        // path would seem to be waiting already and would not be queued.
        file.waiting.reset();
        // Only this thread changes `writing`; the document itself never changes.
        const DocumentPtr document = file.writing->document;
        const WriteHook hook = beforeEachWrite_;
        const WriteGuard guard = guard_;
        lock.unlock();
        Outcome outcome = writeOut(path, document, hook, guard);
        lock.lock();
        finishLocked(path, *file.writing, std::move(outcome));
        // Cleared only after finishLocked has queued the completion, so a flush that sees the
        // writer idle also finds that completion to deliver.
        file.writing.reset();
        idle_.notify_all();
        // The rest: what comes meanwhile is coalesced into the next write.
        wake_.wait_for(lock, kRest, [this] { return stopping_ || closed_ || hurrying_ > 0; });
    }
}

void DocumentWriter::finishLocked(const std::filesystem::path& path, Request& request, Outcome outcome) {
    FileState& file = files_[path];
    if (outcome.error) {
        // Kept so that readers still see the newest document while the disk refuses it.
        file.failed = Request{request.document, request.number, {}};
    } else {
        // Only an older failure is cleared: when request 7 lands, a failed 5 goes, but a failed 9
        // stays as the newest document.
        if (file.failed && file.failed->number < request.number) file.failed.reset();
        file.landed = request.document;
        file.landedBytes = std::move(outcome.bytes);
        // Called with the mutex held, unlike `requested`, so it must not call back into methods
        // that lock the writer.
        if (observer_.landed) observer_.landed(path, request.number, *file.landedBytes);
    }
    finished_.push_back({path, std::move(request.completion), std::move(outcome.error), std::move(outcome.note)});
    anyFinished_.store(true, std::memory_order_release);
}

}  // namespace nestovo::services
