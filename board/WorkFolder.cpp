#include "board/WorkFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace nestovo::board {

namespace {

// True when `dir` is a board's subfolder whose owner is gone: it holds the lock file and nobody
// holds the lock. Only a real folder (not a link) of this user counts.
bool leftByAKilledBoard(const std::filesystem::path& dir) {
    std::error_code error;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(dir, error))) return false;
    if (!dir.filename().string().starts_with(WorkFolder::kPrefix)) return false;
    const int fd = open((dir / WorkFolder::kLockFile).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);  // releases the lock taken, if any
    return free;
}

}  // namespace

WorkFolder::WorkFolder(const std::filesystem::path& parent) {
    std::error_code error;
    std::filesystem::create_directories(parent, error);
    for (const auto& entry : std::filesystem::directory_iterator(parent, error))
        if (leftByAKilledBoard(entry.path())) std::filesystem::remove_all(entry.path(), error);

    std::string pattern = (parent / (std::string(kPrefix) + "XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a work folder in " + parent.string());
    path_ = pattern;
    lockFd_ = open((path_ / kLockFile).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lockFd_ < 0 || flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        if (lockFd_ >= 0) close(lockFd_);
        std::filesystem::remove_all(path_, error);
        throw std::runtime_error("cannot lock the work folder " + path_.string());
    }
}

WorkFolder::~WorkFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    if (lockFd_ >= 0) close(lockFd_);
}

}  // namespace nestovo::board
