#pragma once

#include <optional>
#include <string>

namespace nestovo::app {

struct BoardHttpReply {
    int status = 0;
    std::string body;
};

/// One request to the board at `url`: a POST of `body` when it is not empty, else a GET, with
/// `key` as its bearer key when not empty. Nothing when the board could not be reached. The
/// HTTP client (cpp-httplib and OpenSSL) is a module opened on the first request, so a game that
/// never talks to a board never loads it; a module that cannot be opened is said once, on
/// standard error, and every request then finds nothing.
std::optional<BoardHttpReply> boardHttpRequest(const std::string& url, const std::string& path, const std::string& key,
                                               const std::string& body, int connectSeconds, int readSeconds);

}  // namespace nestovo::app
