#include "app/board/BoardAnswers.h"

#include <algorithm>
#include <cctype>

#include "platform/services/JsonLimits.h"

namespace nestovo::app {

namespace {

using Json = nlohmann::json;

// More values than any answer of the board holds: the tree built after this check stays small.
constexpr std::size_t kMostAnswerValues = 4096;
// The longest name the board gives (its names are 3 to 20 characters).
constexpr std::size_t kLongestName = 64;

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool saysJson(const std::string& contentType) {
    const std::string type = lowercase(contentType.substr(0, contentType.find(';')));
    const auto end = type.find_last_not_of(" \t");
    return type.substr(0, end == std::string::npos ? 0 : end + 1) == "application/json";
}

bool isKey(const Json& value) {
    if (!value.is_string()) return false;
    const auto& text = value.get_ref<const std::string&>();
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); });
}

bool isName(const Json& value) {
    return value.is_string() && !value.get_ref<const std::string&>().empty() &&
           value.get_ref<const std::string&>().size() <= kLongestName;
}

bool isWholeOrNull(const Json& body, const char* field) {
    return !body.contains(field) || body[field].is_null() || body[field].is_number_integer();
}

// Whether a done answer holds what `request` expects, of the right types.
bool holdsWhatWasAsked(BoardRequest request, const Json& body) {
    switch (request) {
        case BoardRequest::Join: return isKey(body.value("key", Json())) && isName(body.value("name", Json()));
        case BoardRequest::Submission: return body.value("accepted", Json()) == true;
        case BoardRequest::Me:
            return (!body.contains("name") || isName(body["name"])) && isWholeOrNull(body, "rank") &&
                   isWholeOrNull(body, "best");
        case BoardRequest::Top: return body.value("top", Json()).is_array();
    }
    return false;
}

int doneStatus(BoardRequest request) { return request == BoardRequest::Join ? 201 : 200; }

BoardAnswer notTheBoard(const BoardHttpReply& reply, const std::string& why) {
    BoardAnswer answer;
    answer.message = "the answer (status " + std::to_string(reply.status) + ") is not the board's: " + why;
    return answer;
}

}  // namespace

BoardAnswer readBoardAnswer(BoardRequest request, const BoardHttpReply& reply) {
    if (reply.tooLarge)
        return notTheBoard(reply, "it is longer than " + std::to_string(kLargestBoardAnswer / 1024) + " KiB");
    if (reply.body.size() > kLargestBoardAnswer)
        return notTheBoard(reply, "it is longer than " + std::to_string(kLargestBoardAnswer / 1024) + " KiB");
    if (!reply.contentEncoding.empty() && lowercase(reply.contentEncoding) != "identity")
        return notTheBoard(reply, "it came compressed, which the game never asks for");
    if (reply.status >= 300 && reply.status < 400)
        return notTheBoard(reply, "it sends the game elsewhere (the board's address may have changed)");
    if (reply.typeKnown && !saysJson(reply.contentType))
        return notTheBoard(reply, "it is " +
                                      (reply.contentType.empty() ? std::string("untyped")
                                                                 : "\"" + reply.contentType.substr(0, 40) + "\"") +
                                      ", not JSON (a network's sign-in page or a proxy may answer in its place)");
    if (!services::checkJsonSize(reply.body, kMostAnswerValues).fine())
        return notTheBoard(reply, "it is not JSON of the board's size");
    Json body = Json::parse(reply.body, nullptr, false);
    if (!body.is_object()) return notTheBoard(reply, "it is not a JSON object");
    const Json error = body.value("error", Json());
    BoardAnswer answer;
    answer.retryAfterSeconds = reply.retryAfterSeconds;
    if (reply.status == doneStatus(request)) {
        if (!holdsWhatWasAsked(request, body)) return notTheBoard(reply, "it lacks the fields the board sends");
        answer.kind = BoardAnswer::Kind::Done;
        answer.fromBoard = true;
        answer.body = std::move(body);
        return answer;
    }
    if (!error.is_string()) return notTheBoard(reply, "it says no \"error\"");
    answer.fromBoard = true;
    answer.message = error.get<std::string>().substr(0, 400);
    // A refusal is always told: one without words still says what it is.
    if (answer.message.empty()) answer.message = "status " + std::to_string(reply.status) + ", no reason given";
    if (reply.status == 429 || reply.status >= 500) return answer;  // busy or failing: later
    // A board always knows its own requests: "no such request" is something else at the address.
    if (reply.status == 404 || reply.status < 400) {
        answer.fromBoard = false;
        answer.message = notTheBoard(reply, "the board knows every request the game sends").message;
        return answer;
    }
    // Two submissions of one player raced and this one lost: nothing is wrong with it.
    if (reply.status == 409 && answer.message.find("send again") != std::string::npos) {
        answer.kind = BoardAnswer::Kind::SendAgain;
        return answer;
    }
    answer.kind = BoardAnswer::Kind::Refused;
    return answer;
}

JoinedPlayer joinedPlayer(const BoardAnswer& answer) {
    if (answer.kind != BoardAnswer::Kind::Done || !isKey(answer.body.value("key", Json())) ||
        !isName(answer.body.value("name", Json())))
        return {};
    return {answer.body["key"].get<std::string>(), answer.body["name"].get<std::string>()};
}

OwnStanding ownStanding(const BoardAnswer& answer) {
    OwnStanding standing;
    if (answer.kind != BoardAnswer::Kind::Done || !answer.body.is_object()) return standing;
    const Json& body = answer.body;
    if (body.contains("name") && isName(body["name"])) standing.name = body["name"].get<std::string>();
    if (body.contains("rank") && body["rank"].is_number_integer()) standing.rank = body["rank"].get<long long>();
    if (body.contains("best") && body["best"].is_number_integer()) standing.best = body["best"].get<long long>();
    return standing;
}

std::vector<BoardStanding> topStandings(const BoardAnswer& answer, std::size_t most) {
    std::vector<BoardStanding> top;
    if (answer.kind != BoardAnswer::Kind::Done || !answer.body.value("top", Json()).is_array()) return top;
    for (const auto& line : answer.body["top"]) {
        if (top.size() >= most) break;
        if (line.is_object() && line.value("rank", Json()).is_number_integer() && isName(line.value("name", Json())) &&
            line.value("score", Json()).is_number_integer())
            top.push_back(
                {line["rank"].get<long long>(), line["name"].get<std::string>(), line["score"].get<long long>()});
    }
    return top;
}

}  // namespace nestovo::app
