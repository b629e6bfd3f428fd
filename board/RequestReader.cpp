#include "board/RequestReader.h"

#include <set>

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

std::string lookAlikeKey(std::string nameKey) {
    // The same folding as the migration that filled in the keys of players made before it.
    for (char& c : nameKey) {
        if (c == 'i' || c == '1') c = 'l';
        if (c == '0') c = 'o';
    }
    return nameKey;
}

std::variant<Registration, Refusal> readRegistration(std::string_view body, const RequestLimits& limits) {
    auto parsed = objectBody(body);
    if (auto* refusal = std::get_if<Refusal>(&parsed)) return *refusal;
    const Json& json = std::get<Json>(parsed);
    if (auto refusal = onlyKeys(json, {"name"}, {"token"})) return *refusal;
    if (!json["name"].is_string()) return Refusal{400, "\"name\" must be a string"};
    Registration registration;
    if (json.contains("token")) {
        if (!json["token"].is_string() || !isLowerHex(json["token"].get_ref<const std::string&>(), 64))
            return Refusal{400, "\"token\" must be 64 lowercase hex digits"};
        registration.token = json["token"].get<std::string>();
    }
    registration.name = json["name"].get<std::string>();
    if (auto problem = nameProblem(registration.name, limits)) return Refusal{400, *problem};
    registration.nameKey = registration.name;
    for (char& c : registration.nameKey)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    registration.lookKey = lookAlikeKey(registration.nameKey);
    return registration;
}

namespace {

// Reads a submission while it is parsed, keeping only its fields: a body of many MiB (the
// recording is most of it) is never built into a tree of values many times its size.
class SubmissionReader : public nlohmann::json_sax<Json> {
public:
    explicit SubmissionReader(const RequestLimits& limits) : limits_(limits) {}

    std::variant<Submission, Refusal> result() {
        if (refusal_) return *refusal_;
        for (const char* key : {"game", "start", "scores", "recording"})
            if (!seen_.contains(key)) return Refusal{400, std::string("missing field \"") + key + "\""};
        return std::move(submission_);
    }

    bool null() override { return wrongType(); }
    bool boolean(bool) override { return wrongType(); }
    bool number_float(number_float_t, const string_t&) override { return wrongType(); }
    bool binary(binary_t&) override { return wrongType(); }
    bool number_integer(number_integer_t value) override { return score(value); }
    bool number_unsigned(number_unsigned_t value) override {
        return value > 1'000'000'000u ? score(-1) : score(static_cast<std::int64_t>(value));
    }

    bool string(string_t& value) override {
        if (depth_ != 1) return wrongType();
        if (key_ == "game") {
            if (value.size() > 64) return refuse("\"game\" must be the game's version");
            submission_.game = std::move(value);
        } else if (key_ == "start") {
            if (value != kNewGameState && !isLowerHex(value, 64))
                return refuse("\"start\" must be \"new\" or the SHA-256 of the save file (64 hex digits)");
            submission_.start = std::move(value);
        } else if (key_ == "recording") {
            if (value.empty()) return refuse("\"recording\" must be the recording's text");
            submission_.recording = std::move(value);
        } else {
            return wrongType();
        }
        return true;
    }

    bool start_object(std::size_t) override {
        if (depth_ == 0) return ++depth_ > 0;
        return wrongType();
    }
    bool end_object() override { return --depth_ >= 0; }
    bool key(string_t& key) override {
        if (key != "game" && key != "start" && key != "scores" && key != "recording")
            return refuse("unknown field \"" + key.substr(0, 40) + "\"");
        if (!seen_.insert(key).second) return refuse("the field \"" + key + "\" is given twice");
        key_ = std::move(key);
        return true;
    }
    bool start_array(std::size_t) override {
        if (depth_ != 1 || key_ != "scores") return wrongType();
        ++depth_;
        return true;
    }
    bool end_array() override {
        --depth_;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        if (!refusal_) refusal_ = Refusal{400, "the request is not JSON"};
        return false;
    }

private:
    bool refuse(std::string why) {
        refusal_ = Refusal{400, std::move(why)};
        return false;
    }
    // A value of the wrong kind for the field it is under, or a body that is no flat object.
    bool wrongType() {
        if (depth_ == 0) return refuse("the request must be a JSON object");
        if (key_ == "game") return refuse("\"game\" must be the game's version");
        if (key_ == "start") return refuse("\"start\" must be a string");
        if (key_ == "recording") return refuse("\"recording\" must be the recording's text");
        if (depth_ > 1) return refuse("\"scores\" must be a list of whole numbers from 0 to 1000000000");
        return refuse("\"scores\" must be a list of whole numbers");
    }
    bool score(std::int64_t value) {
        if (depth_ != 2) return wrongType();
        if (value < 0 || value > 1'000'000'000)
            return refuse("\"scores\" must be a list of whole numbers from 0 to 1000000000");
        if (submission_.scores.size() >= limits_.mostScores)
            return refuse("at most " + std::to_string(limits_.mostScores) + " scores in one submission");
        submission_.scores.push_back(value);
        return true;
    }

    const RequestLimits& limits_;
    Submission submission_;
    std::set<std::string> seen_;
    std::string key_;
    int depth_ = 0;
    std::optional<Refusal> refusal_;
};

}  // namespace

std::variant<Submission, Refusal> readSubmission(std::string_view body, const RequestLimits& limits) {
    SubmissionReader reader(limits);
    Json::sax_parse(body.begin(), body.end(), &reader);
    return reader.result();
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
