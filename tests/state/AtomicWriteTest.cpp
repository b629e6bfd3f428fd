#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include "platform/services/Documents.h"
#include "TempDocuments.h"

namespace nestovo::services {
namespace {

using state::testing_support::TempDocuments;

class AtomicWrite : public TempDocuments {
protected:
    // Nothing but the target itself may be left in the folder.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir())) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(AtomicWrite, CreatesAndReplacesTheFile) {
    const auto path = dir() / "file.json";
    EXPECT_TRUE(writeFileAtomically(path, "first"));
    EXPECT_EQ(readFile(path), "first");
    EXPECT_TRUE(writeFileAtomically(path, "second, longer"));
    EXPECT_EQ(readFile(path), "second, longer");
    EXPECT_TRUE(writeFileAtomically(path, ""));
    EXPECT_EQ(readFile(path), "");
    EXPECT_EQ(entries(), std::vector<std::string>{"file.json"});
}

TEST_F(AtomicWrite, KeepsThePermissionsOfTheFileItReplaces) {
    const auto path = dir() / "file.json";
    ASSERT_TRUE(writeFileAtomically(path, "a"));
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(writeFileAtomically(path, "b"));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(AtomicWrite, MissingFolderFailsWithoutCreatingAnything) {
    EXPECT_FALSE(writeFileAtomically(dir() / "missing" / "file.json", "x"));
    EXPECT_TRUE(entries().empty());
}

TEST_F(AtomicWrite, FailedRenameLeavesTheTargetAndNoTemporaryFile) {
    // A non-empty folder in the target's place cannot be renamed over.
    const auto path = dir() / "file.json";
    std::filesystem::create_directories(path / "inside");
    EXPECT_FALSE(writeFileAtomically(path, "new"));
    EXPECT_TRUE(std::filesystem::is_directory(path / "inside"));
    EXPECT_EQ(entries(), std::vector<std::string>{"file.json"});
}

// Restores the file-size limit and the SIGXFSZ handler when the test ends.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(AtomicWrite, DiskFullMidWriteLeavesTheOldFileWhole) {
    const auto path = dir() / "file.json";
    const std::string old(100, 'o');
    ASSERT_TRUE(writeFileAtomically(path, old));
    {
        // Writes stop after 200 bytes, as on a full disk.
        FileSizeLimit limit(200);
        EXPECT_FALSE(writeFileAtomically(path, std::string(5000, 'n')));
    }
    EXPECT_EQ(readFile(path), old);
    EXPECT_EQ(entries(), std::vector<std::string>{"file.json"});
}

TEST_F(AtomicWrite, DocumentsDirectoryIsCreatedWhenMissing) {
    const auto nested = dir() / "a" / "b";
    EXPECT_EQ(Documents(nested).directory(), nested);
    EXPECT_TRUE(std::filesystem::is_directory(nested));
}

}  // namespace
}  // namespace nestovo::services
