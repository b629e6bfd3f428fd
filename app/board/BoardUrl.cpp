#include "app/board/BoardUrl.h"

#include <algorithm>
#include <cctype>

namespace nestovo::app {

namespace {

std::string lowercase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool isHostCharacter(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.'; }

// The characters a path may hold unescaped, and the escapes.
bool isPathCharacter(unsigned char c) {
    return std::isalnum(c) || std::string_view("-._~!$&'()*+,;=:@/%").find(static_cast<char>(c)) != std::string::npos;
}

}  // namespace

std::string BoardUrl::text() const {
    const bool usual = (scheme == "http" && port == 80) || (scheme == "https" && port == 443);
    std::string out = scheme;
    out.append("://").append(host);
    if (!usual) out.append(":").append(std::to_string(port));
    return out.append(base);
}

std::optional<BoardUrl> readBoardUrl(std::string_view text, std::string& why) {
    if (text.size() > kLongestBoardUrl) {
        why = "the address is longer than " + std::to_string(kLongestBoardUrl) + " characters";
        return std::nullopt;
    }
    const std::size_t colon = text.find("://");
    BoardUrl url;
    url.scheme = colon == std::string_view::npos ? std::string() : lowercase(text.substr(0, colon));
    if (url.scheme != "http" && url.scheme != "https") {
        why = "the address must start with http:// or https://";
        return std::nullopt;
    }
    std::string_view rest = text.substr(colon + 3);
    const std::size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    std::string_view path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    if (authority.find('@') != std::string_view::npos) {
        why = "the address must not hold a name or password (the game keeps it in its settings)";
        return std::nullopt;
    }
    if (path.find_first_of("?#") != std::string_view::npos) {
        why = "the address must not hold a query or a fragment";
        return std::nullopt;
    }
    if (!std::all_of(path.begin(), path.end(), [](unsigned char c) { return isPathCharacter(c); })) {
        why = "the address's path holds a character that must be escaped";
        return std::nullopt;
    }
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    url.base = std::string(path);

    std::string_view host = authority;
    std::string_view port;
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            why = "the address's IPv6 host lacks its closing bracket";
            return std::nullopt;
        }
        host = authority.substr(0, close + 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty() && !after.starts_with(':')) {
            why = "the address's host is followed by something other than a port";
            return std::nullopt;
        }
        if (!after.empty()) port = after.substr(1);
        const std::string_view inside = host.substr(1, host.size() - 2);
        if (inside.empty() || !std::all_of(inside.begin(), inside.end(),
                                           [](unsigned char c) { return std::isxdigit(c) || c == ':' || c == '.'; })) {
            why = "the address's IPv6 host is not one";
            return std::nullopt;
        }
    } else {
        const std::size_t portColon = authority.rfind(':');
        if (portColon != std::string_view::npos) {
            host = authority.substr(0, portColon);
            port = authority.substr(portColon + 1);
        }
        if (host.empty() || host.size() > 253 || host.front() == '.' || host.front() == '-' ||
            !std::all_of(host.begin(), host.end(), [](unsigned char c) { return isHostCharacter(c); })) {
            why = "the address's host must be a name or an IP address (letters, digits, '-' and '.')";
            return std::nullopt;
        }
    }
    url.host = lowercase(host);
    url.port = url.scheme == "https" ? 443 : 80;
    if (authority.find(':') != std::string_view::npos && (!authority.starts_with('[') || !port.empty())) {
        if (port.empty() || port.size() > 5 ||
            !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); }) ||
            std::stoi(std::string(port)) < 1 || std::stoi(std::string(port)) > 65535) {
            why = "the address's port must be a number from 1 to 65535";
            return std::nullopt;
        }
        url.port = std::stoi(std::string(port));
    }
    return url;
}

}  // namespace nestovo::app
