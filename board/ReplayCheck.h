#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace nestovo::board {

/// What replaying a recording gave: the scores the game reported, in order, and the save file it
/// left (nothing when the game never saved and started without one). `error` is set instead when
/// the recording could not be played at all.
struct ReplayOutcome {
    std::optional<std::string> error;
    std::vector<std::int64_t> scores;
    std::optional<std::string> endSave;
    std::uint64_t frames = 0;
    double cpuSeconds = 0.0;  // filled in by the pool: the replaying process's CPU time
    // The error is the board's own (its disk, its bundle, its processes), not the recording's:
    // the player's score is kept and sent again.
    bool boardFault = false;
    // Relaxed play (longer hovers) was on at some time in the recording: its scores are marked.
    bool relaxed = false;
};

/// Plays `recording` (the game's replay format) headless with the game and the bundle in
/// `bundleDir`, starting from `startSave` (the save file's bytes; nothing: a new game), with
/// `workDir` as the game's data directory. Main thread only: the game's console and scenes are
/// the process's own, which is why the board runs this in a child process of its own.
ReplayOutcome replayRecording(const std::string& recording, const std::optional<std::string>& startSave,
                              const std::filesystem::path& workDir, const std::filesystem::path& bundleDir);

/// The child process's side: reads the job from `jobDir` (recording.jsonl, start.json when the
/// run starts from a save), replays it and writes result.json there. Returns the exit status.
int runVerifyJob(const std::filesystem::path& jobDir, const std::filesystem::path& bundleDir);

/// The result file's text for an outcome, and back (nothing when the text is not one).
std::string outcomeToJson(const ReplayOutcome& outcome);
std::optional<ReplayOutcome> outcomeFromJson(const std::string& text);

}  // namespace nestovo::board
