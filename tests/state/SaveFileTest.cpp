#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TempDocuments.h"
#include "platform/core/Console.h"
#include "state/Game.h"
#include "tests/shared/CaseName.h"

namespace nestovo::state {
namespace {

using testing_support::TempDocuments;

class SaveFile : public TempDocuments {
protected:
    // A game whose fields differ from every default, to see that nothing is applied.
    Game markedGame() {
        Game game = newGame();
        game.stack.days = 42;
        game.stack.journalTextures = {"dove"};
        game.achievementIDs = {"0004"};
        game.stack.currentScene = "LevelNine";
        game.stack.perchCount = 5;
        return game;
    }
    // Must list the same values as markedGame(), so change the two together. It uses EXPECT rather
    // than ASSERT, so one run reports every field that a faulty load overwrote.
    static void expectMarked(const Game& game) {
        EXPECT_EQ(game.stack.days, 42);
        EXPECT_EQ(game.stack.journalTextures, std::vector<std::string>{"dove"});
        EXPECT_EQ(game.achievementIDs, std::vector<std::string>{"0004"});
        EXPECT_EQ(game.stack.currentScene, "LevelNine");
        EXPECT_EQ(game.stack.perchCount, 5);
    }
};

TEST_F(SaveFile, LivesInTheDocumentsDirectory) { EXPECT_EQ(newGame().saveFileURL(), saveFile()); }

TEST_F(SaveFile, NoFileIsNoSaveAndSilent) {
    Game game = markedGame();
    ConsoleCapture console;
    EXPECT_FALSE(game.load());
    EXPECT_EQ(console.text(), "");
    expectMarked(game);
    // A failed load must not leave a new file behind either.
    EXPECT_FALSE(std::filesystem::exists(saveFile()));
}

// The path exists here but cannot be read as a file. The outcome has to match that of a missing
// file: false, no output and no field changed.
TEST_F(SaveFile, UnreadableFileIsNoSaveAndSilent) {
    std::filesystem::create_directory(saveFile());  // a folder where the file should be
    Game game = markedGame();
    ConsoleCapture console;
    EXPECT_FALSE(game.load());
    EXPECT_EQ(console.text(), "");
    expectMarked(game);
}

TEST_F(SaveFile, TextThatIsNotJsonWritesTheParserDescription) {
    writeSave("{");
    Game game = markedGame();
    ConsoleCapture console;
    EXPECT_FALSE(game.load());
    // The expected line is built by giving the same text to the same parser, so the test does not
    // depend on the library's exact wording.
    std::string expected;
    try {
        // Parsing throws before this variable gets a value. It exists only so that the result is
        // not discarded.
        [[maybe_unused]] const auto never = nlohmann::json::parse("{");
    } catch (const nlohmann::json::parse_error& error) {
        expected = std::string("No file found: ") + error.what() + "\n";
    }
    EXPECT_EQ(console.text(), expected);
    // Guards the comparison above: if the parser did not throw, the expected text would stay empty
    // and would match a silent load.
    EXPECT_NE(console.text().find("parse error"), std::string::npos);
    expectMarked(game);
    EXPECT_EQ(readSave(), "{");
}

TEST_F(SaveFile, FewerThanOneDayAppliesNothing) {
    // Every member besides days is well formed and differs from the marked game, for example "jay"
    // against "dove" and 3 perches against 5. A load that applied fields before checking days
    // would therefore be caught.
    writeSave(
        R"({"days":0,"journalTextures":["jay"],"achievementIDs":["0003"],"currentScene":"LevelTwo","perchCount":3})");
    Game game = markedGame();
    ConsoleCapture console;
    EXPECT_FALSE(game.load());
    EXPECT_EQ(console.text(), "");
    expectMarked(game);
}

TEST_F(SaveFile, OnlyTheRequiredMembersReplaceOnlyTheirFields) {
    // Only days and journalTextures are present. The three marked values checked last must
    // survive, because a load changes the current game member by member and does not first return
    // it to defaults.
    writeSave(R"({"days":3,"journalTextures":["jay","flicker"]})");
    Game game = markedGame();
    ConsoleCapture console;
    EXPECT_TRUE(game.load());
    EXPECT_EQ(console.text(), "Data found in file.\n");
    EXPECT_EQ(game.stack.days, 3);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(game.stack.journalTextures, (std::vector<std::string>{"jay", "flicker"}));
    EXPECT_EQ(game.achievementIDs, std::vector<std::string>{"0004"});
    EXPECT_EQ(game.stack.currentScene, "LevelNine");
    EXPECT_EQ(game.stack.perchCount, 5);
}

TEST_F(SaveFile, SaveThenLoadInAFreshGameRestoresEverySavedValue) {
    Game first = newGame();
    first.stack.days = 17;
    // The repeated "cardinal" shows that the journal keeps its order and its duplicates.
    first.stack.journalTextures = {"cardinal", "dove", "cardinal"};
    first.achievementIDs = {"0004"};
    first.stack.currentScene = "LevelThree";
    first.stack.perchCount = 4;
    // Set away from its default of 0, so that finding 0 in the second game proves the value was
    // not stored.
    first.stack.rotation = 30;
    first.stack.addBird(4, "dove");
    ConsoleCapture console;
    first.save();
    EXPECT_EQ(console.text(), "Saving game state: 17\n");

    // A separate game over the same stores: whatever it holds after load() came through the save,
    // not from the first game's memory.
    Game second = newGame();
    EXPECT_TRUE(second.load());
    EXPECT_EQ(second.stack.days, 17);
    EXPECT_EQ(second.stack.journalTextures, first.stack.journalTextures);
    EXPECT_EQ(second.achievementIDs, first.achievementIDs);
    EXPECT_EQ(second.stack.currentScene, "LevelThree");
    EXPECT_EQ(second.stack.perchCount, 4);
    ASSERT_EQ(second.stack.birds.size(), 1u);  // the tower comes back
    EXPECT_EQ(second.stack.birds[0].type(), "dove");
    // Not saved: the new scene starts from the defaults.
    EXPECT_EQ(second.stack.rotation, 0);
    EXPECT_EQ(second.lengthOfDay, 12);
}

// The round of the levels: written from the second round on, so a first round's save is as it
// always was; a value the game never writes is the first round, and the rest of the save stays.
TEST_F(SaveFile, TheRoundIsKeptFromTheSecondOn) {
    Game first = newGame();
    first.stack.days = 5;
    first.save();
    first.stack.round = 2;
    EXPECT_EQ(nlohmann::json::parse(readSave()).count("round"), 0u);
    first.save();
    EXPECT_EQ(nlohmann::json::parse(readSave()).at("round"), 2);
    Game second = newGame();
    EXPECT_TRUE(second.load());
    EXPECT_EQ(second.stack.round, 2);

    for (const char* round : {"0", "-3", "\"2\"", "2.5", "null", "99999999999"}) {
        writeSave(std::string(R"({"days":4,"journalTextures":["jay"],"round":)") + round + "}");
        Game game = newGame();
        game.stack.round = 7;
        EXPECT_TRUE(game.load()) << round;
        EXPECT_EQ(game.stack.round, 1) << round;
        EXPECT_EQ(game.stack.days, 4) << round;
    }
}

// The birds on the tower were saved later than the rest: a save without them (an older one) loads
// as before, and a "birds" member this version cannot use costs only the tower, never the save.
TEST_F(SaveFile, TheTowersBirdsAreAnOptionalMember) {
    // An unusable list is dropped whole, not trimmed to its good entries: ["jay",3] gives an empty
    // tower, not one jay. The last row has thirteen names, one more than the highest perch count a
    // save may hold.
    const struct {
        const char* what;
        std::string birds;  // the member's JSON text, "" for none
        bool written;       // what a save of the loaded game holds
        std::vector<std::string> loaded;
    } cases[] = {
        {"absent (an older save)", "", false, {}},
        {"two known species", R"(["cowbird","jay"])", true, {"cowbird", "jay"}},
        {"empty", "[]", false, {}},
        {"not a list", R"("jay")", false, {}},
        {"a name that is no species", R"(["jay","../../x"])", false, {}},
        {"a number among the names", R"(["jay",3])", false, {}},
        {"more birds than any tower has",
         R"(["jay","jay","jay","jay","jay","jay","jay","jay","jay","jay","jay","jay","jay"])",
         false,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The member brings its own leading comma, so the row without birds still yields valid
        // JSON. With two species the document ends in "perchCount":2,"birds":["cowbird","jay"]}.
        const std::string birdsMember = c.birds.empty() ? "" : R"(,"birds":)" + c.birds;
        writeSave(R"({"days":3,"journalTextures":["jay"],"currentScene":"LevelFour","perchCount":2)" + birdsMember +
                  "}");
        Game game = newGame();
        EXPECT_TRUE(game.load()) << "the rest of the save always loads";
        EXPECT_EQ(game.stack.currentScene, "LevelFour");
        std::vector<std::string> types;
        for (const auto& bird : game.stack.birds) types.push_back(bird.type());
        EXPECT_EQ(types, c.loaded);
        // Saving again shows that an empty tower is written by omitting the member, not as an
        // empty list, and that a rejected list is not carried into the next save.
        game.save();
        EXPECT_EQ(nlohmann::json::parse(readSave()).contains("birds"), c.written);
    }
}

TEST_F(SaveFile, SaveWritesFiveMembersCompactly) {
    Game game = newGame();
    game.stack.days = 2;
    game.stack.journalTextures = {"jay"};
    game.save();
    const std::string text = readSave();
    // None of the saved values contains a line break or a colon followed by a space, so either one
    // could only come from pretty-printing.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find(": "), std::string::npos);
    // Comparing parsed documents ignores the order of members but still fails on an extra or
    // missing one. Empty achievements must appear as [], while "birds" must be absent.
    const auto document = nlohmann::json::parse(text);
    EXPECT_EQ(
        document,
        nlohmann::json::parse(
            R"({"days":2,"journalTextures":["jay"],"achievementIDs":[],"currentScene":"LevelOne","perchCount":0})"));
}

TEST_F(SaveFile, ResetKeepsTheJournalAndAchievements) {
    Game game = markedGame();
    ConsoleCapture console;
    // No save() call follows: reset() writes the file itself, and exactly once, as the single
    // console line shows.
    game.reset();
    EXPECT_EQ(console.text(), "Saving game state: 0\n");
    EXPECT_EQ(
        nlohmann::json::parse(readSave()),
        nlohmann::json::parse(
            R"({"days":0,"journalTextures":["dove"],"achievementIDs":["0004"],"currentScene":"LevelOne","perchCount":0})"));
    EXPECT_EQ(game.stack.days, 0);
    EXPECT_EQ(game.stack.currentScene, "LevelOne");
    EXPECT_EQ(game.stack.perchCount, 0);
    // The file now holds zero days, which load() refuses just as in FewerThanOneDayAppliesNothing.
    EXPECT_FALSE(newGame().load());  // a reset game is no save
}

TEST_F(SaveFile, StringsThatCannotBeWrittenLeaveTheOldSave) {
    writeSave(R"({"days":5,"journalTextures":[]})");
    Game game = newGame();
    game.stack.days = 6;
    // The bytes 0xff and 0xfe never occur in valid UTF-8, so this string cannot be turned into
    // JSON text.
    game.stack.journalTextures = {"\xff\xfe"};
    ConsoleCapture console;
    game.save();
    // Searching backwards from position 0 tests for a prefix. The rest of the line is the reason
    // for the failure and is left open.
    EXPECT_EQ(console.text().rfind("Saving game state: 6\nFailed to convert to JSON! ", 0), 0u) << console.text();
    // The old bytes survive only if the conversion to text succeeds before the file is touched.
    EXPECT_EQ(readSave(), R"({"days":5,"journalTextures":[]})");
}

TEST_F(SaveFile, NamesFromTheSaveAreKeptAsPlainStrings) {
    writeSave(R"({"days":1,"journalTextures":["../../etc/passwd","caf\u00e9"],"currentScene":"Level/../x"})");
    Game game = newGame();
    EXPECT_TRUE(game.load());
    EXPECT_EQ(game.stack.journalTextures, (std::vector<std::string>{"../../etc/passwd", "caf\xc3\xa9"}));
    EXPECT_EQ(game.stack.currentScene, "Level/../x");
}

TEST_F(SaveFile, PerchCountAtTheEdgesOfItsRange) {
    // Above twelve is read as it stands: the level lowers it to its own maximum, with a line.
    for (int count : {0, 12, 13, 2147483647}) {
        writeSave(R"({"days":1,"journalTextures":[],"perchCount":)" + std::to_string(count) + "}");
        Game game = markedGame();
        EXPECT_TRUE(game.load());
        EXPECT_EQ(game.stack.perchCount, count);
    }
}

TEST_F(SaveFile, LargestDayCountLoads) {
    // This is 2^31 - 1, the largest 32-bit int. One more is refused as "days past int".
    writeSave(R"({"days":2147483647,"journalTextures":[]})");
    Game game = newGame();
    EXPECT_TRUE(game.load());
    EXPECT_EQ(game.stack.days, 2147483647);
}

// Damaged or foreign documents: no save, nothing applied, file untouched.
struct BadSave {
    // Also becomes the test's name, so it must stay unique in the list even after punctuation has
    // turned into underscores.
    const char* what;
    std::string bytes;
    bool parseError;  // the parser itself rejects it, which writes the "No file found: " line
};

class BadSaves : public SaveFile, public ::testing::WithParamInterface<BadSave> {};

TEST_P(BadSaves, AreNoSave) {
    const BadSave& c = GetParam();
    writeSave(c.bytes);
    Game game = markedGame();
    ConsoleCapture console;
    EXPECT_FALSE(game.load()) << c.what;
    expectMarked(game);
    // Text the parser rejects leaves a console line, while well-formed JSON with the wrong shape
    // is refused silently.
    if (c.parseError)
        EXPECT_EQ(console.text().rfind("No file found: ", 0), 0u) << console.text();
    else
        EXPECT_EQ(console.text(), "") << c.what;
    EXPECT_EQ(readSave(), c.bytes);
}

// Valid members for the two rows that lack a required one, so that the missing member is the only
// reason for refusal.
const std::string kGoodTail = R"("currentScene":"LevelTwo","perchCount":2)";

INSTANTIATE_TEST_SUITE_P(
    Documents, BadSaves,
    testing::Values(BadSave{"empty file", "", true}, BadSave{"truncated", R"({"days":3,"journalTex)", true},
                    BadSave{"trailing garbage", R"({"days":3,"journalTextures":[]}x)", true},
                    BadSave{"invalid UTF-8 in a string", "{\"days\":3,\"journalTextures\":[\"\xff\"]}", true},
                    BadSave{"lone surrogate escape", R"({"days":3,"journalTextures":["\ud800"]})", true},
                    BadSave{"array at the top", R"([{"days":3,"journalTextures":[]}])", false},
                    BadSave{"number at the top", "3", false}, BadSave{"null at the top", "null", false},
                    BadSave{"string at the top", R"("days")", false},
                    BadSave{"days missing", R"({"journalTextures":["jay"],)" + kGoodTail + "}", false},
                    BadSave{"journal missing", R"({"days":3,)" + kGoodTail + "}", false},
                    BadSave{"days a string", R"({"days":"3","journalTextures":[]})", false},
                    BadSave{"days a float", R"({"days":3.0,"journalTextures":[]})", false},
                    BadSave{"days a fraction", R"({"days":2.5,"journalTextures":[]})", false},
                    BadSave{"days a boolean", R"({"days":true,"journalTextures":[]})", false},
                    BadSave{"days null", R"({"days":null,"journalTextures":[]})", false},
                    BadSave{"days past int", R"({"days":2147483648,"journalTextures":[]})", false},
                    BadSave{"days past 64 bits", R"({"days":18446744073709551616,"journalTextures":[]})", false},
                    BadSave{"days far below int", R"({"days":-9223372036854775808,"journalTextures":[]})", false},
                    BadSave{"journal a string", R"({"days":3,"journalTextures":"jay"})", false},
                    BadSave{"journal entry a number", R"({"days":3,"journalTextures":["jay",4]})", false},
                    BadSave{"journal entry null", R"({"days":3,"journalTextures":[null]})", false},
                    BadSave{"journal entry nested", R"({"days":3,"journalTextures":[["jay"]]})", false},
                    BadSave{"achievements an object", R"({"days":3,"journalTextures":[],"achievementIDs":{}})", false},
                    BadSave{"achievement a number", R"({"days":3,"journalTextures":[],"achievementIDs":[3]})", false},
                    BadSave{"achievements null", R"({"days":3,"journalTextures":[],"achievementIDs":null})", false},
                    BadSave{"scene a number", R"({"days":3,"journalTextures":[],"currentScene":7})", false},
                    BadSave{"scene an array", R"({"days":3,"journalTextures":[],"currentScene":["LevelTwo"]})", false},
                    BadSave{"perch count a string", R"({"days":3,"journalTextures":[],"perchCount":"2"})", false},
                    BadSave{"perch count a float", R"({"days":3,"journalTextures":[],"perchCount":2.0})", false},
                    BadSave{"perch count negative", R"({"days":3,"journalTextures":[],"perchCount":-1})", false},
                    BadSave{"perch count huge", R"({"days":3,"journalTextures":[],"perchCount":99999999999})", false}),
    [](const testing::TestParamInfo<BadSave>& info) { return nestovo::caseName(info.param.what); });

TEST_F(SaveFile, FarTooLargeFileIsNotReadAtAll) {
    // 17 MiB (a sparse tail of zero bytes): were it read, the parser would complain on the console.
    writeSave(R"({"days":3,"journalTextures":[]})");
    // 17u << 20 is 17,825,792 bytes. The file still begins with an acceptable document, so its
    // size is what must stop the load.
    std::filesystem::resize_file(saveFile(), 17u << 20);
    Game game = markedGame();
    ConsoleCapture console;
    EXPECT_FALSE(game.load());
    EXPECT_EQ(console.text(), "");
    expectMarked(game);
}

TEST_F(SaveFile, DeeplyNestedUnknownMemberIsIgnoredWithoutCrashing) {
    // The brackets balance, so this is valid JSON with 100,000 nested arrays. Code that recursed
    // once per level to parse, copy or destroy it could exhaust the stack.
    const std::string deep =
        R"({"days":3,"journalTextures":[],"x":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
    writeSave(deep);
    Game game = markedGame();
    EXPECT_TRUE(game.load());  // members the game does not know are ignored
    EXPECT_EQ(game.stack.days, 3);
}

}  // namespace
}  // namespace nestovo::state
