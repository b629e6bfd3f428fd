#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nestovo::app {

/// A board's address, read from the command line or the window's settings: outside input, so it
/// is taken apart here, once, and only a plain `http://` or `https://` address of sane length goes
/// on to the HTTP module (which then never has to parse it).
struct BoardUrl {
    std::string scheme;  // "http" or "https"
    std::string host;    // a name, an IPv4 address or a bracketed IPv6 address, lowercase
    int port = 0;
    std::string base;  // the path the board is served under ("" or "/games/nestovo"), no trailing slash

    /// The address in one form: lowercase scheme and host, the port only when given, no
    /// trailing slash. The player's key is kept under it.
    std::string text() const;
};

/// The longest address taken.
inline constexpr std::size_t kLongestBoardUrl = 2048;

/// Reads `text`; nothing, with `why` set to a sentence for the player, when it is no address of a
/// board (another scheme, credentials, a query, a bad host or port, too long).
std::optional<BoardUrl> readBoardUrl(std::string_view text, std::string& why);

}  // namespace nestovo::app
