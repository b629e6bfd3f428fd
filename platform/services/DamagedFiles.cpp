#include "platform/services/DamagedFiles.h"

#include <sys/stat.h>

#include <map>

#include "platform/services/DocumentFiles.h"

namespace nestovo::services {

namespace {

// Enough to tell the damaged file from a new one put in its place since.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedSeconds = 0;
    long modifiedNanoseconds = 0;
    friend bool operator==(const Identity&, const Identity&) = default;
};

std::optional<Identity> identityOf(const std::filesystem::path& file) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0) return std::nullopt;
    return Identity{info.st_dev, info.st_ino, info.st_size, static_cast<long long>(info.st_mtim.tv_sec),
                    info.st_mtim.tv_nsec};
}

std::map<std::filesystem::path, Identity>& damaged() {
    static std::map<std::filesystem::path, Identity> files;
    return files;
}

}  // namespace

void DamagedFiles::remember(const std::filesystem::path& file) {
    if (const auto identity = identityOf(file))
        damaged()[file] = *identity;
    else
        damaged().erase(file);
}

void DamagedFiles::forget(const std::filesystem::path& file) { damaged().erase(file); }

bool DamagedFiles::remembered(const std::filesystem::path& file) { return damaged().count(file) > 0; }

std::optional<KeptAside> DamagedFiles::keepBeforeWriting(const std::filesystem::path& file) {
    const auto found = damaged().find(file);
    if (found == damaged().end()) return std::nullopt;
    const auto now = identityOf(file);
    if (!now || !(*now == found->second)) {
        // Gone, or someone put another file there since the failed load: the write replaces that
        // one as any write does.
        damaged().erase(found);
        return std::nullopt;
    }
    KeptAside kept;
    kept.aside = setAside(file, &kept.reason);
    if (kept.aside) damaged().erase(found);
    return kept;
}

}  // namespace nestovo::services
