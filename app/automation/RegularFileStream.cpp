/*
 * Opens a path without waiting, accepts it only if the open descriptor is a regular file, and
 * returns an istream that owns the descriptor. A refused descriptor is closed here; an accepted
 * one is closed when the stream's buffer is destroyed.
 */
#include "app/automation/RegularFileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <streambuf>
#include <vector>

namespace nestovo::app {

namespace {

// Reads an open file descriptor, which it owns, through a buffer of its own.
class DescriptorBuffer : public std::streambuf {
public:
    explicit DescriptorBuffer(int fd) : fd_(fd), buffer_(64 * 1024) {}
    ~DescriptorBuffer() override { ::close(fd_); }
    DescriptorBuffer(const DescriptorBuffer&) = delete;
    DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        ssize_t got = 0;
        // A signal that interrupts the read before any byte arrives must not pass for the end of
        // the file.
        do got = ::read(fd_, buffer_.data(), buffer_.size());
        while (got < 0 && errno == EINTR);
        // A read error also ends the input as end of file.
        if (got <= 0) return traits_type::eof();
        setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
        return traits_type::to_int_type(*gptr());
    }

private:
    int fd_;
    std::vector<char> buffer_;
};

class DescriptorStream : public std::istream {
public:
    // The base is built before buffer_ exists, so it starts with none; attaching it afterwards
    // also clears the badbit a null buffer sets.
    explicit DescriptorStream(int fd) : std::istream(nullptr), buffer_(fd) { rdbuf(&buffer_); }

private:
    DescriptorBuffer buffer_;
};

}  // namespace

std::unique_ptr<std::istream> openRegularFile(const std::string& path, std::string& problem) {
    problem.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno != ENOENT) problem = std::strerror(errno);
        return nullptr;
    }
    struct stat info {};
    const bool known = ::fstat(fd, &info) == 0;
    if (!known || !S_ISREG(info.st_mode)) {
        // The reason is taken before close, which may overwrite errno.
        problem = !known ? std::strerror(errno) : S_ISDIR(info.st_mode) ? "it is a folder" : "not a regular file";
        ::close(fd);
        return nullptr;
    }
    // Reads of a regular file never wait anyway; say so plainly.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return std::make_unique<DescriptorStream>(fd);
}

}  // namespace nestovo::app
