// The board's HTTP client is a module of its own (nestovo-board-http.so): it carries cpp-httplib
// and OpenSSL, which the game opens only when it first talks to a board. These are the module's
// functions, in plain C so that the module and the game need share nothing but this header. The
// names carry the layout's number: a module of another layout is never called by mistake.

#pragma once

#include <cstddef>

extern "C" {

/// One request: a POST of `body` when `bodySize` is not 0, else a GET, to `path` on
/// `scheme`://`host`:`port` (the game has checked them), with `authorization` as the Authorization
/// header when not empty.
struct NestovoBoardHttpQuery {
    const char* scheme;  // "http" or "https"
    const char* host;
    int port;
    const char* path;
    const char* authorization;
    const char* body;
    std::size_t bodySize;
    int connectSeconds;         // for the connection
    int deadlineMilliseconds;   // for the whole request, answer included
    std::size_t largestAnswer;  // a longer body is not read on
    unsigned long long group;   // the requests cancelled together (one client's)
};

/// What came back. `body` is to be freed with nestovo_board_http_free.
struct NestovoBoardHttpAnswer {
    int status;
    char contentType[96];      // as sent, cut to fit; empty without one
    char contentEncoding[32];  // likewise
    int retryAfterSeconds;     // -1 without a Retry-After in seconds
    int tooLarge;              // the body was longer than `largestAnswer`: `body` is empty
    char* body;
    std::size_t bodySize;
};

/// Returns 1 when the board answered (`answer` filled in), 0 when it could not be reached in time
/// or the request was cancelled.
using NestovoBoardHttpExchange2 = int (*)(const NestovoBoardHttpQuery* query, NestovoBoardHttpAnswer* answer);
using NestovoBoardHttpFree2 = void (*)(char* body);
/// Ends every request of `group` under way at once, and every later one before it starts (its
/// client is going and will not wait for the board).
using NestovoBoardHttpCancel2 = void (*)(unsigned long long group);
}
