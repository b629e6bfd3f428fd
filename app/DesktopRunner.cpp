#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <time.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <unistd.h>

#include "app/DesktopSettings.h"
#include "app/Runners.h"
#ifdef __EMSCRIPTEN__
#include "app/PageHook.h"
#endif
#include "app/Shell.h"
#include "app/automation/InputRecorder.h"
#include "app/automation/Monkey.h"
#include "app/automation/Replay.h"
#include "app/board/BoardSession.h"
#include "platform/core/Console.h"
#include "platform/scene/SceneTextures.h"
#include "platform/sdl/Audio.h"
#include "platform/sdl/DesktopWindow.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/FrameClock.h"
#include "platform/sdl/FrameLoop.h"
#include "platform/sdl/FramePacer.h"
#include "platform/sdl/ImagePrefetch.h"
#include "platform/sdl/SdlLibraries.h"
#include "platform/sdl/ShownFrame.h"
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
    for (int index = 3; index < 22 && fields >> field; ++index) {
    }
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
        std::snprintf(line, sizeof line,
                      "Startup: first frame presented %.1f ms after the program loaded (%.0f ms after process start): ",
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

// The smallest text the game draws for players is 22 points of the 1334-point design (the
// services notice); the window may not shrink below where that reads at 12 pixels.
constexpr double kDesignWidth = 750.0, kDesignHeight = 1334.0;
constexpr double kSmallestTextPoints = 22.0, kLegibleTextPixels = 12.0;

// With NESTOVO_TRACE_FRAMES=1, a line about once a second with the frames presented so far, so
// a measurement can tell the rate the window really shows, the longest frame's work since the
// last line (from its start to its present, the pacing sleep left out), the process's CPU a
// second since then (every thread), and the frames in which the game advanced (not paused).
class FrameTrace {
public:
    FrameTrace() {
        const char* trace = std::getenv("NESTOVO_TRACE_FRAMES");
        enabled_ = trace && std::string(trace) == "1";
    }
    void frameStarted() {
        if (enabled_) started_ = SteadyClock::now();
    }
    void presented() {
        if (enabled_) ++frames_;
    }
    /// Ends the frame begun by frameStarted; `advanced`: the game's time moved in it.
    void frameEnded(bool advanced) {
        if (!enabled_) return;
        if (advanced) ++advanced_;
        const auto now = SteadyClock::now();
        longest_ = std::max(longest_, now - started_);
        if (now < nextLine_) return;
        const std::clock_t cpu = std::clock();
        const double seconds = std::chrono::duration<double>(now - lastLine_).count();
        const double cpuPerSecond = lastLine_ == SteadyClock::time_point{} || seconds <= 0.0
                                        ? 0.0
                                        : static_cast<double>(cpu - lastCpu_) * 1000.0 / CLOCKS_PER_SEC / seconds;
        nextLine_ = now + std::chrono::seconds(1);
        lastLine_ = now;
        lastCpu_ = cpu;
        char line[160];
        std::snprintf(
            line, sizeof line, "Frames: %llu presented at %.3f s, longest %.2f ms, cpu %.1f ms/s, advanced %llu",
            static_cast<unsigned long long>(frames_), std::chrono::duration<double>(now - programLoaded).count(),
            std::chrono::duration<double, std::milli>(longest_).count(), cpuPerSecond,
            static_cast<unsigned long long>(advanced_));
        longest_ = {};
        Console::line(line);
        std::fflush(stdout);
    }

private:
    bool enabled_ = false;
    unsigned long long frames_ = 0;
    unsigned long long advanced_ = 0;
    SteadyClock::time_point started_{};
    SteadyClock::duration longest_{};
    SteadyClock::time_point nextLine_{};
    SteadyClock::time_point lastLine_{};
    std::clock_t lastCpu_ = 0;
};

// The game in its window, one frame at a time: `start` opens everything and shows the title,
// `frame` handles one frame's events, advances the game and draws it, `finish` keeps the
// settings. A loop of its own (below) or the browser's frame callback can drive it.
class DesktopGame {
public:
    DesktopGame(const Options& given, services::DocumentWriter& writer) : given_(given), writer_(writer) {}

    /// Opens the window, the game and the audio and shows the first frame. Nothing when all is
    /// ready to play, otherwise the process's exit status.
    std::optional<int> start() {
        const std::optional<Options> prepared = prepareReplay(given_, replay_);
        if (!prepared) return 2;
        options_ = *prepared;
        trace_.mark("command line");

#ifdef __EMSCRIPTEN__
        // A page keeps its settings beside the saves, in the browser's storage.
        settingsPath_ = std::filesystem::path(options_.dataDir) / "settings.json";
#else
        settingsPath_ = DesktopSettings::defaultPath();
#endif
        settings_ = DesktopSettings::load(settingsPath_);
        // The command line wins over what was kept.
        if (options_.windowGiven) {
            settings_.width = options_.windowWidth;
            settings_.height = options_.windowHeight;
        }
        if (options_.fullscreen) settings_.fullscreen = true;
        // The game and its title first, so that the title's images decode on threads of their
        // own while the window starts; the window's video is the slow part of SDL's start.
        std::string error;
        if (!sdl::SdlLibraries::ensure(false, &error)) {
            Console::line("Could not open the window: " + error);
            return 1;
        }
        // The shared board: the command line's, kept in the settings for the next launch.
        if (options_.boardUrl.empty()) options_.boardUrl = settings_.board;
        settings_.board = options_.boardUrl;
        if ((board_ = BoardSession::forOptions(options_))) options_.recordFile = board_->recordingFile();

        // The window's labels measure with the fonts it draws them with: a label's box and its
        // text size then match what the player sees.
        shell_ = std::make_unique<Shell>(options_, writer_, Shell::Io{.measurer = sdl::fontMeasurer()});
        if (!shell_->start()) return 1;
        if (board_) board_->attach(*shell_);
#ifdef __EMSCRIPTEN__
        // A page may be closed without an end once hidden: the play so far goes to the queue
        // (and the browser's storage) then, so the next visit chains on it.
        if (board_)
            setPageHiddenAction([this] {
                board_->queuePlaySoFar();
                board_->update();
            });
#endif
        shell_->setPlayerSettings(settings_.player);
        if (!options_.recordFile.empty() && !(recorder_ = InputRecorder::start(*shell_, options_.recordFile))) return 2;
        if (options_.monkeyMinutes > 0.0) monkey_.emplace(shell_->options().seed.value_or(0), options_.monkeyMinutes);
        // Recording, replaying and the monkey step fixed 1/60 s frames (as many as the real time
        // owes), so a recording made here plays back frame for frame.
        fixedFrames_ = replay_ || monkey_ || recorder_;
        trace_.mark("title scene");
        prefetchFirstFrame(Size{static_cast<double>(settings_.width), static_cast<double>(settings_.height)});

        sdl::WindowSettings windowSettings;
        windowSettings.width = settings_.width;
        windowSettings.height = settings_.height;
        windowSettings.x = settings_.x;
        windowSettings.y = settings_.y;
        windowSettings.fullscreen = settings_.fullscreen;
        // Nothing kept and nothing asked: the design's shape, as tall as fits the screen.
        windowSettings.fitToScreen = !options_.windowGiven && !settings_.x;
        windowSettings.minimumWidth =
            static_cast<int>(std::ceil(kDesignWidth * kLegibleTextPixels / kSmallestTextPoints));
        windowSettings.minimumHeight =
            static_cast<int>(std::ceil(kDesignHeight * kLegibleTextPixels / kSmallestTextPoints));
        window_ = sdl::DesktopWindow::open(
            windowSettings, [this](std::string_view name) { return shownImage(name); }, &error);
        if (!window_) {
            Console::line("Could not open the window: " + error);
            return 1;
        }
        window_->renderer().textures().takeDecodedFrom(&prefetch_);
        trace_.mark("window");
        if (const auto icon = shell_->engine().bundle().imagePath("icon")) window_->setIcon(icon->string());

        // The title is on screen before the audio device opens (which can take a while); no time
        // has passed yet, so no cue can have been missed.
        showFrame();
        trace_.firstFramePresented();
        window_->renderer().textures().takeDecodedFrom(nullptr);
        prefetch_.discardRest();
        pacer_.setRate(window_->refreshRate());

        audio_.open();
        shell_->engine().setAudio(&audio_);
        audio_.setVolume(settings_.player.effectsVolume / 100.0);
        audio_.setMusicVolume(settings_.player.musicVolume / 100.0);
        shell_->setWindowCommands({[this](bool muted) { audio_.setMuted(muted); },
                                   [this] { window_->toggleFullscreen(); },
                                   [this](const services::PlayerSettings& player) {
                                       audio_.setVolume(player.effectsVolume / 100.0);
                                       audio_.setMusicVolume(player.musicVolume / 100.0);
                                       keepSettings();  // at once: a page may never see the end
                                   },
                                   [this] { return window_->isFullscreen(); }});
        shell_->setMuted(settings_.muted);
        installHandlers();
        return std::nullopt;
    }

    /// One frame: events, time, picture. False once the player has closed the window or quit.
    bool frame() {
        frames_.frameStarted();
        scene::View& view = shell_->view();
        view.setViewportSize(window_->drawableSize());
        if (!window_->processEvents(handlers_) || shell_->quitRequested()) return false;
        rememberWindow();

        if (window_->isMinimised()) {
            // Nothing is shown: no action advances and no time passes until the window returns.
            clock_.restart();
            pacer_.restart();
            window_->waitForEvents(100);
            return true;
        }
        const double elapsed = clock_.tick();
        const bool advancing = !shell_->isPaused();
        if (advancing) advance(elapsed);
        decodeNewSceneAhead();
        if (board_) board_->update();
        idle_ = !showFrame() && shell_->isPaused();
        frames_.frameEnded(advancing);
        return true;
    }

    /// Sleeps until the next frame is due at the display's rate. Whether the renderer waits for
    /// the display is not trusted: SDL's software renderer says it does and never waits.
    void waitForNextFrame() {
        if (!idle_) {
            pacer_.waitForNextFrame();
            return;
        }
        // Paused, and the picture on screen is already this frame's: nothing changes until the
        // player does something, so the window sleeps until an event comes (or a while passes,
        // for the board's answers) instead of waking at the display's rate. No time is owed.
        window_->waitForEvents(100);
        clock_.restart();
        pacer_.restart();
    }

    /// Keeps the window's size, position, fullscreen and mute for the next launch.
    void finish() {
        if (shell_) shell_->engine().setAudio(nullptr);
        keepSettings();
        if (shell_ && window_ && board_) {
            recorder_.reset();  // the recording's end line is written
            board_->finish();
        }
    }

private:
    void keepSettings() {
        if (!shell_ || !window_) return;
        settings_.fullscreen = window_->isFullscreen();
        settings_.muted = shell_->isMuted();
        // A replay plays with the settings it recorded; the player's own stay as they were kept.
        if (!replay_) settings_.player = shell_->playerSettings();
        settings_.save(settingsPath_);
    }

    void installHandlers() {
        handlers_.touch = [this](scene::TouchPhase phase, int touchId, Point pixel) {
            // The player's hands wait while a replay or the monkey plays (the pause card excepted).
            const bool automatic = (replay_ && !replay_->finished(*shell_)) || (monkey_ && !monkey_->finished());
            if (automatic && !shell_->isPaused()) return;
            shell_->touch(phase, touchId, shell_->view().sceneFromViewport(pixel));
        };
        handlers_.toggleMute = [this] { shell_->key(Shell::Key::M); };
        handlers_.togglePause = [this] { shell_->key(Shell::Key::Escape); };
        handlers_.playKey = [this](std::string_view name) {
            if (const auto key = Shell::keyNamed(name)) shell_->key(*key);
        };
        handlers_.focusLost = [this] { shell_->focusLost(); };
        handlers_.pads.connected = [this](std::string_view kind) {
            shell_->padConnected(pad::kindNamed(kind).value_or(pad::Kind::Other));
        };
        handlers_.pads.disconnected = [this] { shell_->padDisconnected(); };
        handlers_.pads.pressed = [this](std::string_view name) {
            if (const auto button = pad::buttonNamed(name)) shell_->padButton(*button);
        };
        handlers_.pads.moved = [this](std::string_view name, double value) {
            if (const auto axis = pad::axisNamed(name)) shell_->padAxis(*axis, value);
        };
        handlers_.focusGained = [this] { shell_->focusGained(); };
        handlers_.toggleStats = [this] {
            scene::View& view = shell_->view();
            const bool show = !(view.showsFPS || view.showsNodeCount);
            view.showsFPS = show;
            view.showsNodeCount = show;
        };
    }

    // The size and place to come back to: the window's own while it is not fullscreen.
    void rememberWindow() {
        if (window_->isFullscreen() || window_->isMinimised()) return;
        const Size points = window_->windowSize();
        const Point at = window_->position();
        settings_.width = std::clamp(static_cast<int>(std::lround(points.width)), 64, 16384);
        settings_.height = std::clamp(static_cast<int>(std::lround(points.height)), 64, 16384);
        settings_.x = static_cast<int>(std::lround(at.x));
        settings_.y = static_cast<int>(std::lround(at.y));
    }

    void advance(double elapsed) {
        if (!fixedFrames_) {
            shell_->advance(elapsed);
            return;
        }
        owedSeconds_ += elapsed;
        for (; owedSeconds_ >= ReplayPlayer::kFrameSeconds * 0.999; owedSeconds_ -= ReplayPlayer::kFrameSeconds) {
            if (replay_) replay_->deliverDue(*shell_);
            shell_->advance(ReplayPlayer::kFrameSeconds);
            if (monkey_ && (!replay_ || replay_->finished(*shell_))) monkey_->afterFrame(*shell_);
            if (shell_->isPaused()) {
                owedSeconds_ = 0.0;
                break;
            }
        }
        if (replay_ && !shell_->isPaused()) replay_->deliverDue(*shell_);
        if (monkey_ && monkey_->finished() && !monkeyReported_) {
            monkeyReported_ = true;
            std::fprintf(stderr, "Monkey: %llu touch events in %g virtual minutes\n",
                         static_cast<unsigned long long>(monkey_->events()), monkey_->minutesPlayed());
        }
    }

    // Starts decoding the images the first frame draws, as it would be drawn at `points`.
    void prefetchFirstFrame(Size points) {
        scene::View& view = shell_->view();
        view.setViewportSize(points);
        shell_->buildDrawList(picture_);
        std::vector<std::pair<std::string, std::filesystem::path>> images;
        std::vector<std::string> seen;
        for (const scene::DrawLayer& layer : picture_.layers)
            for (const scene::DrawCommand& command : layer.commands) {
                if (command.kind == scene::DrawCommand::Kind::Label || command.texture.isNull()) continue;
                const std::string& name = command.texture.name();
                if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
                seen.push_back(name);
                if (auto path = shell_->engine().bundle().imagePath(name)) images.emplace_back(name, std::move(*path));
            }
        prefetch_.start(std::move(images));
    }

    // A scene just presented (a level behind the title's fade, the next level behind the card)
    // has its images decoded on threads while the transition runs, not on its first frame.
    void decodeNewSceneAhead() {
        const scene::Scene* shown = shell_->view().scene();
        if (shown == aheadFor_) return;
        aheadFor_ = shown;
        if (shown) window_->renderer().textures().decodeAhead(scene::texturesIn(*shown));
    }

    // Draws and shows one frame of the view as it stands; false when it was the picture already
    // on screen, and so not drawn again.
    bool showFrame() {
        scene::View& view = shell_->view();
        const Size pixels = window_->drawableSize();
        view.setViewportSize(pixels);
        shell_->buildDrawList(picture_);
        const bool stats = view.showsFPS || view.showsNodeCount;
        if (window_->takePictureLost() || stats) shown_.forget();
        // The same picture as the one on screen (a pause card, a card over a still scene, a
        // settled title) is not drawn and presented again.
        if (!shown_.differs(picture_, pixels)) return false;
        sdl::Renderer& renderer = window_->renderer();
        renderer.draw(picture_, pixels);
        if (stats)
            renderer.drawStats(statLines(view, clock_, renderer.lastCommandCount()), pixels, window_->pixelScale());
        trace_.mark("drawing");
        window_->present();
        frames_.presented();
        shown_.shown(picture_, pixels);
        return true;
    }

    // The window opens before the game: until the game's bundle is there, no image is found.
    std::optional<std::filesystem::path> shownImage(std::string_view name) const {
        return shell_ ? shell_->engine().bundle().imagePath(name) : std::nullopt;
    }
    std::optional<std::filesystem::path> heardSound(std::string_view name) const {
        return shell_ ? shell_->engine().bundle().soundPath(name) : std::nullopt;
    }

    Options given_;
    services::DocumentWriter& writer_;
    Options options_;
    std::optional<ReplayPlayer> replay_;
    StartupTrace trace_;
    std::filesystem::path settingsPath_;
    DesktopSettings settings_;
    sdl::ImagePrefetch prefetch_;  // before the window: its textures take from it
    std::unique_ptr<sdl::DesktopWindow> window_;
    std::unique_ptr<Shell> shell_;
    std::unique_ptr<InputRecorder> recorder_;
    std::unique_ptr<BoardSession> board_;
    std::optional<Monkey> monkey_;
    bool fixedFrames_ = false;
    double owedSeconds_ = 0.0;
    bool monkeyReported_ = false;
    sdl::Audio audio_{[this](std::string_view name) { return heardSound(name); }};
    sdl::FrameClock clock_;
    sdl::FramePacer pacer_;
    FrameTrace frames_;
    scene::DrawList picture_;
    sdl::ShownFrame shown_;
    const scene::Scene* aheadFor_ = nullptr;
    bool idle_ =
        false;  // the last frame was paused and not drawn again  // the scene whose images were last decoded ahead
    sdl::DesktopWindow::Handlers handlers_;
};

int play(const Options& given, services::DocumentWriter& writer) {
#ifdef __GLIBC__
    // Pictures come and go in megabyte blocks (decoded images, sprites kept at their drawn size).
    // glibc raises its threshold for handing blocks straight back to the system each time one is
    // freed, after which such blocks stay in the heap and the window's memory only grows: keep
    // the threshold where it starts.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    // On the heap: in the browser the page drives the frames and runFrames never returns, while
    // the stack this call stands on is handed back; the game must outlive it.
    auto owner = std::make_unique<DesktopGame>(given, writer);
    DesktopGame* game = owner.get();
    if (const std::optional<int> status = game->start()) {
        game->finish();
        return *status;
    }
    sdl::runFrames([game] {
        if (!game->frame()) return false;
#ifndef __EMSCRIPTEN__
        game->waitForNextFrame();  // the browser calls each frame at the display's pace itself
#endif
        return true;
    });
    game->finish();
    return 0;
}

}  // namespace

int runDesktop(const Options& options, services::DocumentWriter& writer) {
    const int status = play(options, writer);
    sdl::releaseSnapshotResources();
    sdl::SdlLibraries::shutdown();
    return status;
}

}  // namespace nestovo::app
