#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/board/BoardHttp.h"
#include "app/board/BoardStatus.h"

namespace nestovo::app {

/// The largest answer of the board the client reads; its answers are a few hundred bytes.
inline constexpr std::size_t kLargestBoardAnswer = 256 * 1024;

/// What one answer to the client says, read without trusting it: whatever answers at the board's
/// address (a captive portal's page, a proxy's error, a board of another make, a hostile one) is
/// outside input. Only the board's own answer (its JSON object, said to be JSON, whole and not
/// compressed, with the fields the request expects and of their types) is ever taken.
struct BoardAnswer {
    enum class Kind {
        Done,       // the board did what was asked: `body` is its answer
        Refused,    // the board refused for good (a bad name, a recording it does not take)
        SendAgain,  // the board asks for the same request again (it raced with another)
        Later,      // busy, failing, or not the board at all: the request waits and goes again
    };
    Kind kind = Kind::Later;
    std::string message;  // the board's own words, or why the answer is not the board's
    bool fromBoard = false;
    int retryAfterSeconds = -1;  // the board's Retry-After, -1 without one
    nlohmann::json body;
};

/// What each request of the client expects of a done answer.
enum class BoardRequest { Join, Submission, Me, Top };

/// Reads `reply` to `request`. A page's answer has no content type to check (`typeKnown` false):
/// the browser's rules on origins stand for it there.
BoardAnswer readBoardAnswer(BoardRequest request, const BoardHttpReply& reply);

/// A done join's key and name; a done /v1/me's standing; a done /v1/top's lines (at most
/// `most`). Each is read only from an answer `readBoardAnswer` found done.
struct JoinedPlayer {
    std::string key;
    std::string name;
};
JoinedPlayer joinedPlayer(const BoardAnswer& answer);
struct OwnStanding {
    std::optional<std::string> name;
    std::optional<long long> rank;
    std::optional<long long> best;
};
OwnStanding ownStanding(const BoardAnswer& answer);
std::vector<BoardStanding> topStandings(const BoardAnswer& answer, std::size_t most);

}  // namespace nestovo::app
