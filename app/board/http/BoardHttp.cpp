// The module that talks HTTP(S) to a board through cpp-httplib (see BoardHttpAbi.h).
#include <cstdlib>
#include <cstring>
#include <string>

#include <httplib.h>

#include "app/board/http/BoardHttpAbi.h"

extern "C" __attribute__((visibility("default"))) int nestovo_board_http_request(
    const char* url, const char* path, const char* authorization, const char* body, std::size_t bodySize,
    int connectSeconds, int readSeconds, int* status, char** answer, std::size_t* answerSize) {
    httplib::Client http(url);
    http.set_connection_timeout(connectSeconds, 0);
    // The second argument of both timeouts is microseconds, so the limits are whole seconds.
    http.set_read_timeout(readSeconds, 0);
    httplib::Headers headers;
    if (authorization && *authorization) headers.emplace("Authorization", authorization);
    const auto result =
        bodySize == 0 ? http.Get(path, headers) : http.Post(path, headers, body, bodySize, "application/json");
    // Empty only when no HTTP response came back: a 404 is still a result and returns 1 with its
    // status. On a return of 0 the three outputs are left untouched.
    if (!result) return 0;
    // One byte more than the body, for the closing zero that `answerSize` leaves out: a 5-byte
    // body takes 6 bytes and reports 5.
    char* copy = static_cast<char*>(std::malloc(result->body.size() + 1));
    if (!copy) return 0;
    std::memcpy(copy, result->body.data(), result->body.size());
    copy[result->body.size()] = '\0';
    *status = result->status;
    *answer = copy;
    *answerSize = result->body.size();
    return 1;
}

// Pairs with the malloc above, inside the same module.
extern "C" __attribute__((visibility("default"))) void nestovo_board_http_free(char* answer) { std::free(answer); }

// The two agree with the header's types.
[[maybe_unused]] static const NestovoBoardHttpRequest kRequestMatches = &nestovo_board_http_request;
[[maybe_unused]] static const NestovoBoardHttpFree kFreeMatches = &nestovo_board_http_free;
