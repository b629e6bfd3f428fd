#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "app/board/BoardUrl.h"

namespace nestovo::app {

/// One answer as it came over the wire: what the board's answer reader needs to tell the board's
/// own answers from anything else that answers in its place.
struct BoardHttpReply {
    int status = 0;
    std::string contentType;
    std::string contentEncoding;
    int retryAfterSeconds = -1;  // -1 without one
    bool tooLarge = false;       // the body was longer than asked for: it is empty here
    bool typeKnown = true;       // false on a page, whose fetch keeps the headers to itself
    std::string body;
};

/// The limits of one request.
struct BoardHttpLimits {
    int connectSeconds = 3;
    int deadlineMilliseconds = 10000;  // the whole request, answer included
    std::size_t largestAnswer = 1 << 20;
    unsigned long long group = 0;  // cancelled together by `cancelBoardHttpRequests`
};

/// One request to the board at `url`: a POST of `body` to the board's `path` when `body` is not
/// empty, else a GET, with `key` as its bearer key when not empty. Nothing when the board could
/// not be reached in time. The HTTP client (cpp-httplib and OpenSSL) is a module opened on the
/// first request, so a game that never talks to a board never loads it; a module that cannot be
/// opened is said once, on standard error, and every request then finds nothing.
std::optional<BoardHttpReply> boardHttpRequest(const BoardUrl& url, const std::string& path, const std::string& key,
                                               const std::string& body, const BoardHttpLimits& limits);

/// Ends the requests of `group` under way at once, and makes every later one find nothing: their
/// client is going and waits no longer for the board. Nothing when the module was never opened.
void cancelBoardHttpRequests(unsigned long long group);

/// Why the file at `module` must not be opened as code (not a regular file, not a whole
/// shared object of this machine's kind: a cut file would crash the game when mapped), or
/// nothing when it may.
std::optional<std::string> moduleFileProblem(const std::string& module);

}  // namespace nestovo::app
