#pragma once

#include <filesystem>
#include <string>

namespace nestovo::services {

/// A hold on a data directory for the life of the process, so that two games never write the
/// same save over each other. An advisory lock (flock) on ".nestovo.lock" inside the directory:
/// the kernel lets it go when the process ends, however it ends.
class DataDirectoryLock {
public:
    /// The lock file's name inside the directory.
    static constexpr const char* kFileName = ".nestovo.lock";

    enum class Outcome {
        Held,           ///< this process holds the directory
        HeldElsewhere,  ///< another process holds it
        NotLockable,    ///< the lock file cannot be made or locked (a folder or a link in its place, a
                        ///< read-only folder…): nothing keeps a second game out
    };

    DataDirectoryLock() = default;
    ~DataDirectoryLock();
    DataDirectoryLock(DataDirectoryLock&& other) noexcept;
    DataDirectoryLock& operator=(DataDirectoryLock&& other) noexcept;
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

    /// Tries to take `dir` without waiting.
    Outcome acquire(const std::filesystem::path& dir, std::string* reason = nullptr);
    bool held() const { return fd_ >= 0; }
    /// Makes sure the lock is still on `dir`'s lock file: when the folder (or the lock file) was
    /// removed and made again, the old lock guards nothing, so it is taken again there. Held when
    /// it is (or was already) this process's.
    Outcome keep(const std::filesystem::path& dir, std::string* reason = nullptr);
    /// Lets the directory go.
    void release();

private:
    int fd_ = -1;
};

}  // namespace nestovo::services
