/*
 * Turns the text of requests into checked values, or into a refusal that says what is wrong. Both
 * body readers take the same path: parse with a bounded depth, check the set of keys, then check
 * each field's type and range before copying it out. The order matters, because the later steps
 * index the JSON without looking again whether a key is there. No state is kept between calls.
 */
#include "board/RequestReader.h"

#include <nlohmann/json.hpp>

#include "board/BoardStore.h"
#include "board/Hashing.h"

namespace nestovo::board {

namespace {

using Json = nlohmann::json;

bool isLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool isMark(char c) { return c == ' ' || c == '.' || c == '_' || c == '-'; }

// A JSON object body, or why not. Depth is bounded by the parser's callback: the bodies are flat.
std::variant<Json, Refusal> objectBody(std::string_view body) {
    int depth = 0;
    bool tooDeep = false;
    const Json::parser_callback_t limitDepth = [&](int level, Json::parse_event_t event, Json&) {
        // The outermost object counts as 1, so four nested levels pass and the fifth sets tooDeep.
        // The flag stays set, and from then on the callback drops what is parsed.
        if (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start)
            tooDeep = tooDeep || ++depth > 4 || level > 4;
        else if (event == Json::parse_event_t::object_end || event == Json::parse_event_t::array_end)
            --depth;
        return !tooDeep;
    };
    Json json = Json::parse(body.begin(), body.end(), limitDepth, false);
    // Asked before the other two, since a body the callback has cut down would otherwise be
    // refused with a misleading reason.
    if (tooDeep) return Refusal{400, "the request nests too deeply"};
    if (json.is_discarded()) return Refusal{400, "the request is not JSON"};
    if (!json.is_object()) return Refusal{400, "the request must be a JSON object"};
    return json;
}

// Passes when each key in `keys` is present and nothing outside the two lists is. The readers rely
// on this: indexing a const JSON object with an absent key is undefined.
std::optional<Refusal> onlyKeys(const Json& json, std::initializer_list<const char*> keys,
                                std::initializer_list<const char*> optionalKeys = {}) {
    for (const auto& item : json.items()) {
        bool known = false;
        for (const char* key : keys) known = known || item.key() == key;
        for (const char* key : optionalKeys) known = known || item.key() == key;
        // The key comes from the client and may be very long, so the message quotes 40 bytes of it
        // at most.
        if (!known) return Refusal{400, "unknown field \"" + item.key().substr(0, 40) + "\""};
    }
    for (const char* key : keys)
        if (!json.contains(key)) return Refusal{400, std::string("missing field \"") + key + "\""};
    return std::nullopt;
}

}  // namespace

std::optional<std::string> nameProblem(std::string_view name, const RequestLimits& limits) {
    // Sizes are in bytes, which equal characters for the names that pass, because the loop below
    // admits only ASCII.
    if (name.size() < limits.nameMinChars || name.size() > limits.nameMaxChars)
        return "a name has " + std::to_string(limits.nameMinChars) + " to " + std::to_string(limits.nameMaxChars) +
               " characters";
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (!isLetterOrDigit(c) && !isMark(c)) return "a name may hold only letters A-Z, digits, spaces and . _ -";
        // The test for i == 0 must stay ahead of name[i - 1]. With "a__b" the second mark, at
        // index 2, finds another mark before it and the name is refused; "a_b" passes.
        if (isMark(c) && (i == 0 || i + 1 == name.size() || isMark(name[i - 1])))
            return "a name starts and ends with a letter or digit, with one mark at most between them";
    }
    return std::nullopt;
}

std::variant<Registration, Refusal> readRegistration(std::string_view body, const RequestLimits& limits) {
    auto parsed = objectBody(body);
    if (auto* refusal = std::get_if<Refusal>(&parsed)) return *refusal;
    const Json& json = std::get<Json>(parsed);
    if (auto refusal = onlyKeys(json, {"name"}, {"token"})) return *refusal;
    if (!json["name"].is_string()) return Refusal{400, "\"name\" must be a string"};
    Registration registration;
    if (json.contains("token")) {
        // The type is tested first because get_ref throws when the value is not a string.
        if (!json["token"].is_string() || !isLowerHex(json["token"].get_ref<const std::string&>(), 64))
            return Refusal{400, "\"token\" must be 64 lowercase hex digits"};
        registration.token = json["token"].get<std::string>();
    }
    registration.name = json["name"].get<std::string>();
    if (auto problem = nameProblem(registration.name, limits)) return Refusal{400, *problem};
    registration.nameKey = registration.name;
    // Lowering A-Z is enough, since nameProblem has already ruled out other alphabets. "Ann.B" and
    // "ANN.b" both get the key "ann.b", while marks still tell names apart.
    for (char& c : registration.nameKey)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return registration;
}

std::variant<Submission, Refusal> readSubmission(std::string_view body, const RequestLimits& limits) {
    auto parsed = objectBody(body);
    if (auto* refusal = std::get_if<Refusal>(&parsed)) return *refusal;
    const Json& json = std::get<Json>(parsed);
    if (auto refusal = onlyKeys(json, {"game", "start", "scores", "recording"})) return *refusal;
    Submission submission;
    // Only type and length are checked here; whether the version is an acceptable one is not
    // decided in this function.
    if (!json["game"].is_string() || json["game"].get_ref<const std::string&>().size() > 64)
        return Refusal{400, "\"game\" must be the game's version"};
    submission.game = json["game"].get<std::string>();
    if (!json["start"].is_string()) return Refusal{400, "\"start\" must be a string"};
    submission.start = json["start"].get<std::string>();
    if (submission.start != kNewGameState && !isLowerHex(submission.start, 64))
        return Refusal{400, "\"start\" must be \"new\" or the SHA-256 of the save file (64 hex digits)"};
    if (!json["scores"].is_array()) return Refusal{400, "\"scores\" must be a list of whole numbers"};
    // The count is checked before the loop, so an overlong list is refused without being copied.
    if (json["scores"].size() > limits.mostScores)
        return Refusal{400, "at most " + std::to_string(limits.mostScores) + " scores in one submission"};
    for (const auto& score : json["scores"]) {
        // Numbers written with a fraction or exponent, such as 5.0 or 1e3, are parsed as floating
        // point and refused. An unsigned value too large for int64 turns negative in the
        // conversion, so 18446744073709551615 becomes -1 and fails the lower bound.
        if (!score.is_number_integer() || score.get<std::int64_t>() < 0 || score.get<std::int64_t>() > 1'000'000'000)
            return Refusal{400, "\"scores\" must be a list of whole numbers from 0 to 1000000000"};
        submission.scores.push_back(score.get<std::int64_t>());
    }
    // The recording needs only to be non-empty text at this point; its format is judged when it is
    // replayed.
    if (!json["recording"].is_string() || json["recording"].get_ref<const std::string&>().empty())
        return Refusal{400, "\"recording\" must be the recording's text"};
    submission.recording = json["recording"].get<std::string>();
    return submission;
}

std::optional<std::string> readBearerKey(std::string_view header) {
    constexpr std::string_view kPrefix = "Bearer ";
    // The match is exact, including case and the single space. A second space would count as part
    // of the key and fail the length check.
    if (!header.starts_with(kPrefix)) return std::nullopt;
    const std::string_view key = header.substr(kPrefix.size());
    if (!isLowerHex(key, 64)) return std::nullopt;
    return std::string(key);
}

}  // namespace nestovo::board
