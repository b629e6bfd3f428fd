#pragma once

#include <string>
#include <string_view>

namespace nestovo::board {

/// SHA-256 of `bytes` as 64 lowercase hex digits.
std::string sha256Hex(std::string_view bytes);

/// A fresh random player key: 32 bytes from the system's random source, as 64 lowercase hex
/// digits. Throws when the random source fails (a key must never be guessable).
std::string newPlayerKey();

/// A fresh random identifier: 16 lowercase hex digits.
std::string newIdentifier();

/// Whether `text` is exactly `length` lowercase hex digits.
bool isLowerHex(std::string_view text, std::size_t length);

}  // namespace nestovo::board
