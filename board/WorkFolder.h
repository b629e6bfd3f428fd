#pragma once

#include <filesystem>

namespace nestovo::board {

/// The board's own scratch folder, made inside the folder the operator names (or the system's
/// temporary folder): the operator's folder may hold anything, so the board removes only the
/// subfolder it made. A lock held for the board's life marks the subfolder as in use; one whose
/// lock nobody holds was left by a board that was killed, and the next board to start clears it.
class WorkFolder {
public:
    /// Makes the subfolder in `parent` (made too if missing) and clears what killed boards left
    /// there. Throws std::runtime_error when it cannot.
    explicit WorkFolder(const std::filesystem::path& parent);
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    /// The prefix of the subfolders a board makes; nothing else is ever removed.
    static constexpr const char* kPrefix = "nestovo-board-";
    static constexpr const char* kLockFile = "owner.lock";

private:
    std::filesystem::path path_;
    int lockFd_ = -1;
};

}  // namespace nestovo::board
