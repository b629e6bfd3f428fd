#include "platform/services/DocumentFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <system_error>

#include "platform/services/Documents.h"

namespace nestovo::services {

namespace {

// Closes the descriptor when the read is over, whichever way it ends.
class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

bool renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // A file system without RENAME_NOREPLACE: a hard link fails on an existing name just the same.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (errno == EEXIST) return false;
    // Nor hard links (a C library or file system without them): the data directory is ours
    // alone while we hold its lock, so looking first is as good.
    struct stat existing {};
    if (::lstat(to.c_str(), &existing) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool isTemporaryOf(const std::string& entry, const std::string& name) {
    // The writer's pattern: a dot, the name, a dot, six characters of mkostemps and its suffix.
    // The suffix is what tells our leftovers from a file someone else named alike.
    const std::string prefix = "." + name + ".";
    const std::string suffix = kTemporarySuffix;
    if (entry.size() != prefix.size() + 6 + suffix.size()) return false;
    if (entry.compare(0, prefix.size(), prefix) != 0 || entry.compare(prefix.size() + 6, suffix.size(), suffix) != 0)
        return false;
    return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(prefix.size()),
                       entry.begin() + static_cast<std::ptrdiff_t>(prefix.size() + 6),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

}  // namespace

FileRead readDocumentFile(const std::filesystem::path& file, std::uintmax_t maxBytes) {
    FileRead result;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever.
    OpenFile in(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (in.fd() < 0) {
        struct stat info {};
        if ((errno == ENOENT || errno == ENOTDIR) && ::lstat(file.c_str(), &info) != 0) return result;  // Missing
        result.status = ::stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode) ? FileReadStatus::NotRegular
                                                                                   : FileReadStatus::Unreadable;
        return result;
    }
    struct stat info {};
    if (::fstat(in.fd(), &info) != 0) {
        result.status = FileReadStatus::Unreadable;
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.status = FileReadStatus::NotRegular;
        return result;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        result.status = FileReadStatus::TooLarge;
        return result;
    }
    // Read up to one byte past the limit: a file that grew since fstat is still caught.
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t have = 0;
    for (;;) {
        if (have == bytes.size()) {
            if (bytes.size() > maxBytes) {
                result.status = FileReadStatus::TooLarge;
                return result;
            }
            bytes.resize(std::min<std::uintmax_t>(maxBytes + 1, bytes.size() + 4096));
        }
        const ssize_t got = ::read(in.fd(), bytes.data() + have, bytes.size() - have);
        if (got < 0) {
            if (errno == EINTR) continue;
            result.status = FileReadStatus::Unreadable;
            return result;
        }
        if (got == 0) break;
        have += static_cast<std::size_t>(got);
    }
    if (have > maxBytes) {
        result.status = FileReadStatus::TooLarge;
        return result;
    }
    bytes.resize(have);
    result.status = FileReadStatus::Read;
    result.bytes = std::move(bytes);
    return result;
}

bool isSetAsideName(const std::string& entry, const std::filesystem::path& file) {
    const std::string prefix = file.stem().string() + ".unreadable";
    const std::string extension = file.extension().string();
    if (entry.size() < prefix.size() + extension.size() || entry.compare(0, prefix.size(), prefix) != 0 ||
        entry.compare(entry.size() - extension.size(), extension.size(), extension) != 0)
        return false;
    const std::string number = entry.substr(prefix.size(), entry.size() - prefix.size() - extension.size());
    if (number.empty()) return true;
    return number.size() >= 2 && number[0] == '-' &&
           std::all_of(number.begin() + 1, number.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::optional<std::filesystem::path> setAside(const std::filesystem::path& file, std::string* reason) {
    const std::string stem = file.stem().string();
    const std::string extension = file.extension().string();
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        const std::string suffix = attempt == 1 ? ".unreadable" : ".unreadable-" + std::to_string(attempt);
        const std::filesystem::path aside = file.parent_path() / (stem + suffix + extension);
        if (renameWithoutReplacing(file, aside)) return aside;
        if (errno != EEXIST) {
            if (reason) *reason = std::strerror(errno);
            return std::nullopt;
        }
    }
    if (reason) *reason = "every name for it is taken";
    return std::nullopt;
}

int removeStaleTemporaries(const std::filesystem::path& dir, const std::vector<std::string>& names) {
    int removed = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        const std::string entry = it->path().filename().string();
        for (const auto& name : names) {
            if (!isTemporaryOf(entry, name)) continue;
            std::error_code ignored;
            if (it->is_regular_file(ignored) && std::filesystem::remove(it->path(), ignored)) ++removed;
        }
    }
    return removed;
}

}  // namespace nestovo::services
