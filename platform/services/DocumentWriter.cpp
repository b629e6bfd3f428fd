#include "platform/services/DocumentWriter.h"

#include <utility>

#include "platform/services/Documents.h"

namespace nestovo::services {

DocumentWriter::~DocumentWriter() { stopThread(); }

void DocumentWriter::startThread() {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) return;
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
}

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

void DocumentWriter::write(const std::filesystem::path& path, std::string bytes, WriteCompletion completion) {
    std::unique_lock lock(mutex_);
    if (closed_) return;  // the process is ending; what was handed over before is being written
    Request request{std::move(bytes), nextNumber_++, std::move(completion)};
    if (!thread_.joinable()) {
        lock.unlock();
        writeNow(path, std::move(request));
        deliverCompletions();
        return;
    }
    FileState& file = files_[path];
    // A request still waiting is superseded: its document would only be overwritten at once.
    if (!file.waiting) order_.push_back(path);
    file.waiting = std::move(request);
    lock.unlock();
    wake_.notify_one();
}

std::optional<std::string> DocumentWriter::unwritten(const std::filesystem::path& path) const {
    std::lock_guard lock(mutex_);
    const auto found = files_.find(path);
    if (found == files_.end()) return std::nullopt;
    const FileState& file = found->second;
    if (file.waiting) return file.waiting->bytes;
    if (file.writing) return file.writing->bytes;
    if (file.failed) return file.failed->bytes;
    return std::nullopt;
}

bool DocumentWriter::idleLocked() const {
    if (!order_.empty()) return false;
    for (const auto& [path, file] : files_)
        if (file.writing) return false;
    return true;
}

void DocumentWriter::flush() {
    {
        std::unique_lock lock(mutex_);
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
    wake_.notify_all();
    idle_.wait(lock, [this] { return idleLocked(); });
}

void DocumentWriter::deliverCompletions() {
    std::vector<Finished> done;
    {
        std::lock_guard lock(mutex_);
        done.swap(finished_);
    }
    for (auto& finished : done)
        if (finished.completion) finished.completion(finished.error);
}

void DocumentWriter::setBeforeEachWrite(WriteHook hook) {
    std::lock_guard lock(mutex_);
    beforeEachWrite_ = std::move(hook);
}

void DocumentWriter::forgetAll() {
    flush();
    std::lock_guard lock(mutex_);
    files_.clear();
    finished_.clear();
    closed_ = false;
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
        file.waiting.reset();
        // Only this thread changes `writing`; others read its bytes under the lock, never write them.
        const std::string& bytes = file.writing->bytes;
        const WriteHook hook = beforeEachWrite_;
        lock.unlock();
        if (hook) hook(path, bytes);
        std::string reason;
        const bool written = writeFileAtomically(path, bytes, &reason);
        lock.lock();
        finishLocked(path, *file.writing, written ? std::nullopt : std::optional<std::string>(reason));
        file.writing.reset();
        idle_.notify_all();
        // The rest: what comes meanwhile is coalesced into the next write.
        wake_.wait_for(lock, kRest, [this] { return stopping_ || closed_ || hurrying_ > 0; });
    }
}

void DocumentWriter::writeNow(const std::filesystem::path& path, Request request) {
    std::string reason;
    const bool written = writeFileAtomically(path, request.bytes, &reason);
    std::lock_guard lock(mutex_);
    finishLocked(path, request, written ? std::nullopt : std::optional<std::string>(reason));
}

void DocumentWriter::finishLocked(const std::filesystem::path& path, Request& request,
                                  std::optional<std::string> error) {
    FileState& file = files_[path];
    if (error) {
        // Kept so that readers still see the newest document while the disk refuses it.
        file.failed = Request{request.bytes, request.number, {}};
    } else if (file.failed && file.failed->number < request.number) {
        file.failed.reset();
    }
    finished_.push_back({std::move(request.completion), std::move(error)});
}

}  // namespace nestovo::services
