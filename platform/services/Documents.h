#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace nestovo::services {

/// The program's documents directory: `$XDG_DATA_HOME/nestovo/` (default
/// `~/.local/share/nestovo/`), or the folder given by `--data-dir`. Created when missing.
class Documents {
public:
    /// The given directory; an empty path means the default one.
    explicit Documents(std::filesystem::path dir = {}) : chosen_(std::move(dir)) {}
    /// The directory, created on use if needed.
    std::filesystem::path directory() const;
    /// Overrides the directory (command line, tests); an empty path restores the default.
    void setDirectory(std::filesystem::path dir) { chosen_ = std::move(dir); }

private:
    std::filesystem::path chosen_;
};

/// The ending of the temporary files `writeFileAtomically` makes (".<name>.XXXXXX" + this), so
/// that a clean-up after a killed write removes its leftovers and nothing else.
inline constexpr const char* kTemporarySuffix = ".nestovo-partial";

/// Writes `bytes` to `path` so that the file is always either the old or the new document:
/// a temporary file in the same folder, flushed to disk, then renamed over the old one.
/// Returns false (and leaves the old file) on any failure, with the reason in `reason` when given.
/// A replaced file keeps its permissions, always readable and writable by its owner; a new one
/// is the owner's alone (0600).
///
/// When `path` is a symbolic link the document goes where the link leads, atomically in that
/// file's own folder, and the link stays. A link that cannot be written through (it leads
/// nowhere writable, or round in a loop) is replaced by the file itself, and `note` then says so.
bool writeFileAtomically(const std::filesystem::path& path, const std::string& bytes, std::string* reason = nullptr,
                         std::string* note = nullptr);

/// Called with the path after every successful writeFileAtomically, so that a runner whose file
/// system is only a copy of lasting storage (the browser's) can write it back. Empty: nobody.
void setDocumentWrittenObserver(std::function<void(const std::filesystem::path&)> observer);

}  // namespace nestovo::services
