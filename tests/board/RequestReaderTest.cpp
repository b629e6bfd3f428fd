// What the board reads from a request body before anything else looks at it.
#include <gtest/gtest.h>

#include <variant>

#include "board/RequestReader.h"

namespace nestovo::board {
namespace {

TEST(RequestReader, NamesTheBoardCanShowAreTakenAndOthersSayWhy) {
    struct Case {
        std::string body;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {R"({"name": "Wren"})", true},
        {R"({"name": "Tui-2 the.bird_x"})", true},
        {R"({"name": "ab"})", false},                     // too short
        {R"({"name": "abcdefghijklmnopqrstu"})", false},  // 21 characters
        {R"({"name": "Robert'); DROP TABLE players;--"})", false},
        {R"({"name": "a--b"})", false},       // two marks together
        {R"({"name": " Wren"})", false},      // a mark at the start
        {R"({"name": "Wr\u00e9n"})", false},  // outside A-Z
        {R"({"name": "Wr\u0000n"})", false},
        {R"({"name": 5})", false},
        {R"({"name": "Wren", "admin": true})", false},
        {R"({})", false},
        {R"(["Wren"])", false},
        {R"({"name": )", false},
        // A join's token: optional, 64 lowercase hex digits when given.
        {R"({"name": "Wren", "token": ")" + std::string(64, 'a') + R"("})", true},
        {R"({"name": "Wren", "token": ")" + std::string(63, 'a') + R"("})", false},
        {R"({"name": "Wren", "token": ")" + std::string(64, 'A') + R"("})", false},
        {R"({"name": "Wren", "token": null})", false},
        {R"({"token": ")" + std::string(64, 'a') + R"("})", false},
    };
    for (const auto& c : cases) {
        const auto read = readRegistration(c.body);
        EXPECT_EQ(std::holds_alternative<Registration>(read), c.accepted) << c.body;
        if (const auto* refusal = std::get_if<Refusal>(&read)) {
            EXPECT_EQ(refusal->status, 400) << c.body;
            EXPECT_FALSE(refusal->message.empty());
        }
    }
    EXPECT_EQ(std::get<Registration>(readRegistration(R"({"name": "WrEn"})")).nameKey, "wren");
    // Names a reader cannot tell apart share a look-alike key; others do not.
    const auto look = [](const char* name) {
        return std::get<Registration>(readRegistration(std::string(R"({"name": ")") + name + R"("})")).lookKey;
    };
    for (const auto& [a, b] : {std::pair{"Alice", "AIice"}, std::pair{"Alice", "A1ice"}, std::pair{"Bob", "B0b"},
                               std::pair{"Bill", "BiII"}, std::pair{"Oslo", "0sl0"}})
        EXPECT_EQ(look(a), look(b)) << a << " " << b;
    for (const auto& [a, b] : {std::pair{"Alice", "Alise"}, std::pair{"Bob", "Bab"}, std::pair{"Jay", "J4y"}})
        EXPECT_NE(look(a), look(b)) << a << " " << b;
    EXPECT_FALSE(std::get<Registration>(readRegistration(R"({"name": "Wren"})")).token);
    EXPECT_EQ(
        std::get<Registration>(readRegistration(R"({"name": "Wren", "token": ")" + std::string(64, 'f') + "\"}")).token,
        std::string(64, 'f'));
}

TEST(RequestReader, SubmissionsHaveExactlyTheirFourFieldsOfTheirTypes) {
    const std::string hash(64, 'b');
    const std::vector<std::pair<std::string, bool>> cases = {
        {R"({"game": "0.1.0", "start": "new", "scores": [2, 10], "recording": "x"})", true},
        {R"({"game": "0.1.0", "start": ")" + hash + R"(", "scores": [], "recording": "x"})", true},
        {R"({"game": "0.1.0", "start": "old", "scores": [], "recording": "x"})", false},
        {R"({"game": "0.1.0", "start": ")" + std::string(64, 'B') + R"(", "scores": [], "recording": "x"})", false},
        {R"({"game": "0.1.0", "start": "new", "scores": [2.5], "recording": "x"})", false},
        {R"({"game": "0.1.0", "start": "new", "scores": [-1], "recording": "x"})", false},
        {R"({"game": "0.1.0", "start": "new", "scores": ["2"], "recording": "x"})", false},
        {R"({"game": "0.1.0", "start": "new", "scores": [], "recording": ""})", false},
        {R"({"game": "0.1.0", "start": "new", "scores": []})", false},
        {R"({"game": "0.1.0", "start": "new", "scores": [], "recording": "x", "score": 9})", false},
        {R"({"game": 1, "start": "new", "scores": [], "recording": "x"})", false},
        {std::string(100, '['), false},
        {R"({"game": "0.1.0", "start": "new", "scores": [[1]], "recording": "x"})", false},
        {R"({"game": "0.1.0", "start": "new", "scores": [{"a": 1}], "recording": "x"})", false},
        {R"({"game": "0.1.0", "start": "new", "scores": [99999999999999999999], "recording": "x"})", false},
        {R"({"game": "0.1.0", "start": "new", "scores": [], "recording": {"text": "x"}})", false},
        {R"({"game": "0.1.0", "start": "new", "scores": [], "recording": "x", "recording": "y"})", false},
        {R"({"game": "0.1.0", "start": "new", "scores": [], "recording": "x"} {})", false},
        {R"({"game": "0.1.0", "start": "new", "scores": [], "recording": "x")", false},
        {R"("just text")", false},
        {"", false},
    };
    for (const auto& [body, accepted] : cases)
        EXPECT_EQ(std::holds_alternative<Submission>(readSubmission(body)), accepted) << body;
    const auto read =
        readSubmission(R"({"recording": "a\nb", "scores": [0, 1000000000], "start": "new", "game": "g"})");
    ASSERT_TRUE(std::holds_alternative<Submission>(read));
    const Submission& submission = std::get<Submission>(read);
    EXPECT_EQ(submission.recording, "a\nb");
    EXPECT_EQ(submission.scores, (std::vector<std::int64_t>{0, 1000000000}));
    EXPECT_EQ(submission.game, "g");
    EXPECT_EQ(submission.start, "new");
    std::string many = R"({"game": "0.1.0", "start": "new", "recording": "x", "scores": [1)";
    for (int i = 0; i < 1000; ++i) many += ",1";
    EXPECT_FALSE(std::holds_alternative<Submission>(readSubmission(many + "]}")));
}

TEST(RequestReader, KeysAreBearerAnd64LowercaseHexDigits) {
    const std::string key(64, 'c');
    // An empty optional never equals a string, so this checks both that a key was found and that
    // it comes back without its prefix.
    EXPECT_EQ(readBearerKey("Bearer " + key), key);
    EXPECT_FALSE(readBearerKey("bearer " + key));
    // With 65 digits the key is refused, not cut to its first 64.
    EXPECT_FALSE(readBearerKey("Bearer " + key + "0"));
    EXPECT_FALSE(readBearerKey("Bearer " + std::string(64, 'C')));
    EXPECT_FALSE(readBearerKey(""));
}

}  // namespace
}  // namespace nestovo::board
