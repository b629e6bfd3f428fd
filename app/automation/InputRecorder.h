#pragma once

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/services/GameServicesRecord.h"

namespace nestovo::app {

class Shell;

/// Writes a recording of a run: one JSON header line with the seed, the options that shape the
/// game and the player's settings, one line per touch event and per change of settings with the
/// frame it happened after, a line where the game asked for a save, reported a score, or got a
/// save onto the disk, and on the way out one line with the frames and virtual seconds advanced.
/// Every line is flushed as it is written, so a killed run keeps what it had. Sees touches at
/// the shell, so scripts, autoplay, the monkey and the window are all recorded alike.
class InputRecorder {
public:
    /// Starts recording the shell's touches, settings, saves and scores to `file`. Returns null
    /// after one console line when the file cannot be written (its header line does not reach
    /// it). A write that fails later is said once, and the recording ends there.
    static std::unique_ptr<InputRecorder> start(Shell& shell, const std::string& file);
    /// Writes the closing line and stops observing the shell.
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

private:
    InputRecorder(Shell& shell, std::FILE* out, std::string file);
    void watchWrites();
    /// False once a line has not reached the file (`failure_` then says why). Lines come from
    /// the main thread and, for saves on disk, from the writer's thread.
    bool writeLine(const std::string& text, bool onMainThread = true);

    Shell& shell_;
    std::FILE* out_;
    std::string file_;
    std::mutex mutex_;  // one line at a time
    std::string failure_;
    bool failureSaid_ = false;
    bool started_ = false;
    std::vector<services::RecordedScore> scores_;  // the record's scores as last seen
};

}  // namespace nestovo::app
