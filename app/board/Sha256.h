#pragma once

#include <string>
#include <string_view>

namespace nestovo::app {

/// SHA-256 of `bytes` as 64 lowercase hex digits: how the game and the board name a saved state.
std::string sha256Hex(std::string_view bytes);

}  // namespace nestovo::app
