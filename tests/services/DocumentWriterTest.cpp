#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ServicesTestSupport.h"
#include "platform/services/DocumentWriter.h"

namespace nestovo::services {
namespace {

// Holds the writer thread inside its first write until released, and lists what it wrote.
class HeldWriter {
public:
    explicit HeldWriter(DocumentWriter& writer) : writer_(writer) {
        // The hook runs before a write's bytes reach the disk, so the file does not exist yet
        // while the first write is held.
        writer_.setBeforeEachWrite([this](const std::filesystem::path&, const std::string& bytes) {
            std::unique_lock lock(mutex_);
            written_.push_back(bytes);
            inWrite_ = true;
            changed_.notify_all();
            // Waiting gives up the mutex, which lets the test call written() or release()
            // meanwhile. released_ is never set back, so later writes pass straight through.
            changed_.wait(lock, [this] { return released_; });
        });
        writer_.startThread();
    }
    ~HeldWriter() {
        // The order matters: a thread still held in the hook could not be stopped, and the hook
        // uses this object, so it is taken out only once the thread has ended.
        release();
        writer_.stopThread();
        writer_.setBeforeEachWrite({});
    }
    // Until this returns, the first request may still be waiting in the queue, where a newer one
    // for the same file would replace it.
    void waitUntilWriting() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return inWrite_; });
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    std::vector<std::string> written() {
        std::lock_guard lock(mutex_);
        return written_;
    }

private:
    DocumentWriter& writer_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool inWrite_ = false;
    bool released_ = false;
    std::vector<std::string> written_;
};

class DocumentWriterTest : public testing::ServicesTest {
protected:
    static std::string read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    DocumentWriter writer;
};

TEST_F(DocumentWriterTest, WithoutItsThreadItWritesAtOnceAndAnswersAtOnce) {
    const auto file = dir() / "doc.json";
    // The outer optional tells whether the completion ran at all, the inner one carries its error.
    std::optional<std::optional<std::string>> outcome;
    writer.write(file, "one", [&](const std::optional<std::string>& error) { outcome = error; });
    EXPECT_EQ(read(file), "one");
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(*outcome);
    EXPECT_FALSE(writer.unwritten(file));
}

TEST_F(DocumentWriterTest, RequestsWhileItWritesAreCoalescedAndTheNewestLandsLast) {
    const auto file = dir() / "doc.json";
    std::vector<std::string> answered;
    auto answer = [&](std::string name) {
        return [&answered, name](const std::optional<std::string>& error) {
            answered.push_back(name + (error ? " failed" : ""));
        };
    };
    // Declared after answered, so it is destroyed first and the thread has stopped before the list
    // that the completions fill goes away.
    HeldWriter held(writer);
    writer.write(file, "day 1", answer("day 1"));
    held.waitUntilWriting();
    for (int day = 2; day <= 5; ++day)
        writer.write(file, "day " + std::to_string(day), answer("day " + std::to_string(day)));
    // Readers see the newest document although the disk has none yet.
    EXPECT_EQ(writer.unwritten(file), "day 5");
    EXPECT_FALSE(std::filesystem::exists(file));
    writer.deliverCompletions();
    EXPECT_TRUE(answered.empty());  // completions run only once the writes are over

    held.release();
    // flush also runs the completions that are due: answered is complete below without another
    // deliverCompletions.
    writer.flush();
    EXPECT_EQ(read(file), "day 5");
    EXPECT_EQ(held.written(), (std::vector<std::string>{"day 1", "day 5"}));
    // Days 2 to 4 were replaced while they waited, so their completions are not called, neither
    // with success nor with an error.
    EXPECT_EQ(answered, (std::vector<std::string>{"day 1", "day 5"}));
    EXPECT_FALSE(writer.unwritten(file));
}

TEST_F(DocumentWriterTest, EachFileGetsItsOwnNewestDocument) {
    HeldWriter held(writer);
    writer.write(dir() / "a.json", "a1");
    held.waitUntilWriting();
    writer.write(dir() / "b.json", "b1");
    // a1 is already being written, so a2 waits as a request of its own. b1 is still waiting, so b2
    // takes its place.
    writer.write(dir() / "a.json", "a2");
    writer.write(dir() / "b.json", "b2");
    held.release();
    writer.flush();
    EXPECT_EQ(read(dir() / "a.json"), "a2");
    EXPECT_EQ(read(dir() / "b.json"), "b2");
}

TEST_F(DocumentWriterTest, AFailedWriteKeepsItsDocumentForReadersUntilALaterOneLands) {
    const auto blocked = dir() / "doc.json";
    std::filesystem::create_directories(blocked / "inside");  // a folder cannot be replaced by a file
    std::vector<bool> failed;
    auto remember = [&](const std::optional<std::string>& error) { failed.push_back(error.has_value()); };
    writer.startThread();
    writer.write(blocked, "newest", remember);
    writer.flush();
    EXPECT_EQ(failed, std::vector<bool>{true});
    // The failure was reported, yet the document stays available, so a reader does not fall back
    // to older contents on disk.
    EXPECT_EQ(writer.unwritten(blocked), "newest");

    std::filesystem::remove_all(blocked);
    writer.write(blocked, "newer", remember);
    writer.flush();
    writer.stopThread();
    EXPECT_EQ(failed, (std::vector<bool>{true, false}));
    EXPECT_EQ(read(blocked), "newer");
    EXPECT_FALSE(writer.unwritten(blocked));
}

TEST_F(DocumentWriterTest, StoppingWritesWhatIsPendingAndCloseRefusesLaterRequests) {
    const auto file = dir() / "doc.json";
    {
        HeldWriter held(writer);
        writer.write(file, "first");
        held.waitUntilWriting();
        writer.write(file, "second");
        // Release comes before the close: flushAndClose waits for the pending writes, and this
        // same thread would be the one to let them go.
        held.release();
        writer.flushAndClose();
        writer.write(file, "after the end");
        EXPECT_EQ(read(file), "second");
    }
    // Looked at again once the thread has stopped, when a late request that had only been queued
    // would have landed.
    EXPECT_EQ(read(file), "second");
}

// A step of the game may ask for several saves (an egg caught: its perch, then its journal): a kill
// between two of them must not leave the first on disk, since no replay ends there. Each request
// is numbered and seen as it comes; only the newest of each file is written, once the step ends.
TEST_F(DocumentWriterTest, TheSavesOfOneStepReachTheDiskOnlyAsTheStepEndsThem) {
    struct Request {
        const char* file;
        const char* bytes;
        int depth;  // steps open around it: 1 the step itself, 2 a step inside it
    };
    struct Case {
        const char* name;
        std::vector<Request> requests;
        std::vector<std::string> landed;  // "file bytes", in the order they reached the disk
    };
    const std::vector<Case> cases = {
        {"two saves of one file", {{"a", "a1", 1}, {"a", "a2", 1}}, {"a a2"}},
        {"two files, one saved twice", {{"a", "a1", 1}, {"b", "b1", 1}, {"a", "a2", 1}}, {"a a2", "b b1"}},
        {"a step inside a step", {{"a", "a1", 1}, {"a", "a2", 2}, {"b", "b1", 2}, {"a", "a3", 1}}, {"a a3", "b b1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writer.forgetAll();
        for (const char* name : {"a", "b"}) std::filesystem::remove(dir() / name);
        std::vector<std::uint64_t> requested;
        std::vector<std::string> landed;
        writer.setObserver({[&](const std::filesystem::path&, std::uint64_t number) { requested.push_back(number); },
                            [&](const std::filesystem::path& path, std::uint64_t, const std::string& bytes) {
                                landed.push_back(path.filename().string() + " " + bytes);
                            }});
        const std::uint64_t before = writer.requestCount();
        {
            const DocumentWriter::Step step(writer);
            std::optional<DocumentWriter::Step> inner;
            for (const Request& request : c.requests) {
                if (request.depth == 2 && !inner) inner.emplace(writer);
                if (request.depth == 1) inner.reset();
                writer.write(dir() / request.file, request.bytes);
                EXPECT_EQ(writer.unwritten(dir() / request.file), request.bytes) << "readers see the newest";
            }
            inner.reset();
            writer.flush();  // a flush inside a step does not end it
            EXPECT_TRUE(landed.empty());
            EXPECT_FALSE(std::filesystem::exists(dir() / "a"));
        }
        writer.setObserver({});
        EXPECT_EQ(landed, c.landed);
        EXPECT_EQ(requested.size(), c.requests.size()) << "every request is numbered where it was made";
        EXPECT_EQ(writer.requestCount() - before, c.requests.size());
        for (const std::string& last : c.landed) EXPECT_EQ(read(dir() / last.substr(0, 1)), last.substr(2));
    }
}

// A termination signal that comes while a step is under way waits for its end: the step goes on
// and saves once more, and the close ends only once the step's last save is on disk.
TEST_F(DocumentWriterTest, ACloseDuringAStepWaitsForItsEnd) {
    const auto file = dir() / "doc.json";
    std::vector<std::string> written;
    writer.setBeforeEachWrite(
        [&](const std::filesystem::path&, const std::string& bytes) { written.push_back(bytes); });
    writer.startThread();
    std::string onDiskWhenClosed;
    std::thread closing;
    {
        const DocumentWriter::Step step(writer);
        writer.promise().keep(file, std::make_shared<BytesDocument>("halfway"));
        closing = std::thread([&] {
            writer.flushAndClose();
            onDiskWhenClosed = read(file);
        });
        while (!writer.closing()) std::this_thread::yield();
        writer.promise().keep(file, std::make_shared<BytesDocument>("the step's end"));
    }
    closing.join();
    writer.write(file, "after the end");
    writer.stopThread();
    writer.setBeforeEachWrite({});
    EXPECT_EQ(onDiskWhenClosed, "the step's end");
    EXPECT_EQ(read(file), "the step's end");
    EXPECT_EQ(written, std::vector<std::string>{"the step's end"});
}

// A document that counts how often it was serialised.
class CountedDocument final : public Document {
public:
    explicit CountedDocument(std::string text) : text_(std::move(text)) {}
    std::string bytes() const override {
        ++serialised;
        return text_;
    }
    // Mutable because bytes() is const, and atomic because the writer's thread calls it while the
    // test owns the counter.
    mutable std::atomic<int> serialised{0};

private:
    std::string text_;
};

TEST_F(DocumentWriterTest, OnlyTheDocumentsThatAreWrittenAreSerialised) {
    const auto file = dir() / "doc.json";
    std::vector<std::shared_ptr<CountedDocument>> documents;
    for (int day = 1; day <= 5; ++day)
        documents.push_back(std::make_shared<CountedDocument>("day " + std::to_string(day)));
    HeldWriter held(writer);
    writer.write(file, documents[0]);
    held.waitUntilWriting();
    // Documents count from 0 and days from 1, so day 2 is documents[1].
    for (int day = 2; day <= 5; ++day) writer.write(file, documents[static_cast<std::size_t>(day - 1)]);
    held.release();
    writer.flush();
    EXPECT_EQ(read(file), "day 5");
    std::vector<int> serialised;
    for (const auto& document : documents) serialised.push_back(document->serialised);
    // Day 1 was already being written and day 5 was the newest at release. The three between were
    // replaced before anyone asked for their bytes.
    EXPECT_EQ(serialised, (std::vector<int>{1, 0, 0, 0, 1}));
}

TEST_F(DocumentWriterTest, TheDocumentThatLandedIsHandedBackUntilTheFileChanges) {
    const auto file = dir() / "doc.json";
    auto document = std::make_shared<CountedDocument>("mine");
    writer.write(file, document);
    EXPECT_EQ(writer.document(file), document) << "on disk as written: no need to read and parse it";
    // The unnamed stream closes at the end of this statement, so the new contents are on disk
    // before the next lookup.
    std::ofstream(file, std::ios::binary) << "theirs";  // the same size, written in place
    EXPECT_EQ(writer.document(file), nullptr);
    std::filesystem::remove(file);
    EXPECT_EQ(writer.document(file), nullptr);
}

TEST_F(DocumentWriterTest, AGuardThatRefusesFailsTheWrite) {
    const auto file = dir() / "doc.json";
    std::optional<std::string> outcome;
    writer.setWriteGuard([](const std::filesystem::path&) { return std::optional<std::string>("not ours"); });
    // No thread is running, so the completion has already run when write returns and outcome can
    // be compared directly.
    writer.write(file, "x", [&](const std::optional<std::string>& error) { outcome = error; });
    writer.setWriteGuard({});
    EXPECT_EQ(outcome, "not ours");
    EXPECT_FALSE(std::filesystem::exists(file));
}

// A save is announced before it is handed over: a close that began in between still waits for it,
// so the newest announced save is what the disk holds when a signal ends the process.
TEST_F(DocumentWriterTest, ClosingWaitsForAPromisedWrite) {
    const auto file = dir() / "doc.json";
    writer.startThread();
    writer.write(file, "announced before");
    // Taken before the closing thread starts, so the close is certain to find the promise
    // outstanding.
    DocumentWriter::Promise promise = writer.promise();
    std::atomic<bool> closed{false};
    std::thread closing([&] {
        writer.flushAndClose();
        closed = true;
    });
    // The close has begun and finished everything else; it must still be waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(closed);
    // Keeping the promise hands over the document and lets the close finish. It is accepted
    // although the close has begun, unlike the plain write further down.
    promise.keep(file, std::make_shared<BytesDocument>("announced last"));
    closing.join();
    EXPECT_EQ(read(file), "announced last");
    writer.write(file, "after the end");
    writer.stopThread();
    EXPECT_EQ(read(file), "announced last");
}

}  // namespace
}  // namespace nestovo::services
