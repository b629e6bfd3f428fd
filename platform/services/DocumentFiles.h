#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace nestovo::services {

/// How reading a document file went.
enum class FileReadStatus {
    Read,        ///< `bytes` holds the whole file
    Missing,     ///< no file of that name
    NotRegular,  ///< a folder, a FIFO, a device…: never opened for reading
    TooLarge,    ///< larger than the caller's limit: not read into memory
    Unreadable,  ///< exists but cannot be opened or read
};

struct FileRead {
    FileReadStatus status = FileReadStatus::Missing;
    std::string bytes;
};

/// Reads a whole document file of at most `maxBytes`. The file is opened without blocking and
/// checked to be a regular file before anything is read, so a FIFO in its place cannot hang
/// the game.
FileRead readDocumentFile(const std::filesystem::path& file, std::uintmax_t maxBytes);

/// Renames `file` to a name beside it that says it could not be read, "<stem>.unreadable<ext>",
/// or "<stem>.unreadable-2<ext>", "-3"… when taken, never replacing anything. The new path, or
/// empty when the rename failed (`reason` then says why).
std::optional<std::filesystem::path> setAside(const std::filesystem::path& file, std::string* reason = nullptr);

/// Whether `entry` (a name in `file`'s folder) is one `setAside` gives `file`.
bool isSetAsideName(const std::string& entry, const std::filesystem::path& file);

/// Removes the temporary files an interrupted atomic write of one of `names` left in `dir`
/// (".<name>.XXXXXX" + `kTemporarySuffix`): only those, never a file someone else named alike. Only safe while no other
/// process writes there (hold the data directory's lock). Returns how many were removed.
int removeStaleTemporaries(const std::filesystem::path& dir, const std::vector<std::string>& names);

}  // namespace nestovo::services
