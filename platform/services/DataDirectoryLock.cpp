#include "platform/services/DataDirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include <utility>

namespace nestovo::services {

DataDirectoryLock::~DataDirectoryLock() { release(); }

DataDirectoryLock::DataDirectoryLock(DataDirectoryLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

DataDirectoryLock& DataDirectoryLock::operator=(DataDirectoryLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

DataDirectoryLock::Outcome DataDirectoryLock::acquire(const std::filesystem::path& dir, std::string* reason) {
    release();
    const auto file = dir / kFileName;
    auto refuse = [&](int error) {
        if (reason) *reason = std::strerror(error);
        return Outcome::NotLockable;
    };
    // Never through a link (it could lead to a lock another folder's game holds, or to nothing),
    // never blocking on a FIFO put in its place.
    constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | kFlags, 0600);
    // A read-only lock file still takes a lock: flock needs no write access.
    if (fd < 0 && errno == EACCES) fd = ::open(file.c_str(), O_RDONLY | kFlags);
    if (fd < 0) return refuse(errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        if (reason) *reason = "not a regular file";
        return Outcome::NotLockable;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            if (reason) *reason = std::strerror(error);
            return Outcome::HeldElsewhere;
        }
        return refuse(error);
    }
    fd_ = fd;
    return Outcome::Held;
}

DataDirectoryLock::Outcome DataDirectoryLock::keep(const std::filesystem::path& dir, std::string* reason) {
    if (fd_ >= 0) {
        struct stat mine {
        }, there{};
        const auto file = dir / kFileName;
        if (::fstat(fd_, &mine) == 0 && ::lstat(file.c_str(), &there) == 0 && mine.st_dev == there.st_dev &&
            mine.st_ino == there.st_ino)
            return Outcome::Held;
    }
    return acquire(dir, reason);
}

void DataDirectoryLock::release() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the only descriptor lets the lock go
    fd_ = -1;
}

}  // namespace nestovo::services
