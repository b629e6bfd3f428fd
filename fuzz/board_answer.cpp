// Fuzzes the board client's answer reader: whatever answers at the board's address (any status,
// content type, encoding and body) gives one reading, never a crash, and a done reading only for
// the board's own answer with what the request needs. The same bytes as an address: one the
// client takes reads back to itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/board/BoardAnswers.h"
#include "app/board/BoardUrl.h"

using nestovo::app::BoardAnswer;
using nestovo::app::BoardRequest;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first four bytes: the request, the status (two bytes), the flags; then the content type
    // up to a newline, then the body.
    if (size < 4) return 0;
    const auto request = static_cast<BoardRequest>(data[0] % 4);
    nestovo::app::BoardHttpReply reply;
    reply.status = (data[1] << 8 | data[2]) % 600;
    reply.typeKnown = (data[3] & 1) == 0;
    reply.tooLarge = (data[3] & 2) != 0;
    if (data[3] & 4) reply.contentEncoding = "gzip";
    if (data[3] & 8) reply.retryAfterSeconds = data[3];
    const std::string_view rest(reinterpret_cast<const char*>(data) + 4, size - 4);
    const std::size_t newline = rest.find('\n');
    reply.contentType = std::string(rest.substr(0, newline));
    reply.body = newline == std::string_view::npos ? std::string() : std::string(rest.substr(newline + 1));

    const BoardAnswer answer = nestovo::app::readBoardAnswer(request, reply);
    if (answer.kind == BoardAnswer::Kind::Done) {
        const int done = request == BoardRequest::Join ? 201 : 200;
        if (reply.status != done || !answer.fromBoard || reply.tooLarge || !answer.body.is_object()) __builtin_trap();
        if (request == BoardRequest::Join && nestovo::app::joinedPlayer(answer).key.size() != 64) __builtin_trap();
        if (nestovo::app::topStandings(answer, 10).size() > 10) __builtin_trap();
        (void)nestovo::app::ownStanding(answer);
    } else {
        if (answer.message.empty() || answer.message.size() > 1000) __builtin_trap();
        if (!nestovo::app::joinedPlayer(answer).key.empty() || !nestovo::app::topStandings(answer, 10).empty())
            __builtin_trap();
        // Only the board's own error refuses or asks again; anything else waits.
        if (answer.kind != BoardAnswer::Kind::Later &&
            (!answer.fromBoard || reply.status < 400 || reply.status == 429 || reply.status >= 500 ||
             reply.status == 404))
            __builtin_trap();
    }

    std::string why;
    if (const auto url = nestovo::app::readBoardUrl(std::string_view(reinterpret_cast<const char*>(data), size), why)) {
        std::string again;
        const auto reread = nestovo::app::readBoardUrl(url->text(), again);
        if (!reread || reread->text() != url->text() || url->port < 1 || url->port > 65535 ||
            url->text().size() > nestovo::app::kLongestBoardUrl + 8)
            __builtin_trap();
    } else if (why.empty()) {
        __builtin_trap();
    }
    return 0;
}
