#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace nestovo::services {

/// What `DamagedFiles::keepBeforeWriting` did.
struct KeptAside {
    /// Where the damaged file went; empty when it could not be moved (`reason` says why), and
    /// the caller must then not write over it.
    std::optional<std::filesystem::path> aside;
    std::string reason;
};

/// Files that exist but could not be loaded (not ours, damaged, unreadable), remembered so that
/// the first write does not replace what the player had: before that write the file is moved
/// aside, to a name beside it that says so. Each program keeps its own. Main thread only.
class DamagedFiles {
public:
    /// Remembers `file` as it is now (its identity on disk). Nothing is remembered when it is gone.
    void remember(const std::filesystem::path& file);
    /// Forgets `file` (it loaded after all).
    void forget(const std::filesystem::path& file) { files_.erase(file); }
    /// Whether `file` is remembered as damaged.
    bool remembered(const std::filesystem::path& file) const { return files_.count(file) > 0; }
    /// Before a write replaces `file`: when it is still the damaged file that was remembered, moves
    /// it aside and forgets it. Empty when there was nothing to keep.
    std::optional<KeptAside> keepBeforeWriting(const std::filesystem::path& file);

private:
    // Enough to tell the damaged file from a new one put in its place since.
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        long long modifiedSeconds = 0;
        long modifiedNanoseconds = 0;
        friend bool operator==(const Identity&, const Identity&) = default;
    };
    static std::optional<Identity> identityOf(const std::filesystem::path& file);

    std::map<std::filesystem::path, Identity> files_;
};

}  // namespace nestovo::services
