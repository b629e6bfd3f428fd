#pragma once

#include <functional>

namespace nestovo::sdl {

/// Runs `frame` once a frame until it returns false. On the desktop this is a plain loop that
/// returns when the frame says so. In the browser the page owns the loop: each frame runs from
/// the browser's animation callback, and this never returns to its caller, whose locals (which
/// `frame` may hold by reference) stay alive for the life of the page.
void runFrames(std::function<bool()> frame);

}  // namespace nestovo::sdl
