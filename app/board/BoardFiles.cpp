#include "app/board/BoardFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

#include "platform/services/DocumentFiles.h"

namespace nestovo::app {

namespace {

constexpr const char* kTemporarySuffix = ".tmp";

}  // namespace

std::optional<std::string> readBoardFile(const std::filesystem::path& file, std::uintmax_t maxBytes,
                                         std::string& notice) {
    auto read = services::readDocumentFile(file, maxBytes);
    std::string why;
    switch (read.status) {
        case services::FileReadStatus::Read: return std::move(read.bytes);
        case services::FileReadStatus::Missing: return std::nullopt;
        case services::FileReadStatus::NotRegular: why = "it is not a plain file"; break;
        case services::FileReadStatus::TooLarge:
            why = "it is larger than " + std::to_string(maxBytes / 1024) + " KiB";
            break;
        case services::FileReadStatus::Unreadable: why = "it cannot be read"; break;
    }
    std::string reason;
    const auto aside = services::setAside(file, &reason);
    notice = "The board's file " + file.string() + " was not read: " + why + "; " +
             (aside ? "it is kept as " + aside->string() : "it could not be set aside (" + reason + ")");
    return std::nullopt;
}

bool writeBoardFile(const std::filesystem::path& file, const std::string& bytes) {
    const auto temporary = file.string() + kTemporarySuffix;
    // A temporary left by a killed write (or anything else by that name, a link among them) goes
    // first: unlinking a link never touches what it points to, and O_EXCL | O_NOFOLLOW then makes
    // the file afresh or fails.
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    std::error_code failure;
    if (ok) std::filesystem::rename(temporary, file, failure);
    if (!ok || failure) ::unlink(temporary.c_str());
    return ok && !failure;
}

void removeBoardTemporaries(const std::filesystem::path& folder) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.ends_with(std::string(".json") + kTemporarySuffix) ||
            name.ends_with(std::string(".jsonl") + kTemporarySuffix)) {
            std::error_code ignored;
            if (!it->is_directory(ignored)) std::filesystem::remove(it->path(), ignored);
        }
    }
}

}  // namespace nestovo::app
