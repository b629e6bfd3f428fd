#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nestovo::app {

/// How much of a killed session's recording the board must replay to reach the save that session
/// left on disk, and what the game reported up to there.
struct SessionRecovery {
    std::size_t bytes = 0;  // the recording's first bytes, whole lines, that make the recovered run
    std::uint64_t endFrame = 0;
    double endTime = 0.0;
    std::vector<long long> scores;  // every score the game reported within them, in order
};

/// Finds where the recording of a session that was killed (no end line; whatever the kill cut
/// short at its end is left out) must end so that its replay leaves the save whose SHA-256 is
/// `saveHash`: after the line where the game asked for that save (the one whose "saved" line has
/// that hash) and before the step (a frame's advance, or a touch event or change of settings)
/// in which it asked for the next one. Nothing, with `why` set, when none of the recording's saves
/// that reached the disk is that save, or when the next save was asked for in the same step.
std::optional<SessionRecovery> recoverKilledSession(std::string_view recording, const std::string& saveHash,
                                                    std::string& why);

}  // namespace nestovo::app
