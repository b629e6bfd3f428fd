#include "app/automation/Replay.h"

#include "app/Shell.h"
#include "platform/core/Console.h"

namespace nestovo::app {

void ReplayPlayer::deliverDue(Shell& shell) {
    if (!started_) {
        // The settings the recording began with, before its first frame: relaxed play and
        // reduced motion change the game as much as touches do.
        started_ = true;
        if (replay_.settings) shell.setPlayerSettings(*replay_.settings);
    }
    // Catches up on whatever is due: with events at frames 0, 3 and 3, a call at frame 3 that
    // finds only the first delivered sends the other two, in order.
    for (; next_ < replay_.events.size() && replay_.events[next_].frame <= shell.frames(); ++next_) {
        const ReplayEvent& event = replay_.events[next_];
        if (event.settings)
            shell.setPlayerSettings(*event.settings);
        else if (event.touches.size() == 1)
            shell.touch(event.phase, event.touches.front().first, event.touches.front().second);
        else
            shell.touches(event.phase, event.touches);
    }
}

bool ReplayPlayer::finished(const Shell& shell) const {
    return next_ == replay_.events.size() && shell.frames() >= replay_.endFrame;
}

void ReplayPlayer::runToEnd(Shell& shell) {
    for (int held = 0; held < kMostHeldSteps;) {
        const std::size_t before = next_;
        deliverDue(shell);
        if (finished(shell)) return;
        const bool counted = shell.advance(kFrameSeconds);
        held = counted || next_ != before ? 0 : held + 1;
    }
}

std::optional<Options> prepareReplay(const Options& given, std::optional<ReplayPlayer>& player) {
    if (given.replayFile.empty()) return given;
    std::string error;
    auto loaded = Replay::load(given.replayFile, error);
    if (!loaded) {
        Console::line(error);
        return std::nullopt;
    }
    // Must come before the move below, which empties the loaded recording.
    Options options = loaded->applyTo(given);
    player.emplace(std::move(*loaded));
    return options;
}

}  // namespace nestovo::app
