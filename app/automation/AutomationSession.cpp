#include "app/automation/AutomationSession.h"

#include <chrono>
#include <cmath>
#include <sstream>

#include "app/FiniteNumber.h"
#include "app/KeyboardPlay.h"
#include "app/PauseCard.h"
#include "app/ServicesOverlay.h"
#include "app/SettingsCard.h"
#include "app/Shell.h"
#include "app/automation/AutomationQueries.h"
#include "app/automation/SoundCounter.h"
#include "app/board/BoardSession.h"
#include "platform/scene/Touch.h"
#include "platform/sdl/Snapshot.h"
#include "platform/services/ServicesHub.h"

namespace nestovo::app {

namespace {

// Returns a view into the caller's text, not a copy, so it is valid only as long as that text.
// Text made only of blanks gives an empty view.
std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Splits at runs of whitespace and knows no quotes, so one argument can't hold a space. That is
// why tap, node and snap take the unsplit remainder of the line instead.
std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> out;
    std::istringstream in{std::string(text)};
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

nlohmann::ordered_json point(Point p) { return nlohmann::ordered_json::array({p.x, p.y}); }

// The range every scripted touch coordinate keeps, as the error answers say it.
std::string touchRange() {
    const auto limit = std::to_string(static_cast<int>(scene::kTouchCoordinateLimit));
    return "-" + limit + " to " + limit;
}

}  // namespace

// The shell, the counter and the stream are borrowed: all three must outlive the session, and the
// stream is not closed here.
AutomationSession::AutomationSession(Shell& shell, const SoundCounter& sounds, std::FILE* out)
    : shell_(shell), sounds_(sounds), out_(out) {}

void AutomationSession::answer(const Answer& json) {
    // An indent of -1 keeps the JSON on one line, and line breaks inside strings are escaped, so
    // one answer stays one line. Names come straight from the input, and bytes that aren't valid
    // UTF-8 would make dump throw; the replace handler substitutes them instead.
    const std::string text = json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fputc('\n', out_);
    // A program that sends a command and then waits for its answer would hang if the line stayed
    // in the buffer.
    std::fflush(out_);
}

// Returns nothing, so a handler can answer and leave in one statement, `return error(...)`.
void AutomationSession::error(const std::string& message) { answer({{"error", message}}); }

void AutomationSession::refuseLongLine() { error("line too long: at most " + std::to_string(kLongestLine) + " bytes"); }

bool AutomationSession::execute(std::string_view line) {
    if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = trim(line);
    if (line.empty()) return true;

    const auto space = line.find_first_of(" \t");
    const std::string command(line.substr(0, space));
    const std::string rest(space == std::string_view::npos ? std::string_view{} : trim(line.substr(space)));
    const auto args = words(rest);

    if (command == "wait") {
        wait(args);
    } else if (command == "tap") {
        tap(rest);
    } else if (command == "touch") {
        touch(args);
    } else if (command == "drag") {
        drag(args);
    } else if (command == "node") {
        node(rest);
    } else if (command == "state") {
        if (!args.empty()) return error("state: takes no arguments"), true;
        state();
    } else if (command == "autoplay") {
        autoplay(args);
    } else if (command == "snap") {
        snap(rest);
    } else if (command == "focus") {
        focus(args);
    } else if (command == "key") {
        key(args);
    } else if (command == "pad") {
        pad(args);
    } else if (command == "board") {
        board(args);
    } else if (command == "setting") {
        setting(args);
    } else if (command == "settings") {
        if (!args.empty()) return error("settings: takes no arguments"), true;
        answer({{"settings", describeSettings(shell_.playerSettings())}});
    } else if (command == "flush") {
        if (!args.empty()) return error("flush: takes no arguments"), true;
        flush();
    } else if (command == "quit") {
        if (!args.empty()) return error("quit: takes no arguments"), true;
        answer({{"quit", true}});
        return false;
    } else {
        error("unknown command: " + command);
    }
    // Quit on the pause card ends the run as the window would close.
    return !shell_.quitRequested();
}

void AutomationSession::wait(const std::vector<std::string>& args) {
    // A wrong argument count becomes an empty optional, so the single check below covers count,
    // format and range.
    const auto seconds = args.size() == 1 ? finiteNumber(args[0]) : std::nullopt;
    if (!seconds || *seconds < 0.0 || *seconds > kLongestWait)
        return error("wait: expected seconds from 0 to 1000000, e.g. wait 2.5");
    // Time moves in whole frames: 2.5 seconds are 150 frames, while 0.005 seconds round to 0 and
    // advance nothing. The answer repeats the seconds asked for beside the frames really run.
    const long long frames = std::llround(*seconds / kFrameSeconds);
    for (long long i = 0; i < frames; ++i) {
        shell_.advance(kFrameSeconds);
        // The autoplayer is a player: it waits, like one, while the game is paused.
        if (!shell_.isPaused()) autoplay_.afterFrame(shell_);
    }
    answer({{"waited", *seconds}, {"frames", frames}, {"time", shell_.view().currentTime()}});
}

void AutomationSession::tap(const std::string& name) {
    if (name.empty()) return error("tap: expected a node name or path");
    scene::NodePtr target;
    // The first visible match wins, in the order scene, overlay, pause card, settings card. A name
    // used in several of them reaches the later ones only while the earlier have no visible match.
    if (const scene::Scene* scene = shell_.view().scene()) target = findVisibleNode(*scene, name);
    if (!target) target = findVisibleNode(shell_.overlay().root(), name);
    if (!target) target = findVisibleNode(shell_.pauseCard().root(), name);
    if (!target) target = findVisibleNode(shell_.settingsCard().root(), name);
    if (!target) return error("tap: no visible node named " + name);
    // The shell is given a point, not the node, so what responds is decided by what lies there.
    // The point is taken once, before the touch can move or replace anything.
    const Point at = scenePosition(*target);
    shell_.touch(scene::TouchPhase::Began, kTouchId, at);
    shell_.touch(scene::TouchPhase::Ended, kTouchId, at);
    lastTouch_ = at;
    answer({{"tapped", name}, {"at", point(at)}});
}

void AutomationSession::touch(const std::vector<std::string>& args) {
    const std::string usage = "touch: expected began|moved|ended X Y, X and Y from " + touchRange();
    if (args.size() != 3) return error(usage);
    scene::TouchPhase phase;
    if (args[0] == "began")
        phase = scene::TouchPhase::Began;
    else if (args[0] == "moved")
        phase = scene::TouchPhase::Moved;
    else if (args[0] == "ended")
        phase = scene::TouchPhase::Ended;
    else
        return error(usage);
    const auto x = finiteNumber(args[1]), y = finiteNumber(args[2]);
    // Checked before the shell sees the touch, so a refused command changes neither the game nor
    // the point drag starts from.
    if (!x || !y || !scene::isTouchLocation({*x, *y})) return error(usage);
    const Point at{*x, *y};
    shell_.touch(phase, kTouchId, at);
    lastTouch_ = at;
    answer({{"touch", args[0]}, {"at", point(at)}});
}

void AutomationSession::drag(const std::vector<std::string>& args) {
    const auto dx = args.size() == 2 ? finiteNumber(args[0]) : std::nullopt;
    const auto dy = args.size() == 2 ? finiteNumber(args[1]) : std::nullopt;
    if (!dx || !dy) return error("drag: expected DX DY");
    if (!lastTouch_) return error("drag: no touch yet to drag from");
    // Offsets add up: after a touch at 100 200, "drag 10 -5" moves to 110 195, and the same
    // command again to 120 190. Only a move is sent, so the script itself must begin and end the
    // touch.
    const Point at = *lastTouch_ + Point{*dx, *dy};
    if (!scene::isTouchLocation(at)) return error("drag: the touch would leave the range " + touchRange());
    shell_.touch(scene::TouchPhase::Moved, kTouchId, at);
    lastTouch_ = at;
    answer({{"dragged", point({*dx, *dy})}, {"at", point(at)}});
}

void AutomationSession::node(const std::string& name) {
    if (name.empty()) return error("node: expected a node name or path");
    scene::NodePtr found;
    // Unlike tap, this also finds hidden nodes, and it searches the keyboard play's nodes last.
    if (const scene::Scene* scene = shell_.view().scene()) found = findNode(*scene, name);
    if (!found) found = findNode(shell_.overlay().root(), name);
    if (!found) found = findNode(shell_.pauseCard().root(), name);
    if (!found) found = findNode(shell_.settingsCard().root(), name);
    if (!found) found = findNode(shell_.keyboardPlay().root(), name);
    if (!found) return error("node: no node named " + name);
    answer(describeNode(*found));
}

void AutomationSession::state() {
    Answer state = describeState(shell_.view().scene(), shell_.services(), sounds_.counts(),
                                 describeMusic(sounds_.music(), shell_.musicGain()));
    const scene::View& view = shell_.view();
    const Size size = view.viewportSize();
    const scene::View::VisibleRect visible = view.visibleSceneRect();
    state["viewport"] = {{"size", {std::lround(size.width), std::lround(size.height)}},
                         {"visible", {visible.x0, visible.y0, visible.x1, visible.y1}}};
    // The dashboard holds play as the pause card does.
    state["paused"] = shell_.isPaused() || shell_.overlay().isDashboardOpen();
    if (board_) {
        board_->update();
        state["board"] = BoardSession::statusJson(board_->status());
    }
    // Counted in requests, not by asking the writer thread, so that a run repeats to the byte.
    state["saving"] = shell_.services().writer().requestCount() > requestsFlushed_;
    answer(state);
}

void AutomationSession::flush() {
    services::DocumentWriter& writer = shell_.services().writer();
    // Failed writes say so on the console (as the game does) before the answer.
    writer.flush();
    const std::uint64_t requests = writer.requestCount();
    const std::uint64_t flushed = requests - requestsFlushed_;
    // Moves the mark up to the present count, so state reports no saving until another write is
    // requested. With 5 requests at the last flush and 7 now, the answer is 2.
    requestsFlushed_ = requests;
    answer({{"flushed", flushed}});
}

void AutomationSession::focus(const std::vector<std::string>& args) {
    if (args.size() != 1 || (args[0] != "lost" && args[0] != "gained")) return error("focus: expected lost or gained");
    if (args[0] == "lost")
        shell_.focusLost();
    else
        shell_.focusGained();
    answer({{"focus", args[0]}, {"paused", shell_.isPaused()}});
}

void AutomationSession::key(const std::vector<std::string>& args) {
    const auto key = args.size() == 1 ? Shell::keyNamed(args[0]) : std::nullopt;
    if (!key) return error("key: expected esc, p, m, f11, left, right, up, down, tab, space or enter");
    shell_.key(*key);
    Answer reply{{"key", args[0]}, {"paused", shell_.isPaused()}, {"muted", shell_.isMuted()}};
    // Where the keys go now: the card in front and its button in focus (null for none).
    const std::string card = shell_.focusCard(), focused = shell_.focusedButton();
    reply["card"] = card.empty() ? Answer(nullptr) : Answer(card);
    reply["focus"] = focused.empty() ? Answer(nullptr) : Answer(focused);
    // The keys of play also say what Tab has chosen (null when nothing is).
    if (*key != Shell::Key::Escape && *key != Shell::Key::P && *key != Shell::Key::M && *key != Shell::Key::F11) {
        const auto chosen = shell_.keyboardChoice();
        reply["chosen"] = chosen ? point(*chosen) : Answer(nullptr);
    }
    answer(reply);
}

void AutomationSession::pad(const std::vector<std::string>& args) {
    const std::string usage =
        "pad: expected a, b, x, y, start, back, leftshoulder, rightshoulder, dpup, dpdown, dpleft or dpright; "
        "axis leftx|lefty|rightx|righty|lefttrigger|righttrigger VALUE (-1 to 1); connect "
        "xbox|playstation|nintendo|other; or disconnect";
    Answer reply;
    if (args.size() == 1 && args[0] == "disconnect") {
        shell_.padDisconnected();
        reply = {{"pad", "disconnect"}};
    } else if (args.size() == 2 && args[0] == "connect") {
        const auto kind = pad::kindNamed(args[1]);
        if (!kind) return error(usage);
        shell_.padConnected(*kind);
        reply = {{"pad", "connect"}, {"kind", args[1]}};
    } else if (args.size() == 3 && args[0] == "axis") {
        const auto axis = pad::axisNamed(args[1]);
        const auto value = finiteNumber(args[2]);
        if (!axis || !value || *value < -1.0 || *value > 1.0) return error(usage);
        shell_.padAxis(*axis, *value);
        reply = {{"pad", "axis"}, {"axis", args[1]}, {"value", *value}};
    } else if (const auto button = args.size() == 1 ? pad::buttonNamed(args[0]) : std::nullopt) {
        shell_.padButton(*button);
        reply = {{"pad", args[0]}};
    } else {
        return error(usage);
    }
    addWhereInputGoes(reply);
    answer(reply);
}

void AutomationSession::addWhereInputGoes(Answer& reply) {
    reply["paused"] = shell_.isPaused();
    reply["muted"] = shell_.isMuted();
    const std::string card = shell_.focusCard(), focused = shell_.focusedButton();
    reply["card"] = card.empty() ? Answer(nullptr) : Answer(card);
    reply["focus"] = focused.empty() ? Answer(nullptr) : Answer(focused);
    const auto chosen = shell_.keyboardChoice();
    reply["chosen"] = chosen ? point(*chosen) : Answer(nullptr);
}

void AutomationSession::setting(const std::vector<std::string>& args) {
    if (args.size() != 2) return error("setting: expected NAME VALUE, e.g. setting textSize large");
    // The change is tried on a copy: a refused name or value leaves the shell's settings as they
    // were.
    services::PlayerSettings settings = shell_.playerSettings();
    if (const auto refused = settings.set(args[0], args[1])) return error("setting: " + *refused);
    shell_.setPlayerSettings(settings);
    answer({{"setting", args[0]}, {"settings", describeSettings(shell_.playerSettings())}});
}

void AutomationSession::autoplay(const std::vector<std::string>& args) {
    if (args.size() != 1 || (args[0] != "on" && args[0] != "off")) return error("autoplay: expected on or off");
    // Switching also clears the egg positions remembered from the last frame, even when the state
    // stays the same. The autoplayer then acts only within a later wait.
    autoplay_.setEnabled(args[0] == "on");
    answer({{"autoplay", autoplay_.enabled()}});
}

void AutomationSession::snap(const std::string& file) {
    // The length test comes first because the subtraction would wrap around for names shorter than
    // four characters. It also refuses a bare ".png"; the ending must be in lower case.
    if (file.size() <= 4 || file.compare(file.size() - 4, 4, ".png") != 0)
        return error("snap: expected a file name ending in .png");
    scene::DrawList list;
    shell_.buildDrawList(list);
    const Size viewport = shell_.view().viewportSize();
    const int width = static_cast<int>(std::lround(viewport.width));
    const int height = static_cast<int>(std::lround(viewport.height));
    if (!sdl::snapshotToPng(list, shell_.engine().bundle(), width, height, file))
        return error("snap: could not write " + file);
    answer({{"snap", file}, {"width", width}, {"height", height}});
}

// `board` waits (at most 30 s) for the board to answer what is queued; `board join NAME` asks
// for a place under that name first.
void AutomationSession::board(const std::vector<std::string>& args) {
    if (!board_) return error("board: no board is chosen (--board URL)");
    if (!args.empty() && !(args.size() == 2 && args[0] == "join")) return error("board: expected nothing or join NAME");
    // The join has to be asked for before the wait, so that the wait covers its answer too. The
    // status is then reported whether or not the answers came in time.
    if (!args.empty()) board_->client().join(args[1]);
    board_->client().waitForAnswers(std::chrono::seconds(30));
    board_->update();
    answer({{"board", BoardSession::statusJson(board_->status())}});
}

}  // namespace nestovo::app
