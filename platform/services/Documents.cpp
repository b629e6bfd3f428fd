#include "platform/services/Documents.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <optional>
#include <system_error>
#include <utility>

namespace nestovo::services {

namespace {

std::function<void(const std::filesystem::path&)>& writtenObserver() {
    static std::function<void(const std::filesystem::path&)> observer;
    return observer;
}

std::filesystem::path homeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return std::filesystem::current_path();
}

// $XDG_DATA_HOME/nestovo, or ~/.local/share/nestovo. A relative XDG_DATA_HOME is ignored, as the
// base-directory convention asks.
std::filesystem::path defaultDirectory() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
        std::filesystem::path base(data);
        if (base.is_absolute()) return base / "nestovo";
    }
    return homeDirectory() / ".local" / "share" / "nestovo";
}

// Writes all of `bytes`, retrying short writes and interruptions.
bool writeAll(int fd, const std::string& bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

bool syncDirectory(const std::filesystem::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

}  // namespace

std::filesystem::path Documents::directory() const {
    const std::filesystem::path dir = chosen_.empty() ? defaultDirectory() : chosen_;
    // Made again if someone removed it while the game runs; a failure shows up as a failed write.
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    return dir;
}

namespace {

// The file a write to `path` should replace: the end of its chain of symbolic links (which may
// not exist yet), `path` itself when it is no link, or empty when the links go round in a loop.
std::optional<std::filesystem::path> linkTarget(const std::filesystem::path& path) {
    std::filesystem::path current = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, error))) return current;
        const std::filesystem::path next = std::filesystem::read_symlink(current, error);
        if (error) return std::nullopt;
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return std::nullopt;
}

bool replaceAtomically(const std::filesystem::path& path, const std::string& bytes, std::string* reason) {
    auto fail = [&](const char* step) {
        if (reason) *reason = std::string(step) + ": " + std::strerror(errno);
        return false;
    };
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // The temporary file sits next to the target so that the rename never crosses file systems.
    std::string hidden = ".";
    hidden.append(path.filename().string()).append(".XXXXXX").append(kTemporarySuffix);
    std::string temp = (dir / hidden).string();
    const int fd = ::mkostemps(temp.data(), static_cast<int>(std::strlen(kTemporarySuffix)), O_CLOEXEC);
    if (fd < 0) return fail("cannot create a file in the folder");
    // A replaced save keeps the permissions it had, but never loses its owner's right to read and
    // write it: a mode copied from an unreadable file would make every later load fail.
    if (struct stat old{}; ::stat(path.c_str(), &old) == 0) ::fchmod(fd, (old.st_mode & 07777) | 0600);

    // On any failure the temporary file goes (and the descriptor, while open); the reason keeps
    // the errno of the step that failed, not of the clean-up.
    bool open = true;
    auto abandon = [&](const char* step) {
        const int error = errno;
        if (open) ::close(fd);
        ::unlink(temp.c_str());
        errno = error;
        return fail(step);
    };
    // A file-size limit (ulimit -f) makes this fail with EFBIG: the process ignores SIGXFSZ.
    if (!writeAll(fd, bytes)) return abandon("cannot write");
    if (::fsync(fd) != 0) return abandon("cannot flush to disk");
    open = false;
    if (::close(fd) != 0) return abandon("cannot close");
    if (::rename(temp.c_str(), path.c_str()) != 0) return abandon("cannot replace the file");
    // The new document is in place. Syncing the folder makes the rename itself survive a power
    // loss; if that sync fails the file on disk is still whole (old or new), so the write counts.
    syncDirectory(dir);
    return true;
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& path, const std::string& bytes, std::string* reason,
                         std::string* note) {
    const auto target = linkTarget(path);
    bool written = false;
    if (target && *target == path) {
        written = replaceAtomically(path, bytes, reason);
    } else {
        // A link the player made (a save kept on another disk, say): the document goes where it
        // leads. One that cannot be followed must not cost the save: the file takes its place.
        std::string why = "it leads round in a loop";
        if (target && replaceAtomically(*target, bytes, &why)) {
            written = true;
        } else {
            written = replaceAtomically(path, bytes, reason);
            if (written && note) {
                *note = path.string() + " was a link" + (target ? " to " + target->string() : std::string()) +
                        " that could not be written (" + why + "); it is now a file of its own";
            }
        }
    }
    if (written && writtenObserver()) writtenObserver()(path);
    return written;
}

void setDocumentWrittenObserver(std::function<void(const std::filesystem::path&)> observer) {
    writtenObserver() = std::move(observer);
}

}  // namespace nestovo::services
