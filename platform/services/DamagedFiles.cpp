/*
 * Remembers a damaged file by its identity on disk, and before a write moves it aside only if that
 * same file is still there.
 */
#include "platform/services/DamagedFiles.h"

#include <sys/stat.h>

#include "platform/services/DocumentFiles.h"

namespace nestovo::services {

std::optional<DamagedFiles::Identity> DamagedFiles::identityOf(const std::filesystem::path& file) {
    struct stat info {};
    // lstat rather than stat: a link is identified as itself, not as the file it leads to.
    if (::lstat(file.c_str(), &info) != 0) return std::nullopt;
    return Identity{info.st_dev, info.st_ino, info.st_size, static_cast<long long>(info.st_mtim.tv_sec),
                    info.st_mtim.tv_nsec};
}

void DamagedFiles::remember(const std::filesystem::path& file) {
    if (const auto identity = identityOf(file))
        files_[file] = *identity;
    else
        files_.erase(file);
}

std::optional<KeptAside> DamagedFiles::keepBeforeWriting(const std::filesystem::path& file) {
    const auto found = files_.find(file);
    if (found == files_.end()) return std::nullopt;
    const auto now = identityOf(file);
    if (!now || !(*now == found->second)) {
        // Gone, or someone put another file there since the failed load: the write replaces that
        // one as any write does.
        files_.erase(found);
        return std::nullopt;
    }
    KeptAside kept;
    kept.aside = setAside(file, &kept.reason);
    // A failed move keeps the entry, so the next call tries to move the file again.
    if (kept.aside) files_.erase(found);
    return kept;
}

}  // namespace nestovo::services
