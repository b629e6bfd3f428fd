#include "app/PageHook.h"

#ifdef __EMSCRIPTEN__

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include "app/FingerFit.h"
#include "app/KeyboardPlay.h"
#include "app/PauseCard.h"
#include "app/ServicesOverlay.h"
#include "app/SettingsCard.h"
#include "app/Shell.h"
#include "app/automation/AutomationQueries.h"
#include "app/board/BoardSession.h"
#include "platform/scene/SpriteNode.h"
#include "platform/services/Documents.h"

namespace nestovo::app {

namespace {

Shell* attached = nullptr;
std::function<void()> pageHidden;

nlohmann::ordered_json error(const std::string& message) { return {{"error", message}}; }

// Whether the page is on a touch screen, where no Esc or P key is at hand to pause.
bool touchScreen() {
    return EM_ASM_INT({
               return (navigator.maxTouchPoints > 0 ||
                       (window.matchMedia && window.matchMedia('(pointer: coarse)').matches))
                          ? 1
                          : 0;
           }) != 0;
}

// `where NAME`: where `tap NAME` would touch, in scene points and in the canvas's drawable pixels
// (y down), so that a test can touch it as a player would; for a picture (a button), the box it
// covers on the canvas too, in drawable pixels (left, top, right, bottom), so that the page can
// tell what a touch lands on and a test can measure it.
nlohmann::ordered_json where(const std::string& name) {
    scene::NodePtr target;
    if (const scene::Scene* scene = attached->view().scene()) target = findVisibleNode(*scene, name);
    if (!target) target = findVisibleNode(attached->overlay().root(), name);
    if (!target) target = findVisibleNode(attached->keyboardPlay().root(), name);
    if (!target) target = findVisibleNode(attached->pauseCard().root(), name);
    if (!target) target = findVisibleNode(attached->settingsCard().root(), name);
    if (!target) return error("where: no visible node named " + name);
    const Point at = scenePosition(*target);
    const Point pixel = attached->view().viewportFromScene(at);
    nlohmann::ordered_json answer{{"where", name}, {"at", {at.x, at.y}}, {"pixel", {pixel.x, pixel.y}}};
    if (target->kind() == scene::NodeKind::Sprite) {
        const auto& sprite = static_cast<const scene::SpriteNode&>(*target);
        const Size size = sprite.size();
        const Point anchor = sprite.anchorPoint();
        const Affine toScene = target->transformToScene();
        double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
        for (const double u : {0.0, 1.0}) {
            for (const double v : {0.0, 1.0}) {
                const Point local{(u - anchor.x) * size.width, (v - anchor.y) * size.height};
                const Point corner = attached->view().viewportFromScene(toScene.apply(local));
                left = std::min(left, corner.x);
                right = std::max(right, corner.x);
                top = std::min(top, corner.y);
                bottom = std::max(bottom, corner.y);
            }
        }
        answer["box"] = {left, top, right, bottom};
    }
    return answer;
}

nlohmann::ordered_json answer(const std::string& line) {
    if (!attached) return error("the game is not running");
    std::istringstream words(line);
    std::string command, rest;
    words >> command;
    std::getline(words >> std::ws, rest);
    const scene::Scene* scene = attached->view().scene();
    if (command == "state") {
        // No cue counter runs beside the browser's audio: "sounds" stays empty here.
        auto state = describeState(scene, attached->services(), {},
                                   describeMusic(attached->engine().audio().music(), attached->musicGain()));
        const scene::View& view = attached->view();
        const Size size = view.viewportSize();
        const scene::View::VisibleRect visible = view.visibleSceneRect();
        state["viewport"] = {{"size", {std::lround(size.width), std::lround(size.height)}},
                             {"visible", {visible.x0, visible.y0, visible.x1, visible.y1}}};
        state["paused"] = attached->isPaused();
        // As headless with --board: the board as of its last answer.
        if (const BoardStatus* board = attached->overlay().boardStatus(); board && board->enabled)
            state["board"] = BoardSession::statusJson(*board);
        return state;
    }
    if (command == "node") {
        scene::NodePtr node = scene ? findNode(*scene, rest) : nullptr;
        if (!node) node = findNode(attached->overlay().root(), rest);
        if (!node) node = findNode(attached->keyboardPlay().root(), rest);
        if (!node) node = findNode(attached->pauseCard().root(), rest);
        if (!node) node = findNode(attached->settingsCard().root(), rest);
        return node ? describeNode(*node) : error("node: no node named " + rest);
    }
    if (command == "where") return where(rest);
    if (command == "settings") return {{"settings", describeSettings(attached->playerSettings())}};
    return error("the page answers state, settings, node NAME and where NAME");
}

}  // namespace

void attachToPage(Shell& shell) {
    attached = &shell;
    // A page cannot close itself: Quit would only stop the game and leave it frozen.
    shell.pauseCard().setOffersQuit(false);
    shell.pauseCard().setOffersPauseButton(touchScreen());
    // A finger needs 48 CSS pixels a button, whatever the screen's shape; the corners keep out of
    // a phone's notch (the page measures the safe-area insets, in canvas pixels).
    if (touchScreen()) {
        // The canvas draws at the page's (capped) pixel ratio.
        const double canvasPixelsPerCssPixel = EM_ASM_DOUBLE({ return window.devicePixelRatio || 1; });
        shell.fitForFingers(
            {FingerFit::kCssPixels * canvasPixelsPerCssPixel, [] {
                 FingerFit::Insets insets;
                 insets.top = EM_ASM_DOUBLE({ return (Module.nestovoInsets || [0])[0] || 0; });
                 insets.right = EM_ASM_DOUBLE({ return (Module.nestovoInsets || [ 0, 0 ])[1] || 0; });
                 insets.bottom = EM_ASM_DOUBLE({ return (Module.nestovoInsets || [ 0, 0, 0 ])[2] || 0; });
                 insets.left = EM_ASM_DOUBLE({ return (Module.nestovoInsets || [ 0, 0, 0, 0 ])[3] || 0; });
                 return insets;
             }});
    }
    // No keyboard at all (a phone, a tablet): the pause card's reminder lists what a finger does.
    // Its main pointer is a finger that cannot hover: what a phone or a tablet says of itself.
    shell.pauseCard().setTouchOnly(
        EM_ASM_INT({
            return window.matchMedia && window.matchMedia('(pointer: coarse) and (hover: none)').matches ? 1 : 0;
        }) != 0);
    // iPhone's Safari can make no element fullscreen: a button that cannot work is not offered.
    if (EM_ASM_INT({ return document.fullscreenEnabled || document.webkitFullscreenEnabled ? 1 : 0; }) == 0)
        if (const auto button = shell.pauseCard().root().findDescendant("Fullscreen")) button->setHidden(true);
    // A phone or a tablet has no mouse: its prompts say "tap".
    shell.services().setTouchScreen(
        EM_ASM_INT({ return (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) ? 1 : 0; }) != 0);
    // The data folder is the browser's storage mounted in memory: each document written is copied
    // back to it at once, on its own, so a reload or a closed tab finds it.
    services::setDocumentWrittenObserver([](const std::filesystem::path& path) {
        EM_ASM(
            {
                if (Module.nestovoStore) Module.nestovoStore(UTF8ToString($0));
            },
            path.c_str());
    });
}

void setPageHiddenAction(std::function<void()> action) {
    pageHidden = std::move(action);
    // Beside SDL's own listener (which pauses the game): a page may be closed once hidden. The
    // JavaScript is kept from the C++ formatter, which splits its `===` and breaks the page's link.
    // clang-format off
    EM_ASM({
        if (Module.nestovoHiddenListener) return;
        Module.nestovoHiddenListener = true;
        document.addEventListener('visibilitychange', function() {
            if (document.visibilityState === 'hidden') Module.ccall('nestovo_page_hidden', null, [], []);
        });
    });
    // clang-format on
}

void detachFromPage(const Shell& shell) {
    if (attached != &shell) return;
    attached = nullptr;
    services::setDocumentWrittenObserver({});
}

}  // namespace nestovo::app

/// The page was hidden: what the runner asked to happen then.
extern "C" EMSCRIPTEN_KEEPALIVE void nestovo_page_hidden() {
    if (nestovo::app::pageHidden) nestovo::app::pageHidden();
}

/// The page's query hook: one line (`state`, `settings`, `node NAME`, `where NAME`) in, one JSON object out.
extern "C" EMSCRIPTEN_KEEPALIVE const char* nestovo_query(const char* line) {
    static std::string text;
    text =
        nestovo::app::answer(line ? line : "").dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return text.c_str();
}

#endif
