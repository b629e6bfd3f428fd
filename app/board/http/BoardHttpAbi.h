// The board's HTTP client is a module of its own (nestovo-board-http.so): it carries cpp-httplib
// and OpenSSL, which the game opens only when it first talks to a board. These are the module's
// two functions, in plain C so that the module and the game need share nothing but this header.

#pragma once

#include <cstddef>

extern "C" {

/// One request to the board at `url` (scheme, host and port): a POST of `body` when `bodySize`
/// is not 0, else a GET, with `authorization` as the Authorization header when not empty.
/// Returns 1 with the reply's status and body (`*answer`, to be freed with
/// nestovo_board_http_free) when the board answered; 0 when it could not be reached.
using NestovoBoardHttpRequest = int (*)(const char* url, const char* path, const char* authorization, const char* body,
                                        std::size_t bodySize, int connectSeconds, int readSeconds, int* status,
                                        char** answer, std::size_t* answerSize);
using NestovoBoardHttpFree = void (*)(char* answer);
}
