/*
 * Checks on a real folder that writeFileAtomically leaves either the complete new contents or the
 * untouched old ones, with no temporary file beside them. The tests provoke failure through the
 * file system itself: a missing folder, a directory in the target's place, a process-wide
 * file-size limit. After each write they look at both the target's contents and the folder's
 * listing, since a write can succeed and still leave litter. The later tests cover links in the
 * target's place, the cleanup of leftover temporaries and the creation of the documents directory.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>
#include <fstream>
#include <functional>

#include "TempDocuments.h"
#include "platform/services/DocumentFiles.h"
#include "platform/services/Documents.h"

namespace nestovo::services {
namespace {

using state::testing_support::TempDocuments;

class AtomicWrite : public TempDocuments {
protected:
    // Nothing but the target itself may be left in the folder.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir())) names.push_back(entry.path().filename());
        // Directory iteration has no defined order, so the names are sorted to compare equal to a
        // literal list.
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
    // Empty contents are a real write: the 14 bytes of the second version must be gone, not kept
    // because there was nothing to write.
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
    // The mask drops the file-type bits of st_mode, so a regular file's 0100640 compares as 0640,
    // while set-user-ID and similar bits would still show.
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
    // The folder must still hold its child, which shows that the failed write did not clear the
    // way by deleting what was there.
    EXPECT_TRUE(std::filesystem::is_directory(path / "inside"));
    EXPECT_EQ(entries(), std::vector<std::string>{"file.json"});
}

// Restores the file-size limit and the SIGXFSZ handler when the test ends.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // By default SIGXFSZ kills the process when a write passes the limit. With the signal
        // ignored, the write fails with an error instead, which is the case under test, so this
        // has to come before the limit is lowered.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        // Only the soft limit is lowered. The hard limit stays as it was, because an unprivileged
        // process may raise its soft limit back up to the hard one but could not undo a lowered
        // hard limit.
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Undoes the constructor in reverse: the limit goes back first, so the default handler is not
    // in force while the small limit still applies.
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
    // The old file's 100 bytes fit under the 200-byte limit and the 5000 new ones do not, so the
    // second write fails partway and not at its first byte. The limit covers the whole process,
    // hence the inner scope that lifts it before the results are checked.
    ASSERT_TRUE(writeFileAtomically(path, old));
    {
        // Writes stop after 200 bytes, as on a full disk.
        FileSizeLimit limit(200);
        EXPECT_FALSE(writeFileAtomically(path, std::string(5000, 'n')));
    }
    EXPECT_EQ(readFile(path), old);
    EXPECT_EQ(entries(), std::vector<std::string>{"file.json"});
}

// A save the player made a link (to keep it on another disk, say) stays a link while it can be
// followed; one that cannot is replaced by the file, with a note saying so.
TEST_F(AtomicWrite, ALinkIsWrittenThroughOrReplacedWithANote) {
    namespace fs = std::filesystem;
    const auto elsewhere = dir() / "elsewhere";
    struct Case {
        const char* what;
        std::function<fs::path(const fs::path& link)> make;  // makes the link, answers where it leads
        // True when the link must survive and its destination receive the bytes; false when the
        // link itself must become a plain file, in which case make answers an empty path that is
        // not used.
        bool through;
    };
    const std::vector<Case> cases = {
        {"to a file in another folder",
         [&](const fs::path& link) {
             fs::create_directories(elsewhere);
             std::ofstream(elsewhere / "real.json") << "old";
             fs::create_symlink(elsewhere / "real.json", link);
             return elsewhere / "real.json";
         },
         true},
        {"relative, through a second link",
         [&](const fs::path& link) {
             fs::create_directories(elsewhere);
             std::ofstream(elsewhere / "real.json") << "old";
             // A relative link is resolved from the folder that holds it, not from the working
             // directory. The chain is save.json to middle.json to elsewhere/real.json, and both
             // links must be followed to find the file to replace.
             fs::create_symlink("elsewhere/real.json", dir() / "middle.json");
             fs::create_symlink("middle.json", link);
             return elsewhere / "real.json";
         },
         true},
        {"to a file not made yet",
         [&](const fs::path& link) {
             fs::create_directories(elsewhere);
             // The link dangles, but its folder exists, so the write can create new.json at the
             // far end and keep the link.
             fs::create_symlink(elsewhere / "new.json", link);
             return elsewhere / "new.json";
         },
         true},
        {"into a folder that is gone",
         [&](const fs::path& link) {
             fs::create_symlink(dir() / "gone" / "real.json", link);
             return fs::path();
         },
         false},
        {"round in a loop",
         [&](const fs::path& link) {
             // save.json leads to other.json and back again, so following it ends in an error
             // instead of a file.
             fs::create_symlink("save.json", dir() / "other.json");
             fs::create_symlink("other.json", link);
             return fs::path();
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // entries() returns a finished list, so deleting while looping over it is sound.
        // remove_all on a link removes the link and does not follow it.
        for (const auto& entry : entries()) fs::remove_all(dir() / entry);
        const auto link = dir() / "save.json";
        const fs::path target = c.make(link);
        std::string note;
        ASSERT_TRUE(writeFileAtomically(link, "new", nullptr, &note));
        EXPECT_EQ(readFile(link), "new");
        // is_symlink looks at the entry itself, whereas readFile above follows a link; the two
        // together tell a written-through link from a replaced one.
        EXPECT_EQ(fs::is_symlink(link), c.through);
        if (c.through) {
            EXPECT_EQ(readFile(target), "new");
            EXPECT_EQ(note, "");
            for (const auto& entry : fs::directory_iterator(elsewhere))  // no temporary left beside it
                EXPECT_EQ(entry.path().extension(), ".json") << entry.path();
        } else {
            EXPECT_NE(note.find(link.string() + " was a link"), std::string::npos) << note;
            EXPECT_NE(note.find("it is now a file of its own"), std::string::npos) << note;
        }
    }
}

// Only what the writer itself leaves behind is cleaned up; a file merely named alike stays.
TEST_F(AtomicWrite, StaleTemporariesAreOnlyTheWritersOwn) {
    const std::string suffix = kTemporarySuffix;
    struct Case {
        std::string name;
        bool removed;
    };
    // A removable name is a dot, the target's name, a dot, exactly six letters or digits, then the
    // suffix at the very end. Each row marked false breaks one of these parts.
    const std::vector<Case> cases = {
        {".save.json.a1B2c3" + suffix, true},   {".save.json.ZZZZZZ" + suffix, true},
        {".save.json.a1B2c3", false},           // another program's mkstemp file
        {".save.json.a1-2c3" + suffix, false},  // not six letters and digits
        {".save.json.a1B2c34" + suffix, false}, {".other.json.a1B2c3" + suffix, false},
        {"save.json.a1B2c3" + suffix, false},   {".save.json.a1B2c3" + suffix + ".bak", false},
    };
    for (const auto& c : cases) std::ofstream(dir() / c.name) << "x";
    std::filesystem::create_directories(dir() / (".save.json.qqqqqq" + suffix));  // a folder is never removed
    // The count is 2 for the two rows marked true; the folder created above matches the pattern
    // but must not be counted.
    EXPECT_EQ(removeStaleTemporaries(dir(), {"save.json"}), 2);
    for (const auto& c : cases) EXPECT_EQ(std::filesystem::exists(dir() / c.name), !c.removed) << c.name;
    EXPECT_TRUE(std::filesystem::is_directory(dir() / (".save.json.qqqqqq" + suffix)));
}

TEST_F(AtomicWrite, DocumentsDirectoryIsCreatedWhenMissing) {
    const auto nested = dir() / "a" / "b";
    // Both levels, a and b, are missing, so the parents have to be created too.
    EXPECT_EQ(Documents(nested).directory(), nested);
    EXPECT_TRUE(std::filesystem::is_directory(nested));
}

}  // namespace
}  // namespace nestovo::services
