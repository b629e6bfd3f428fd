/*
 * Turns raw bytes into lowercase hex and checks such text; the random keys and identifiers share
 * one path, from the system's random source through the hex encoder.
 */
#include "board/Hashing.h"

#include <openssl/rand.h>

#include <array>
#include <stdexcept>

#include "app/board/Sha256.h"

namespace nestovo::board {

namespace {

std::string hex(const unsigned char* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        // High half first, then low: the byte 0x3f becomes "3f".
        out.push_back(kDigits[bytes[i] >> 4]);
        out.push_back(kDigits[bytes[i] & 0xf]);
    }
    return out;
}

std::string randomHex(std::size_t bytes) {
    std::array<unsigned char, 64> buffer{};
    // The size test comes first so that nothing is written past the 64-byte buffer; RAND_bytes
    // reports success only as 1.
    if (bytes > buffer.size() || RAND_bytes(buffer.data(), static_cast<int>(bytes)) != 1)
        throw std::runtime_error("the system's random source failed");
    return hex(buffer.data(), bytes);
}

}  // namespace

std::string sha256Hex(std::string_view bytes) { return app::sha256Hex(bytes); }

std::string newPlayerKey() { return randomHex(32); }

std::string newIdentifier() { return randomHex(8); }

bool isLowerHex(std::string_view text, std::size_t length) {
    if (text.size() != length) return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace nestovo::board
