#include <set>

#include "AutomationTestSupport.h"

namespace nestovo::app {
namespace {

using testing::AutomationTest;

// These run the real program on the build bundle, the honest check of the automation contract.
class HeadlessProgramTest : public AutomationTest {
protected:
    // The fixed seed makes runs repeatable. `dataName` is the folder below dir() that holds the
    // save, so a test can plant a file there first or keep two runs apart.
    Run play(const std::string& script, const std::string& arguments = "", const std::string& dataName = "data") const {
        return run(script, "--bundle '" + testing::kBuildBundle.string() + "' --seed 7 " + arguments, dataName);
    }
    // Reads just the fixed start of a PNG: an 8-byte signature, then the header chunk with 4 bytes
    // of length and 4 of type, which puts the width at byte 16 and the height at byte 20.
    static std::pair<unsigned, unsigned> pngSize(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        unsigned char header[24] = {};
        in.read(reinterpret_cast<char*>(header), sizeof header);
        // The letters start at the second byte of the signature. A missing, short or foreign file
        // gives {0, 0}, which matches no expected size.
        if (!in || std::string(reinterpret_cast<char*>(header) + 1, 3) != "PNG") return {0, 0};
        // PNG numbers are big-endian: the bytes 0, 0, 2, 238 give 2 * 256 + 238 = 750. Each byte
        // is made unsigned before the shift, since 0x80 or more moved up by 24 would overflow an
        // int.
        auto big = [&](int at) {
            return (unsigned(header[at]) << 24) | (unsigned(header[at + 1]) << 16) | (unsigned(header[at + 2]) << 8) |
                   unsigned(header[at + 3]);
        };
        return {big(16), big(20)};
    }
};

/// Whether `text` is well-formed UTF-8 (no stray, overlong, surrogate or out-of-range sequences).
bool isValidUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The first byte fixes the length. 0 marks bytes that cannot start a sequence: 0x80 to
        // 0xBF are continuations, 0xC0 and 0xC1 could only begin overlong forms, and 0xF5 upwards
        // would pass 0x10FFFF.
        std::size_t length = c < 0x80                 ? 1
                             : c >= 0xC2 && c <= 0xDF ? 2
                             : c >= 0xE0 && c <= 0xEF ? 3
                             : c >= 0xF0 && c <= 0xF4 ? 4
                                                      : 0;
        // A sequence cut off by the end of the text is refused here, which also keeps the loop
        // below within bounds.
        if (length == 0 || i + length > text.size()) return false;
        // The mask drops the length bits of the first byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. For ä, C3 A4, this leaves 3, and the loop makes it (3 << 6) | 0x24 =
        // 0xE4.
        std::uint32_t code = length == 1 ? c : c & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Smallest code that needs each length, indexed by length; entry 0 is not reached. E0 80
        // 80 decodes to 0, below 0x800, so it is overlong; ED A0 80 gives the surrogate 0xD800; F4
        // 90 80 80 gives 0x110000, past the last code point.
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

// One run of the program: `line` must appear exactly once in the output, and `enabled` is what the
// closing state answer must report.
struct SignInRun {
    const char* what;
    const char* arguments;
    const char* script;
    const char* line;
    bool enabled;
};

TEST_F(HeadlessProgramTest, EachSignInModeWritesItsLine) {
    // The scripts wait a moment before asking for the state, and once more after a prompt is
    // answered, so the outcome of the sign-in has time to arrive. The German row shows that the
    // reason follows the locale while the words around it stay English.
    const SignInRun cases[] = {
        {"local", "--game-center local", "wait 0.1\nstate\n", "Authenticated to Game Center!", true},
        {"refused", "--game-center refused", "wait 0.1\nstate\n",
         "Error authentication to GameCenter: Game services are not available.", false},
        {"refused in German", "--game-center refused --locale de", "wait 0.1\nstate\n",
         "Error authentication to GameCenter: Spieldienste sind nicht verfügbar.", false},
        {"prompt accepted", "--game-center prompt", "wait 0.1\ntap SignIn\nwait 0.1\nstate\n",
         "Authenticated to Game Center!", true},
        {"prompt declined", "--game-center prompt", "wait 0.1\ntap NotNow\nwait 0.1\nstate\n",
         "Error authentication to GameCenter: Sign-in was cancelled.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Run result = play(c.script, c.arguments);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.count(c.line), 1) << result.out;
        const auto answers = result.answers();
        ASSERT_FALSE(answers.empty());
        // Each script ends with `state`, so the last answer is the one wanted however many
        // commands come before it.
        EXPECT_EQ(answers.back()["gameCenter"]["enabled"], c.enabled);
    }
}

TEST_F(HeadlessProgramTest, ThePromptWaitsForAnAnswerAndWritesNothingMeanwhile) {
    const Run result = play("wait 5\nnode SignInSheet\nstate\n", "--game-center prompt");
    EXPECT_TRUE(result.consoleLines().empty() || !result.printed("Authenticated to Game Center!"));
    // Failures are logged as "Error authentication ...", which this search finds. The success line
    // says "Authenticated" and does not contain the word, which is why it is checked separately
    // above.
    for (const auto& line : result.consoleLines()) EXPECT_EQ(line.find("authentication"), std::string::npos) << line;
    const auto answers = result.answers();
    // One answer each for wait, node and state; an unanswered prompt does not hold up the script.
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[1]["node"], "SignInSheet");
    EXPECT_EQ(answers[1]["alpha"], 1.0);
    EXPECT_EQ(answers[2]["gameCenter"]["enabled"], false);
}

TEST_F(HeadlessProgramTest, EveryCommandAnswersAndBadOnesAnswerAnError) {
    // The comment line and the blank line give no answer, so answer 0 belongs to `drag 1 1`. The
    // malformed commands come first, and the valid ones after them show that errors do not stop
    // the script. The wait after quit must stay unanswered.
    const std::string script =
        "# a comment line\n"
        "\n"
        "drag 1 1\n"
        "wait 0.5   # a trailing comment\n"
        "frobnicate\n"
        "wait\n"
        "wait -1\n"
        "wait soon\n"
        "wait 2000000\n"
        "wait nan\n"
        "tap\n"
        "tap NoSuchNode\n"
        "tap Reset\n"  // still transparent
        "touch began 1\n"
        "touch sideways 1 2\n"
        "touch began x 2\n"
        "drag 1\n"
        "node\n"
        "node NoSuchNode\n"
        "state now\n"
        "autoplay maybe\n"
        "snap picture.jpg\n"
        "quit now\n"
        "node Start\n"
        "node Start/Egg\n"
        "touch began -300 -600\n"
        "drag 5 -3\n"
        "touch ended -295 -603\n"
        "tap Start/Egg\n"
        "wait 0.1\n"
        "autoplay on\n"
        "autoplay off\n"
        "state\n"
        "quit\n"
        "wait 1\n";
    const Run result = play(script);
    EXPECT_EQ(result.exitCode, 0);
    const auto answers = result.answers();
    // The key the answer at the same index must contain. A state answer is recognised by its
    // "scene" key.
    const std::vector<std::string> expected = {
        "error", "waited", "error",   "error", "error",  "error",  "error",    "error",    "error", "error", "error",
        "error", "error",  "error",   "error", "error",  "error",  "error",    "error",    "error", "error", "node",
        "node",  "touch",  "dragged", "touch", "tapped", "waited", "autoplay", "autoplay", "scene", "quit"};
    // Stops the test on a mismatch, since the fixed indexes below would point at the wrong answers
    // or past the end.
    ASSERT_EQ(answers.size(), expected.size()) << result.out;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(answers[i].is_object());
        EXPECT_TRUE(answers[i].contains(expected[i])) << answers[i].dump();
        if (expected[i] == "error") {
            EXPECT_TRUE(answers[i]["error"].is_string());
        }
    }
    EXPECT_EQ(answers[0]["error"], "drag: no touch yet to drag from");
    EXPECT_EQ(answers[2]["error"], "unknown command: frobnicate");
    EXPECT_EQ(answers[9]["error"], "tap: no visible node named NoSuchNode");
    EXPECT_EQ(answers[10]["error"], "tap: no visible node named Reset") << "a transparent node is not tapped";
    // Half a second at 60 frames a second.
    EXPECT_EQ(answers[1]["frames"], 30);
    EXPECT_EQ(answers[22]["node"], "Egg");
    // A drag is relative to the last touch: -300 + 5 = -295 and -600 - 3 = -603. That is also why
    // the drag at the very start, with no touch before it, is an error.
    EXPECT_EQ(answers[24]["at"], nlohmann::ordered_json::array({-295.0, -603.0}));
    // A child's centre is its position carried into the scene's space.
    const auto start = answers[21]["position"], egg = answers[22]["position"];
    // The plain sum of the two positions is enough as long as Start is neither scaled nor turned.
    // No wait stands between the node answers and the tap, so both describe the same moment.
    EXPECT_EQ(answers[26]["at"], nlohmann::ordered_json::array({start[0].get<double>() + egg[0].get<double>(),
                                                                start[1].get<double>() + egg[1].get<double>()}));
    EXPECT_EQ(answers[28]["autoplay"], true);
    EXPECT_EQ(answers[29]["autoplay"], false);
    // value() gives 0 for a cue that is not listed, so a missing cue fails the comparison instead
    // of throwing.
    EXPECT_EQ(answers[30]["sounds"].value("bongos.m4a", 0), 1) << "the tap on the egg reached the title scene";
    EXPECT_EQ(result.lines.back(), R"({"quit":true})") << "nothing runs after quit";
}

TEST_F(HeadlessProgramTest, NodeAndStateAnswerExactlyTheDocumentedFields) {
    const Run result = play("node Start\nstate\ntap Start\nwait 6\nstate\n");
    const auto answers = result.answers();
    ASSERT_EQ(answers.size(), 5u) << result.out;
    EXPECT_EQ(answers[1]["sounds"], nlohmann::ordered_json::object()) << "no cue has started before the first frame";

    std::vector<std::string> nodeKeys;
    for (const auto& [key, value] : answers[0].items()) nodeKeys.push_back(key);
    EXPECT_EQ(nodeKeys, (std::vector<std::string>{"node", "class", "position", "alpha", "scale", "zRotation", "texture",
                                                  "text", "actions", "children"}));
    EXPECT_EQ(answers[0]["class"], "SKSpriteNode");
    EXPECT_EQ(answers[0]["children"], nlohmann::ordered_json::array({"Egg"}));
    EXPECT_TRUE(answers[0]["text"].is_null());

    const std::vector<std::string> stateKeys = {
        "scene",    "days",      "strikes", "gracePeriod",   "loopStarted",    "perchCount",
        "rotation", "stackPosX", "birds",   "journal",       "achievementIDs", "currentScene",
        "hud",      "prompt",    "gameEnd", "levelComplete", "gameCenter",     "sounds",
        "music",    "viewport",  "paused",  "saving"};
    for (const int at : {1, 4}) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : answers[at].items()) keys.push_back(key);
        EXPECT_EQ(keys, stateKeys);
        std::vector<std::string> gameCenterKeys;
        for (const auto& [key, value] : answers[at]["gameCenter"].items()) gameCenterKeys.push_back(key);
        EXPECT_EQ(gameCenterKeys, (std::vector<std::string>{"enabled", "achievements", "scores"}));
    }
    const auto& title = answers[1];
    EXPECT_EQ(title["scene"], "GameScene");
    EXPECT_TRUE(title["strikes"].is_null()) << "the title has no strikes";
    EXPECT_EQ(title["currentScene"], "LevelOne");
    EXPECT_EQ(answers[4]["sounds"].value("baboon-1.m4a", 0), 1) << "the title cue, counted once";

    const auto& level = answers[4];
    EXPECT_EQ(level["scene"], "LevelOne");
    EXPECT_EQ(level["strikes"], 0);
    EXPECT_EQ(level["gracePeriod"], 3.0);
    EXPECT_EQ(level["loopStarted"], false);
    EXPECT_EQ(level["stackPosX"], 16);
    EXPECT_EQ(level["perchCount"], 1);
    EXPECT_EQ(level["sounds"].value("bongos.m4a", 0), 1);
    // The words on screen: the curtain's start words; nothing else yet.
    EXPECT_TRUE(title["prompt"].is_null() && title["hud"].is_null());
    EXPECT_EQ(level["prompt"], nlohmann::ordered_json({{"label", "Catch the eggs."},
                                                       {"level", "Level 1"},
                                                       {"goal", "Fill 4 perches with birds"},
                                                       {"action", "Tap to start"}}));
    EXPECT_TRUE(level["hud"].is_null() && level["gameEnd"].is_null() && level["levelComplete"].is_null());
}

TEST_F(HeadlessProgramTest, ASnapWritesAPngOfTheViewportSize) {
    // The pixel size each device name stands for, which the picture must have exactly.
    const struct {
        const char* device;
        unsigned width, height;
    } cases[] = {{"phone", 750, 1334}, {"pad", 1536, 2048}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        // A file name for each device, so the second check cannot pass on the picture left by the
        // first.
        const auto file = dir() / (std::string(c.device) + ".png");
        const Run result = play("wait 1\nsnap " + file.string() + "\n", std::string("--device ") + c.device);
        const auto answers = result.answers();
        ASSERT_EQ(answers.size(), 2u) << result.out;
        EXPECT_EQ(answers[1]["snap"], file.string());
        EXPECT_EQ(pngSize(file), std::make_pair(c.width, c.height));
    }
    // The folders do not exist and snap does not make them. It must answer with an error, not end
    // without an answer.
    const Run unwritable = play("snap " + (dir() / "no" / "such" / "folder.png").string() + "\n");
    ASSERT_EQ(unwritable.answers().size(), 1u);
    EXPECT_TRUE(unwritable.answers()[0].contains("error"));
}

TEST_F(HeadlessProgramTest, TheSameSeedGivesTheSameRun) {
    // The second run gets its own data folder, since starting from the save of the first would
    // change its output.
    const std::string script = "autoplay on\nwait 400\nstate\ndrag 3 4\nquit\n";
    const Run first = play(script, "", "first");
    const Run second = play(script, "", "second");
    EXPECT_EQ(first.exitCode, 0);
    // Makes sure there is enough output for the comparison below to mean something; two nearly
    // empty runs would be equal as well.
    EXPECT_GT(first.lines.size(), 20u);
    EXPECT_EQ(first.out, second.out);
}

TEST_F(HeadlessProgramTest, AMissingTitleSceneEndsTheProgramWithAFailure) {
    // Goes through run() directly because play() would pass the build bundle, which has a title
    // scene.
    const Run result =
        run("state\n", "--bundle '" + (std::filesystem::path(NESTOVO_TEST_DATA_DIR) / "no-title").string() + "'");
    EXPECT_NE(result.exitCode, 0);
    // The message is the entire output, so the program stops before it answers the `state` in the
    // script.
    EXPECT_EQ(result.lines, std::vector<std::string>{"Failed to load GameScene.sks"});
}

TEST_F(HeadlessProgramTest, AnUnreadableScriptIsAFailure) {
    // The path does not exist, and the program must report that by its exit code instead of
    // treating it as an empty script.
    const Run result = run("", "--script /no/such/script.txt");
    EXPECT_NE(result.exitCode, 0);
}

TEST_F(HeadlessProgramTest, TextsShowInThePlayersLanguage) {
    // The Italian row expects the English texts, which covers the fall-back for a locale without
    // translations.
    const struct {
        const char* locale;
        const char* startLabel;
        const char* cardinal;
        const char* jay;
    } cases[] = {
        {"de", "Fang die Eier.", "Rotkardinal", "Diademhäher"},
        {"fr", "Attrape les œufs.", "Cardinal rouge", "Geai de Steller"},
        {"it", "Catch the eggs.", "Northern cardinal", "Steller\u2019s jay"},  // no catalogue: English
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // Seven commands, seven answers: the texts are at 2, 5 and 6. The locale also names the
        // data folder, so no language starts from the save of another.
        const Run result = play(
            "tap Start\nwait 5\nnode PerchMaximum\nwait 0.1\ntap AccessPoint\n"
            "node Dashboard/Achievement-0004/Name\nnode Dashboard/Achievement-0003/Name\n",
            std::string("--locale ") + c.locale, c.locale);
        const auto answers = result.answers();
        ASSERT_EQ(answers.size(), 7u) << result.out;
        EXPECT_EQ(answers[2]["text"], c.startLabel);
        EXPECT_EQ(answers[5]["text"], c.cardinal);
        EXPECT_EQ(answers[6]["text"], c.jay);
    }
}

// Drivers decode standard output as UTF-8 lines: bytes from a hostile save never reach it raw,
// and a huge name read from it is echoed short.
TEST_F(HeadlessProgramTest, OutputIsValidUtf8AndConsoleLinesShortWhateverTheSaveHolds) {
    // The first save is cut off in the middle of a string and ends in raw bytes that are not text;
    // the second is complete JSON with a scene name of 3145728 letters. They fail in different
    // ways, so each has its own expected console line.
    const struct {
        const char* what;
        std::string save;
        const char* lineStart;
    } cases[] = {
        {"bytes that are not UTF-8", "{\"days\": 3, \"currentScene\": \"Level\xFF\xFE\xC3", "No file found: "},
        // Within the save's size cap, so it is read and its name echoed.
        {"a 3 MB scene name",
         "{\"days\":3,\"journalTextures\":[],\"currentScene\":\"" + std::string(3 * 1024 * 1024, 'x') + "\"}",
         "Saved scene is not a level: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // play() below is given the same name, which is how the program finds the save planted
        // here.
        const auto data = dir() / c.what;
        std::filesystem::create_directories(data);
        std::ofstream(data / "nestovo20.json", std::ios::binary) << c.save;
        const Run result = play("state\ntap Start\nwait 5\nstate\n", "", c.what);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_TRUE(isValidUtf8(result.out));
        bool found = false;
        for (const auto& line : result.consoleLines()) {
            // The limit holds for each console line as a whole, in bytes, so the 3 MB name must
            // have been cut before it was printed.
            EXPECT_LE(line.size(), 1024u);
            // Compares the start of the line, because the rest is the name as the program chose to
            // shorten or clean it.
            if (line.rfind(c.lineStart, 0) == 0) found = true;
        }
        // The failure message shows the first 2000 bytes at most, so a run that did print the huge
        // name does not flood the log.
        EXPECT_TRUE(found) << result.out.substr(0, 2000);
        // Both state answers, the tap and the wait are there, so the bad save did not stop the
        // game.
        EXPECT_EQ(result.answers().size(), 4u);
    }
}

TEST_F(HeadlessProgramTest, EachSpeciesIsReportedOnceAndNothingWhileSignedOut) {
    const std::string script = "autoplay on\nwait 900\nstate\n";

    const Run signedIn = play(script, "--game-center local", "local");
    const auto state = signedIn.answers().back();
    const auto reported = state["gameCenter"]["achievements"].get<std::vector<std::string>>();
    // With fewer than two reports the check for duplicates below would prove nothing.
    ASSERT_GE(reported.size(), 2u) << "autoplay catches eggs of several species";
    // A set drops repeats, so equal sizes mean that no achievement was reported twice.
    EXPECT_EQ(std::set<std::string>(reported.begin(), reported.end()).size(), reported.size());
    EXPECT_EQ(signedIn.count("Achievement submitted to GameCenter"), static_cast<long>(reported.size()));
    // The ids recorded in the state match the reported ones in the same order.
    EXPECT_EQ(state["achievementIDs"].get<std::vector<std::string>>(), reported);
    // The journal holds some species more than once: those were reported once all the same.
    const auto journal = state["journal"].get<std::vector<std::string>>();
    // Strictly fewer species than entries means the journal does contain repeats. Without them the
    // single reports above could not show that repeats are held back.
    EXPECT_LT(std::set<std::string>(journal.begin(), journal.end()).size(), journal.size());
    EXPECT_GE(signedIn.count("Score submitted to GameCenter"), 1);
    EXPECT_FALSE(state["gameCenter"]["scores"].empty());
    EXPECT_FALSE(signedIn.printed("Decoy")) << "autoplay never touches a decoy";

    // The same play in a folder of its own, so that achievements recorded by the signed-in run
    // cannot appear here.
    const Run refused = play(script, "--game-center refused", "refused");
    const auto refusedState = refused.answers().back();
    // Birds were caught in this run too, so the zero counts below come from being signed out and
    // not from an idle game.
    EXPECT_FALSE(refusedState["journal"].empty()) << "play goes on without game services";
    EXPECT_EQ(refused.count("Achievement submitted to GameCenter"), 0);
    EXPECT_EQ(refused.count("Score submitted to GameCenter"), 0);
    EXPECT_TRUE(refusedState["gameCenter"]["achievements"].empty());
    EXPECT_TRUE(refusedState["gameCenter"]["scores"].empty());
    EXPECT_TRUE(refusedState["achievementIDs"].empty()) << "nothing is recorded while signed out";
}

TEST_F(HeadlessProgramTest, SigningOutFromTheDashboardStopsReports) {
    // No sign-in mode is given, and the access point can still be tapped, so the run starts signed
    // in. The last tap repeats the second command and has to fail once signed out.
    const Run result = play("wait 0.1\ntap AccessPoint\ntap SignOut\nwait 0.1\nstate\ntap AccessPoint\n");
    const auto answers = result.answers();
    ASSERT_EQ(answers.size(), 6u) << result.out;
    EXPECT_EQ(answers[4]["gameCenter"]["enabled"], false);
    EXPECT_TRUE(answers[5].contains("error")) << "the access point is gone";
}

TEST_F(HeadlessProgramTest, LosingFocusPausesVirtualTimeUntilThePlayerResumes) {
    // Play starts on the curtain (day 1 at once); then a minute away from the window.
    const Run result = play(
        "tap Start\nwait 7\ntap Curtain\nwait 1\nstate\n"
        "focus lost\nwait 60\nstate\n"
        "focus gained\nwait 13\nstate\n"
        "key esc\nwait 13\nstate\n");
    const auto answers = result.answers();
    ASSERT_EQ(answers.size(), 14u) << result.out;
    // The four state answers of the script: in play, after the focus was lost, after it came back,
    // and after the key that resumes.
    const auto& before = answers[4];
    const auto& away = answers[7];
    const auto& back = answers[10];
    const auto& resumed = answers[13];
    EXPECT_EQ(before["paused"], false);
    EXPECT_EQ(before["loopStarted"], true);
    EXPECT_EQ(answers[5]["paused"], true);
    // Both are answers to `wait`. The one given while paused is still answered, but its clock
    // stands where the last wait in play left it, although 60 seconds were asked for.
    EXPECT_EQ(answers[6]["time"], answers[3]["time"]) << "no virtual time passes while paused";
    EXPECT_EQ(away["paused"], true);
    EXPECT_EQ(away["days"], before["days"]) << "no day step";
    EXPECT_EQ(away["sounds"], before["sounds"]) << "no cue";
    EXPECT_EQ(back["paused"], true) << "focus alone does not resume";
    EXPECT_EQ(back["days"], before["days"]);
    EXPECT_TRUE(answers[11].contains("key"));
    EXPECT_EQ(resumed["paused"], false);
    // Exactly one more day: the 13 seconds after the resume bring a single step. If the 60 or the
    // 13 seconds spent paused had counted, the days would be further on.
    EXPECT_EQ(resumed["days"].get<int>(), before["days"].get<int>() + 1) << "the day loop goes on where it stopped";
}

TEST_F(HeadlessProgramTest, ThePauseCardAndTheKeysAnswerTheirCommands) {
    // The state after `tap Quit` must stay unanswered, so 13 commands give 12 answers.
    const Run result = play(
        "key p\nnode Resume\ntap Resume\nkey m\nnode Speaker\ntap Speaker\nkey f11\n"
        "key x\nkey\nfocus maybe\nkey esc\ntap Quit\nstate\n");
    const auto answers = result.answers();
    ASSERT_EQ(answers.size(), 12u) << "Quit on the pause card ends the run: " << result.out;
    EXPECT_EQ(answers[0]["paused"], true);
    EXPECT_EQ(answers[1]["node"], "Resume");
    EXPECT_EQ(answers[2]["tapped"], "Resume");
    EXPECT_EQ(answers[3]["muted"], true);
    EXPECT_EQ(answers[4]["texture"], "speaker-off");
    // Read from the answer to `key f11`, which carries the muted and paused flags as they stand.
    // It is the first key after the taps on Speaker and Resume, so it shows the effect of both.
    EXPECT_EQ(answers[6]["muted"], false) << "the speaker icon toggled the sound back on";
    EXPECT_EQ(answers[6]["paused"], false) << "Resume resumed";
    // An unknown key, a key command without a name and an unknown focus word. The answers after
    // them show that the script goes on.
    for (int i : {7, 8, 9}) EXPECT_TRUE(answers[static_cast<std::size_t>(i)].contains("error")) << i;
    EXPECT_EQ(answers[10]["paused"], true);
    EXPECT_EQ(answers[11]["tapped"], "Quit");
}

TEST_F(HeadlessProgramTest, TheViewportShowsTheWholeSceneAndSnapsItMarginsIncluded) {
    const auto file = dir() / "wide.png";
    const Run result = play("wait 1\nstate\nsnap " + file.string() + "\n", "--viewport 1920x1080");
    const auto answers = result.answers();
    ASSERT_EQ(answers.size(), 3u) << result.out;
    // `visible` holds left, bottom, right and top in scene points, with the origin in the middle
    // of the title. The height of 1334 gives -667 and 667, and the width of 1334 * 16 / 9, about
    // 2371.6, puts the left edge near -1185.8, well outside the 750 points of the scene itself.
    const auto& viewport = answers[1]["viewport"];
    EXPECT_EQ(viewport["size"], nlohmann::ordered_json::parse("[1920, 1080]"));
    // The 750 × 1334 title fitted by its height: 1334 points tall, 1334 × 16 / 9 wide.
    EXPECT_NEAR(viewport["visible"][0].get<double>(), -1334.0 * 16 / 9 / 2, 1e-6);
    EXPECT_NEAR(viewport["visible"][1].get<double>(), -667, 1e-6);
    EXPECT_NEAR(viewport["visible"][3].get<double>(), 667, 1e-6);
    EXPECT_EQ(pngSize(file), std::make_pair(1920u, 1080u));
    // The script would end the program normally, so the failing exit code comes from the viewport
    // argument.
    EXPECT_NE(run("quit\n", "--viewport 10x10").exitCode, 0) << "too small a viewport is refused";
}

TEST_F(HeadlessProgramTest, AnExplicitTouchPointerSizesTheCornersForAFingerWhereTheSceneIsDrawnSmall) {
    // The access point is 72 points: on a 390-pixel-wide phone's page (0.52 pixels a point) a
    // finger's 48 pixels need it scaled by 48 / (72 × 0.52); at 750 × 1334 it is large enough.
    const struct {
        const char* arguments;
        double scale;
    } cases[] = {
        {"--pointer touch --viewport 390x844", 48.0 / (72.0 * 390.0 / 750.0)},
        {"--pointer mouse --viewport 390x844", 1.0},
        {"--viewport 390x844", 1.0},  // the headless default names taps, but sizes nothing
        {"--pointer touch", 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const auto answers = play("wait 3\nnode AccessPoint\n", c.arguments).answers();
        ASSERT_EQ(answers.size(), 2u);
        EXPECT_NEAR(answers[1]["scale"][0].get<double>(), c.scale, 1e-6);
    }
}

}  // namespace
}  // namespace nestovo::app
