#pragma once

#include <filesystem>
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
/// aside, to a name beside it that says so. Main thread only.
class DamagedFiles {
public:
    /// Remembers `file` as it is now (its identity on disk). Nothing is remembered when it is gone.
    static void remember(const std::filesystem::path& file);
    /// Forgets `file` (it loaded after all).
    static void forget(const std::filesystem::path& file);
    /// Whether `file` is remembered as damaged.
    static bool remembered(const std::filesystem::path& file);
    /// Before a write replaces `file`: when it is still the damaged file that was remembered, moves
    /// it aside and forgets it. Empty when there was nothing to keep.
    static std::optional<KeptAside> keepBeforeWriting(const std::filesystem::path& file);
};

}  // namespace nestovo::services
