#include "platform/services/DataDirectoryLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (reason) *reason = std::strerror(errno);
        return Outcome::NotLockable;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int error = errno;
        ::close(fd);
        if (reason) *reason = std::strerror(error);
        return error == EWOULDBLOCK ? Outcome::HeldElsewhere : Outcome::NotLockable;
    }
    fd_ = fd;
    return Outcome::Held;
}

void DataDirectoryLock::release() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the only descriptor lets the lock go
    fd_ = -1;
}

}  // namespace nestovo::services
