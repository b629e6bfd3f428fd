#include "platform/sdl/FrameLoop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace nestovo::sdl {

#ifdef __EMSCRIPTEN__

namespace {

std::function<bool()>& browserFrame() {
    static std::function<bool()> frame;
    return frame;
}

void runBrowserFrame() {
    if (!browserFrame()()) emscripten_cancel_main_loop();
}

}  // namespace

void runFrames(std::function<bool()> frame) {
    browserFrame() = std::move(frame);
    // 0: at the display's pace (requestAnimationFrame); 1: leave the caller's stack as it is and
    // never return here, so what the frame refers to stays valid.
    emscripten_set_main_loop(runBrowserFrame, 0, 1);
}

#else

void runFrames(std::function<bool()> frame) {
    while (frame()) {
    }
}

#endif

}  // namespace nestovo::sdl
