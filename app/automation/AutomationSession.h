#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/automation/Autoplay.h"
#include "platform/core/Geometry.h"

namespace nestovo::app {

class BoardSession;
class Shell;
class SoundCounter;

/// The headless automation interface: one command per line, each answered by one JSON object on
/// its own line, flushed at once. Game console lines go to the same stream, in order.
///
/// wait S · tap NAME · touch began|moved|ended X Y · drag DX DY · node NAME · state ·
/// autoplay on|off · snap FILE.png · focus lost|gained · key NAME · setting NAME VALUE · settings ·
/// board [join NAME] · flush · quit. '#' starts a comment. A bad command answers
/// {"error": "..."} and the session goes on.
class AutomationSession {
public:
    /// The touch id of scripted touches.
    static constexpr int kTouchId = 1;
    /// Seconds of one virtual frame.
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    /// The longest single wait, in seconds (about two weeks of play).
    static constexpr double kLongestWait = 1.0e6;
    /// The longest command line, in bytes; a longer one is answered with an error and skipped.
    static constexpr std::size_t kLongestLine = 64 * 1024;

    AutomationSession(Shell& shell, const SoundCounter& sounds, std::FILE* out);

    /// Runs one line. Returns false once `quit` has run.
    bool execute(std::string_view line);
    /// The shared board's session of this run, when a board is chosen: adds the `board` command
    /// and the "board" field of `state`.
    void setBoard(BoardSession* board) { board_ = board; }
    /// Answers a line that was cut off at `kLongestLine` bytes: an error, and the session goes on.
    void refuseLongLine();

private:
    using Answer = nlohmann::ordered_json;
    void answer(const Answer& json);
    void error(const std::string& message);

    void wait(const std::vector<std::string>& args);
    void tap(const std::string& name);
    void touch(const std::vector<std::string>& args);
    void drag(const std::vector<std::string>& args);
    void node(const std::string& name);
    void state();
    void autoplay(const std::vector<std::string>& args);
    void snap(const std::string& file);
    void focus(const std::vector<std::string>& args);
    void key(const std::vector<std::string>& args);
    void pad(const std::vector<std::string>& args);
    /// Where the player's input goes now: pause and mute, the card and button in focus, the egg
    /// or decoy chosen in the air.
    void addWhereInputGoes(Answer& reply);
    void board(const std::vector<std::string>& args);
    void setting(const std::vector<std::string>& args);
    /// Waits until every save asked for so far is on disk; answers how many were asked for
    /// since the last flush.
    void flush();

    Shell& shell_;
    const SoundCounter& sounds_;
    std::FILE* out_;
    Autoplay autoplay_;
    std::optional<Point> lastTouch_;
    BoardSession* board_ = nullptr;
    // Writes the game had requested at the last flush: more since means the disk may be behind.
    std::uint64_t requestsFlushed_ = 0;
};

}  // namespace nestovo::app
