#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/DocumentWriter.h"
#include "ServicesTestSupport.h"

namespace nestovo::services {
namespace {

// Holds the writer thread inside its first write until released, and lists what it wrote.
class HeldWriter {
public:
    explicit HeldWriter(DocumentWriter& writer) : writer_(writer) {
        writer_.setBeforeEachWrite([this](const std::filesystem::path&, const std::string& bytes) {
            std::unique_lock lock(mutex_);
            written_.push_back(bytes);
            inWrite_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return released_; });
        });
        writer_.startThread();
    }
    ~HeldWriter() {
        release();
        writer_.stopThread();
        writer_.setBeforeEachWrite({});
    }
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
        return [&answered, name](const std::optional<std::string>& error) { answered.push_back(name + (error ? " failed" : "")); };
    };
    HeldWriter held(writer);
    writer.write(file, "day 1", answer("day 1"));
    held.waitUntilWriting();
    for (int day = 2; day <= 5; ++day) writer.write(file, "day " + std::to_string(day), answer("day " + std::to_string(day)));
    // Readers see the newest document although the disk has none yet.
    EXPECT_EQ(writer.unwritten(file), "day 5");
    EXPECT_FALSE(std::filesystem::exists(file));
    writer.deliverCompletions();
    EXPECT_TRUE(answered.empty());  // completions run only once the writes are over

    held.release();
    writer.flush();
    EXPECT_EQ(read(file), "day 5");
    EXPECT_EQ(held.written(), (std::vector<std::string>{"day 1", "day 5"}));
    EXPECT_EQ(answered, (std::vector<std::string>{"day 1", "day 5"}));
    EXPECT_FALSE(writer.unwritten(file));
}

TEST_F(DocumentWriterTest, EachFileGetsItsOwnNewestDocument) {
    HeldWriter held(writer);
    writer.write(dir() / "a.json", "a1");
    held.waitUntilWriting();
    writer.write(dir() / "b.json", "b1");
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
        held.release();
        writer.flushAndClose();
        writer.write(file, "after the end");
        EXPECT_EQ(read(file), "second");
    }
    EXPECT_EQ(read(file), "second");
}

}  // namespace
}  // namespace nestovo::services
