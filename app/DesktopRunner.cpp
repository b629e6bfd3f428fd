#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <time.h>
#include <unistd.h>

#include "app/InputRecorder.h"
#include "app/Monkey.h"
#include "app/Replay.h"
#include "app/Runners.h"
#include "app/Shell.h"
#include "platform/core/Console.h"
#include "platform/scene/AudioOutput.h"
#include "platform/scene/ResourceBundle.h"
#include "platform/sdl/Audio.h"
#include "platform/sdl/DesktopWindow.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/FrameClock.h"
#include "platform/sdl/FrameLoop.h"
#include "platform/sdl/SdlLibraries.h"
#include "platform/sdl/Snapshot.h"

namespace nestovo::app {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Taken while the program's globals are built, before main: the nearest cheap mark of the
// process start that the program itself can set.
const SteadyClock::time_point programLoaded = SteadyClock::now();

// Milliseconds since the kernel started this process (includes loading shared libraries);
// negative when /proc cannot tell. The kernel counts in clock ticks, so this is coarse (10 ms).
double millisecondsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return -1.0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // After the command name: state is field 3; starttime is field 22.
    for (int index = 3; index < 22 && fields >> field; ++index) {}
    unsigned long long startTicks = 0;
    if (!(fields >> startTicks)) return -1.0;
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1.0;
    const double ticksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
    const double nowMs = now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
    return nowMs - startTicks * 1000.0 / ticksPerSecond;
}

// Start-up phases, measured when NESTOVO_TRACE_STARTUP=1, printed once the first frame is shown.
class StartupTrace {
public:
    StartupTrace() {
        const char* trace = std::getenv("NESTOVO_TRACE_STARTUP");
        enabled_ = trace && std::string(trace) == "1";
        last_ = programLoaded;
    }
    /// Ends the phase named `what`.
    void mark(const char* what) {
        if (!enabled_ || done_) return;
        const auto now = SteadyClock::now();
        char part[96];
        std::snprintf(part, sizeof part, "%s%s %.1f ms", phases_.empty() ? "" : ", ", what,
                      std::chrono::duration<double, std::milli>(now - last_).count());
        phases_ += part;
        last_ = now;
    }
    void firstFramePresented() {
        if (!enabled_ || done_) return;
        mark("presenting");
        done_ = true;
        const double sinceLoad = std::chrono::duration<double, std::milli>(SteadyClock::now() - programLoaded).count();
        char line[160];
        std::snprintf(line, sizeof line, "Startup: first frame presented %.1f ms after the program loaded (%.0f ms after process start): ",
                      sinceLoad, millisecondsSinceProcessStart());
        Console::line(line + phases_);
    }

private:
    bool enabled_ = false;
    bool done_ = false;
    SteadyClock::time_point last_;
    std::string phases_;
};

std::vector<std::string> statLines(const scene::View& view, const sdl::FrameClock& clock, std::size_t nodes) {
    std::vector<std::string> lines;
    char text[64];
    if (view.showsNodeCount) {
        std::snprintf(text, sizeof text, "nodes: %zu", nodes);
        lines.emplace_back(text);
    }
    if (view.showsFPS) {
        std::snprintf(text, sizeof text, "%.1f fps", clock.framesPerSecond());
        lines.emplace_back(text);
    }
    return lines;
}

// Without vsync (software rendering) the loop would spin; hold it near 60 frames a second.
void paceFrame(SteadyClock::time_point frameStart) {
    constexpr auto frame = std::chrono::microseconds(16667);
    const auto spent = SteadyClock::now() - frameStart;
    if (spent < frame) std::this_thread::sleep_for(frame - spent);
}

int play(const Options& given) {
    std::optional<ReplayPlayer> replay;
    const std::optional<Options> prepared = prepareReplay(given, replay);
    if (!prepared) return 2;
    const Options& options = *prepared;
    StartupTrace trace;
    trace.mark("command line");
    std::string error;
    sdl::WindowSettings settings;
    settings.width = options.windowWidth;
    settings.height = options.windowHeight;
    settings.fullscreen = options.fullscreen;
    auto window = sdl::DesktopWindow::open(settings, &error);
    if (!window) {
        Console::line("Could not open the window: " + error);
        return 1;
    }
    sdl::installTextMeasurer();
    trace.mark("window");

    Shell shell(options);
    if (!shell.start()) return 1;
    std::unique_ptr<InputRecorder> recorder;
    if (!options.recordFile.empty() && !(recorder = InputRecorder::start(shell, options.recordFile))) return 2;
    std::optional<Monkey> monkey;
    if (options.monkeyMinutes > 0.0) monkey.emplace(shell.options().seed.value_or(0), options.monkeyMinutes);
    // Recording, replaying and the monkey step fixed 1/60 s frames (as many as the real time
    // owes), so a recording made here plays back frame for frame.
    const bool fixedFrames = replay || monkey || recorder;
    double owedSeconds = 0.0;
    bool monkeyReported = false;
    trace.mark("title scene");
    if (const auto icon = scene::ResourceBundle::shared().imagePath("icon")) window->setIcon(icon->string());

    scene::View& view = shell.view();
    sdl::FrameClock clock;
    scene::DrawList picture;

    // Draws and shows one frame of the view as it stands.
    auto showFrame = [&] {
        const Size pixels = window->drawableSize();
        view.setViewportSize(pixels);
        shell.buildDrawList(picture);
        const scene::ScaleMode mode = view.scene() ? view.scene()->scaleMode() : scene::ScaleMode::AspectFill;
        sdl::Renderer& renderer = window->renderer();
        renderer.draw(picture, pixels, mode);
        if (view.showsFPS || view.showsNodeCount)
            renderer.drawStats(statLines(view, clock, renderer.lastCommandCount()), pixels, window->pixelScale());
        trace.mark("drawing");
        window->present();
    };

    // The title is on screen before the audio device opens (which can take a while); no time
    // has passed yet, so no cue can have been missed.
    showFrame();
    trace.firstFramePresented();

    sdl::Audio audio;
    audio.open();
    scene::AudioOutput::setShared(&audio);

    sdl::DesktopWindow::Handlers handlers;
    handlers.touch = [&](scene::TouchPhase phase, int touchId, Point pixel) {
        // The player's hands wait while a replay or the monkey plays.
        if ((replay && !replay->finished(shell)) || (monkey && !monkey->finished())) return;
        shell.touch(phase, touchId, view.sceneFromViewport(pixel));
    };
    handlers.toggleMute = [&] { audio.toggleMute(); };
    handlers.toggleStats = [&] {
        const bool show = !(view.showsFPS || view.showsNodeCount);
        view.showsFPS = show;
        view.showsNodeCount = show;
    };

    // One frame: events, time, picture. False once the window has been closed.
    auto frame = [&]() -> bool {
        const auto frameStart = SteadyClock::now();
        view.setViewportSize(window->drawableSize());
        if (!window->processEvents(handlers)) return false;

        if (window->isMinimised()) {
            // Nothing is shown: no action advances and no time passes until the window returns.
            view.setPaused(true);
            clock.restart();
            window->waitForEvents(100);
            return true;
        }
        view.setPaused(false);
        if (fixedFrames) {
            owedSeconds += clock.tick();
            for (; owedSeconds >= ReplayPlayer::kFrameSeconds * 0.999; owedSeconds -= ReplayPlayer::kFrameSeconds) {
                if (replay) replay->deliverDue(shell);
                shell.advance(ReplayPlayer::kFrameSeconds);
                if (monkey && (!replay || replay->finished(shell))) monkey->afterFrame(shell);
            }
            if (replay) replay->deliverDue(shell);
            if (monkey && monkey->finished() && !monkeyReported) {
                monkeyReported = true;
                std::fprintf(stderr, "Monkey: %llu touch events in %g virtual minutes\n",
                             static_cast<unsigned long long>(monkey->events()), monkey->minutesPlayed());
            }
        } else {
            shell.advance(clock.tick());
        }
        showFrame();
        if (!window->hasVsync()) paceFrame(frameStart);
        return true;
    };
    sdl::runFrames(frame);
    scene::AudioOutput::setShared(nullptr);
    return 0;
}

}  // namespace

int runDesktop(const Options& options) {
    const int status = play(options);
    sdl::releaseSnapshotResources();
    sdl::SdlLibraries::shutdown();
    return status;
}

}  // namespace nestovo::app
