#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace nestovo::app {

/// The board client's own files (the player's key, the queue, a killed session's notes and
/// recording) are read and written like the save: anything in their place is outside input.

/// The largest recording the client reads (the board takes far less in one submission).
inline constexpr std::uintmax_t kLargestBoardRecording = 64ull * 1024 * 1024;
/// The largest of the client's other files.
inline constexpr std::uintmax_t kLargestBoardFile = 1024 * 1024;

/// Reads `file` (a regular file, opened without blocking, at most `maxBytes`). Nothing when it is
/// missing; nothing, with `notice` set to a line for the player, when something else is there (a
/// folder, a FIFO, a device, a file too large, one that cannot be read): that is set aside under a
/// name that says so, never deleted.
std::optional<std::string> readBoardFile(const std::filesystem::path& file, std::uintmax_t maxBytes,
                                         std::string& notice);

/// Writes `file` whole or not at all, readable by the player alone (the key is a secret): through
/// a temporary beside it made afresh (never a link followed, never a file someone put there).
bool writeBoardFile(const std::filesystem::path& file, const std::string& bytes);

/// Removes the temporaries `writeBoardFile` left in `folder` when a write was killed; only safe
/// while no other game writes there (the data directory's lock is held).
void removeBoardTemporaries(const std::filesystem::path& folder);

}  // namespace nestovo::app
