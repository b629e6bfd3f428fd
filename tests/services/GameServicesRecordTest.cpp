/*
 * Tests a JSON record of achievements and leaderboard scores, first by itself, then from damaged,
 * oversized or foreign files, and last through the store behind the hub, which reads the file
 * ahead, takes reports and leaves rewriting to the document writer. Tests put bytes at recordFile,
 * load them through savedRecord or the store, and compare the entries, the console's lines and
 * what is left on disk. Those that send reports first set an authenticate handler and run a frame.
 * HeldRead keeps a read ahead open, to show what happens before it ends.
 */
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>

#include <nlohmann/json.hpp>

#include "ServicesTestSupport.h"
#include "platform/core/Console.h"
#include "platform/services/GameServicesRecord.h"

namespace nestovo::services {
namespace {

using testing::ServicesTest;

class GameServicesRecordTest : public ServicesTest {
protected:
    // The unnamed stream closes at the end of the statement, so the bytes are on disk before the
    // next read. Opening it also empties a file left by an earlier case.
    void write(const std::string& bytes) { std::ofstream(recordFile(), std::ios::binary) << bytes; }
    // An absent file gives an empty string, which the last test uses to check that no copy was set
    // aside.
    std::string onDisk(const std::filesystem::path& file) const {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// A read ahead that ends when the test releases it. Unreleased, it ends by itself after a while,
// so that a store that waits for it on the frame fails the test instead of hanging it.
class HeldRead {
public:
    GameServicesStore::FileReader reader() {
        // The reader refers to this object, so a HeldRead must live until the read it was given to
        // has ended.
        return [this](const std::filesystem::path& file, std::shared_ptr<const OwnIdentifiers> own) {
            // Runs where the store does its reading and blocks only there. A timeout means nobody
            // released the read in time, and the real read then goes ahead all the same.
            timedOut_ = released_.wait_for(std::chrono::seconds(20)) == std::future_status::timeout;
            return GameServicesRecord::readFile(file, std::move(own));
        };
    }
    // Call it once for each HeldRead: a promise throws when its value is set a second time.
    void release() { release_.set_value(); }
    bool timedOut() const { return timedOut_; }

private:
    std::promise<void> release_;
    // Members are initialised in the order they are declared, so release_ must stay above this
    // one, which takes its future from it.
    std::shared_future<void> released_ = release_.get_future().share();
    // Atomic because the reading thread sets it and the test's thread looks at it.
    std::atomic<bool> timedOut_{false};
};

TEST_F(GameServicesRecordTest, AbsentFileIsAnEmptyRecordWithoutAWord) {
    ConsoleCapture console;
    const auto record = savedRecord();
    EXPECT_TRUE(record.achievements().empty());
    EXPECT_TRUE(record.scores().empty());
    // A first start has no file yet. That is no damage, so nothing may be printed.
    EXPECT_EQ(console.text(), "");
}

TEST_F(GameServicesRecordTest, SavedRecordReadsBackTheSame) {
    GameServicesRecord record;
    record.addAchievement("0003", 50.0);
    record.addAchievement("0003", 100.0);
    // Lower progress after higher is ignored: 50, 100, 20 leaves a single entry at 100, still in
    // the first place because 0003 was added first.
    record.addAchievement("0003", 20.0);
    record.addAchievement("0009", 100.0);
    record.addScore("nestovo_001", 4, 0);
    // A lower score after a higher one stays in the list, while the best remains 4.
    record.addScore("nestovo_001", 2, 0);
    ASSERT_TRUE(record.save(recordFile()));

    const auto back = savedRecord();
    EXPECT_EQ(back.achievements(), record.achievements());
    EXPECT_EQ(back.achievements()[0].percentComplete, 100.0) << "the best progress is kept";
    EXPECT_EQ(back.scores(), record.scores());
    EXPECT_EQ(back.bestScore("nestovo_001"), 4);
    EXPECT_EQ(back.toJson(), record.toJson());
}

TEST_F(GameServicesRecordTest, PercentagesAreClampedIntoZeroToHundred) {
    GameServicesRecord record;
    record.addAchievement("a", 250.0);
    record.addAchievement("b", -3.0);
    // Every comparison with NaN is false, so two plain bound checks would let it through. It has
    // to come out as 0.
    record.addAchievement("c", std::nan(""));
    EXPECT_EQ(record.achievements()[0].percentComplete, 100.0);
    EXPECT_EQ(record.achievements()[1].percentComplete, 0.0);
    EXPECT_EQ(record.achievements()[2].percentComplete, 0.0);
    // Clamping comes before the question whether it is earned: 250 counts as a full 100.
    EXPECT_TRUE(record.isEarned("a"));
    EXPECT_FALSE(record.isEarned("b"));
}

TEST_F(GameServicesRecordTest, OnlyTheLatestScoresAreKeptButTheBestStays) {
    GameServicesRecord record;
    record.addScore("nestovo_001", 999999, 0);
    // With the first score this makes kScoresKept + 6 in all, so 999999 has dropped out of the
    // list. The best is therefore held apart from the list, and the last check shows that it is
    // saved that way too.
    for (std::size_t i = 0; i < GameServicesRecord::kScoresKept + 5; ++i) record.addScore("nestovo_001", 1, 0);
    EXPECT_EQ(record.scores().size(), GameServicesRecord::kScoresKept);
    ASSERT_TRUE(record.save(recordFile()));
    EXPECT_EQ(savedRecord().bestScore("nestovo_001"), 999999);
}

// These are compared with the whole captured text, so the newline belongs to them and a second
// line would fail the test. The first stands for contents of which nothing is kept, the second for
// a record of the right format with faulty parts, the third for a file that was not read at all.
constexpr const char* kMalformed = "Game services record malformed; starting a new one\n";
constexpr const char* kPartly = "Game services record partly malformed; keeping what could be read\n";
constexpr const char* kUnreadable = "Game services record unreadable; starting a new one\n";

// Damaged or foreign records: what can be read is kept, with one line, and nothing aborts.
struct DamagedRecord {
    const char* what;
    std::string bytes;
    // The complete console output expected, empty when the record is accepted in silence.
    const char* line;
    std::vector<std::string> achievementsKept;
    std::vector<long long> scoresKept;
};

TEST_F(GameServicesRecordTest, DamagedRecordsKeepWhatCanBeReadWithOneLine) {
    // Left open after the comma: each case adds its members and the closing brace.
    const std::string head = R"({"format": "nestovo-gameservices", "version": 1, )";
    // Placed after a faulty entry in several cases, to show that reading goes on past the fault.
    const std::string good = R"({"identifier": "0001", "percentComplete": 100})";
    // The number cases sit at the edges of the types. 4294967296 is 2^32 and would turn into 0 if
    // cut to 32 bits, 18446744073709551615 is 2^64 - 1 and would turn into -1 as a signed value,
    // so both entries are dropped. 9223372036854775807 is 2^63 - 1, the largest signed value, and
    // is kept without a word. Another version is reported as partly malformed, but its entries are
    // still read.
    const std::vector<DamagedRecord> cases = {
        {"empty", "", kMalformed, {}, {}},
        {"not json", "not json", kMalformed, {}, {}},
        {"a list", "[]", kMalformed, {}, {}},
        {"another format", R"({"format": "something-else", "version": 1})", kMalformed, {}, {}},
        {"format a number", R"({"format": 1})", kMalformed, {}, {}},
        {"format null", R"({"format": null, "achievements": []})", kMalformed, {}, {}},
        {"another version",
         R"({"format": "nestovo-gameservices", "version": 2, "achievements": [)" + good + "]}",
         kPartly,
         {"0001"},
         {}},
        {"no version", R"({"format": "nestovo-gameservices"})", kPartly, {}, {}},
        {"version a string", R"({"format": "nestovo-gameservices", "version": "1"})", kPartly, {}, {}},
        {"achievements an object", head + R"("achievements": {}})", kPartly, {}, {}},
        {"identifier a number",
         head + R"("achievements": [{"identifier": 4, "percentComplete": 100}, )" + good + "]}",
         kPartly,
         {"0001"},
         {}},
        {"identifier empty",
         head + R"("achievements": [{"identifier": "", "percentComplete": 100}]})",
         kPartly,
         {},
         {}},
        {"identifier with a control character",
         head + R"("achievements": [{"identifier": "a\u0001", "percentComplete": 100}, )" + good + "]}",
         kPartly,
         {"0001"},
         {}},
        {"identifier over-long",
         head + R"("achievements": [{"identifier": ")" + std::string(101, 'x') + R"(", "percentComplete": 100}, )" +
             good + "]}",
         kPartly,
         {"0001"},
         {}},
        {"percentage missing",
         head + R"("achievements": [{"identifier": "0002"}, )" + good + "]}",
         kPartly,
         {"0001"},
         {}},
        {"score a fraction",
         head + R"("scores": [{"leaderboard": "x", "score": 1.5}, {"leaderboard": "x", "score": 3}]})",
         kPartly,
         {},
         {3}},
        {"context a string",
         head + R"("scores": [{"leaderboard": "x", "score": 1, "context": "0"}]})",
         kPartly,
         {},
         {}},
        {"context past int",
         head + R"("scores": [{"leaderboard": "x", "score": 1, "context": 4294967296}]})",
         kPartly,
         {},
         {}},
        {"score past 64 bits signed",
         head + R"("scores": [{"leaderboard": "x", "score": 18446744073709551615}]})",
         kPartly,
         {},
         {}},
        {"best without leaderboard", head + R"("best": [{"score": 1}]})", kPartly, {}, {}},
        {"largest score",
         head + R"("scores": [{"leaderboard": "x", "score": 9223372036854775807}]})",
         "",
         {},
         {9223372036854775807LL}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.bytes);
        // A new capture for each case, opened just before the read, so that it holds this case's
        // line alone.
        ConsoleCapture console;
        const auto record = savedRecord();
        std::vector<std::string> achievements;
        for (const auto& a : record.achievements()) achievements.push_back(a.identifier);
        std::vector<long long> scores;
        for (const auto& s : record.scores()) scores.push_back(s.score);
        EXPECT_EQ(achievements, c.achievementsKept);
        EXPECT_EQ(scores, c.scoresKept);
        EXPECT_EQ(console.text(), c.line);
    }
}

TEST_F(GameServicesRecordTest, FilesThatCannotBeReadAreNeverOpenedOrHeldInMemory) {
    const auto file = recordFile();
    struct Case {
        const char* what;
        // Returns void because ASSERT_EQ may only be used in such a function. A failed assertion
        // leaves just the lambda, not the test.
        std::function<void()> make;
    };
    const std::vector<Case> cases = {
        // A FIFO would block a plain open for reading until a writer came: forever.
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"a folder", [&] { std::filesystem::create_directories(file / "x"); }},
        // A sparse file past the limit would take its whole size in memory (and more to parse).
        {"far too large",
         [&] {
             // Begins as a valid record, so its size is the only reason left to refuse it. One
             // byte past the limit is the smallest size that must be refused.
             write(R"({"format": "nestovo-gameservices", "version": 1})");
             std::filesystem::resize_file(file, GameServicesRecord::kMaxFileBytes + 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // remove_all because the case before may have left a folder with contents, and mkfifo
        // fails on a path that exists.
        std::filesystem::remove_all(file);
        c.make();
        ConsoleCapture console;
        const auto record = savedRecord();
        EXPECT_TRUE(record.achievements().empty());
        EXPECT_EQ(console.text(), kUnreadable);
    }
}

TEST_F(GameServicesRecordTest, TooManyValuesAreNotBuiltInMemory) {
    std::string bytes = R"({"format": "nestovo-gameservices", "version": 1, "x": [)";
    for (std::size_t i = 0; i < GameServicesRecord::kMaxValues; ++i) bytes += "0,";
    // The last zero has no comma, so the text is valid JSON and only the number of values can stop
    // it. The array alone holds kMaxValues + 1 of them.
    bytes += "0]}";
    write(bytes);
    ConsoleCapture console;
    EXPECT_TRUE(savedRecord().achievements().empty());
    // Nothing is kept, although a correct format and version stand before the long array.
    EXPECT_EQ(console.text(), kMalformed);
}

TEST_F(GameServicesRecordTest, LeaderboardsAndAchievementsPastTheirLimitsAreRefused) {
    GameServicesRecord record;
    for (std::size_t i = 0; i < GameServicesRecord::kLeaderboardsKept; ++i)
        ASSERT_TRUE(record.addScore("board-" + std::to_string(i), static_cast<long long>(i), 0));
    EXPECT_FALSE(record.addScore("one-too-many", 1, 0));
    EXPECT_TRUE(record.addScore("board-7", 100, 0)) << "a known leaderboard still takes scores";
    EXPECT_EQ(record.bestScore("board-7"), 100);
    EXPECT_EQ(record.bestScore("board-9999"), 9999);
    // A refused score leaves no trace: the leaderboard has no best at all, rather than a best of
    // 0.
    EXPECT_FALSE(record.bestScore("one-too-many"));
    for (std::size_t i = 0; i < GameServicesRecord::kAchievementsKept; ++i)
        ASSERT_TRUE(record.addAchievement("a-" + std::to_string(i), 100));
    EXPECT_FALSE(record.addAchievement("one-too-many", 100));
    EXPECT_TRUE(record.isEarned("a-9999"));
}

// A record whose other games' entries fill every place before the game's own: the game's entries
// are read first, its best stays known, its next score is taken, and a rewrite puts them first
// and keeps what this version does not know.
TEST_F(GameServicesRecordTest, TheGamesOwnEntriesComeFirstAndUnknownMembersStay) {
    nlohmann::json foreignScores = nlohmann::json::array(), foreignAchievements = nlohmann::json::array();
    for (std::size_t i = 0; i < GameServicesRecord::kLeaderboardsKept; ++i)
        foreignScores.push_back({{"leaderboard", "other-" + std::to_string(i)}, {"score", 1}, {"context", 0}});
    for (std::size_t i = 0; i < GameServicesRecord::kAchievementsKept; ++i)
        foreignAchievements.push_back({{"identifier", "other-" + std::to_string(i)}, {"percentComplete", 100}});
    auto best = foreignScores;
    // Appended after the foreign entries have used up every place, so reading in file order would
    // reach the limit before it.
    best.push_back({{"leaderboard", "nestovo_001"}, {"score", 40}, {"context", 0}});
    auto achievements = foreignAchievements;
    achievements.push_back({{"identifier", "0003"}, {"percentComplete", 100}});
    write(nlohmann::json{{"format", "nestovo-gameservices"},
                         {"version", 1},
                         {"achievements", achievements},
                         {"best", best},
                         {"scores", nlohmann::json::array()},
                         {"friends", {{"added", "later"}}}}
              .dump());
    // A read begun before the game named its own entries is not the one used: it would have
    // dropped the game's best for want of room.
    hub().gameServicesStore().readAhead();
    // Achievements come first, then leaderboards. 0005 is named although the file does not hold it
    // yet, since it is reported below and must find room in a full record.
    hub().gameServicesStore().setOwnIdentifiers({{"0003", "0005"}, {"nestovo_001"}});
    hub().localPlayer().setAuthenticateHandler([](SignInSheetPtr, const std::optional<ServiceError>&) {});
    frame();

    const auto& record = hub().gameServicesStore().record();
    EXPECT_EQ(record.bestScore("nestovo_001"), 40);
    EXPECT_TRUE(record.isEarned("0003"));
    struct Report {
        const char* what;
        std::function<void(GameServices&, ReportCompletion)> send;
    };
    const std::vector<Report> reports = {
        {"a score",
         [](GameServices& services, ReportCompletion done) { services.submitScore(50, 0, {"nestovo_001"}, done); }},
        {"a new achievement of the game's",
         [](GameServices& services, ReportCompletion done) {
             services.reportAchievements({{"0005", 100.0, true}}, done);
         }},
    };
    for (const auto& report : reports) {
        SCOPED_TRACE(report.what);
        // Starts out as an error, so an empty result shows both that the completion ran and that
        // it succeeded.
        std::optional<ServiceError> result{ServiceError{"unset"}};
        report.send(hub().gameServices(), [&](const auto& error) { result = error; });
        frame();
        EXPECT_FALSE(result) << result->localizedDescription;
    }
    // The rewrite goes through the document writer, so it has to be flushed before the file is
    // parsed.
    hub().writer().flush();
    std::ifstream in(recordFile(), std::ios::binary);
    const auto written = nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
    EXPECT_EQ(written.at("friends"), (nlohmann::json{{"added", "later"}}));
    EXPECT_EQ(written.at("best").at(0).at("leaderboard"), "nestovo_001");
    // The reported 50 beats the 40 from the file, and the entry has moved from the last place to
    // the first.
    EXPECT_EQ(written.at("best").at(0).at("score"), 50);
    EXPECT_EQ(written.at("achievements").at(0).at("identifier"), "0003");
    EXPECT_EQ(written.at("achievements").at(1).at("identifier"), "0005");
}

TEST_F(GameServicesRecordTest, ADamagedRecordIsKeptAsideBeforeTheNextReportReplacesIt) {
    struct Case {
        const char* what;
        std::string bytes;
        // The identifiers expected on disk after 0005 is reported: alone where nothing could be
        // read, behind 0001 where one entry survived.
        std::vector<std::string> afterReport;
    };
    const std::vector<Case> cases = {
        {"not json", "{broken", {"0005"}},
        {"one entry damaged",
         R"({"format": "nestovo-gameservices", "version": 1, "achievements": [{"identifier": "0001", "percentComplete": 100}, {"identifier": 7}]})",
         {"0001", "0005"}},
    };
    hub().localPlayer().setAuthenticateHandler([](SignInSheetPtr, const std::optional<ServiceError>&) {});
    frame();
    // Read when the report comes, or read ahead (as a program does at its start) and settled then.
    for (const auto& [c, readAhead] : {std::pair{cases[0], false}, std::pair{cases[0], true},
                                       std::pair{cases[1], false}, std::pair{cases[1], true}}) {
        SCOPED_TRACE(std::string(c.what) + (readAhead ? ", read ahead" : ""));
        // A copy from the round before would otherwise satisfy the checks below.
        std::filesystem::remove(dir() / "gameservices.unreadable.json");
        // The store still holds the record of the round before. Without this it would not look at
        // the bytes written next.
        hub().gameServicesStore().forget();
        write(c.bytes);
        if (readAhead) hub().gameServicesStore().readAhead();
        ConsoleCapture console;
        std::optional<ServiceError> result{ServiceError{"unset"}};
        hub().gameServices().reportAchievements({{"0005", 100.0, true}}, [&](const auto& error) { result = error; });
        frame();
        EXPECT_FALSE(result);
        // Searched for rather than compared whole, because the line about the damage itself may be
        // printed as well.
        EXPECT_NE(console.text().find("Kept the old game services record as gameservices.unreadable.json\n"),
                  std::string::npos)
            << console.text();
        std::ifstream aside(dir() / "gameservices.unreadable.json", std::ios::binary);
        // The copy must match byte for byte, damaged parts included, since the rewritten record
        // drops whatever could not be read.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), c.bytes);
        const auto record = savedRecord();
        std::vector<std::string> ids;
        for (const auto& a : record.achievements()) ids.push_back(a.identifier);
        EXPECT_EQ(ids, c.afterReport);
    }
}

// A large record takes a while to read at start; the game's own reports are answered meanwhile,
// reach the disk with whatever the record held, and never replace a damaged file unkept.
TEST_F(GameServicesRecordTest, TheGamesOwnReportsDoNotWaitForTheRecordToBeRead) {
    struct Case {
        const char* what;
        std::string bytes;
        bool damaged;
        // Ends the services instead of settling the read, so that what is still owed to the disk
        // has to be finished on the way out.
        bool endsBeforeTheNextFrame;
    };
    const std::vector<Case> cases = {
        {"another game's board",
         R"({"format": "nestovo-gameservices", "version": 1, "best": [{"leaderboard": "other", "score": 7, "context": 0}, {"leaderboard": "nestovo_001", "score": 40, "context": 0}]})",
         false, false},
        {"not json", "{broken", true, false},
        {"not json, and the program ends", "{broken", true, true},
    };
    hub().localPlayer().setAuthenticateHandler([](SignInSheetPtr, const std::optional<ServiceError>&) {});
    frame();
    // With the thread running, the reports can wait for the held read there while the frame goes
    // on.
    hub().writer().startThread();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameServicesStore& store = hub().gameServicesStore();
        std::filesystem::remove(dir() / "gameservices.unreadable.json");
        store.forget();
        write(c.bytes);
        // The reports below name exactly these identifiers, so they count as the game's own and
        // can be answered before the file's contents are known.
        store.setOwnIdentifiers({{"0005"}, {"nestovo_001"}});
        HeldRead held;
        // The store gets the held reader in place of its usual one, so the read stays open through
        // both reports and the frame.
        store.readAhead(held.reader());
        ConsoleCapture console;
        int answered = 0;
        const auto answer = [&](const std::optional<ServiceError>& error) {
            EXPECT_FALSE(error);
            ++answered;
        };
        hub().gameServices().submitScore(50, 0, {"nestovo_001"}, answer);
        hub().gameServices().reportAchievements({{"0005", 100.0, true}}, answer);
        frame();
        store.settleReadAhead();  // nothing to take yet
        // Both completions have run while the read is still held, which is the point of the test.
        EXPECT_EQ(answered, 2);

        // The writer applies the reports to what the read finds, before the frame takes it.
        held.release();
        // The flush waits for the writer, and the writer for the read, so the release has to come
        // first. Otherwise the read would end only by its timeout.
        hub().writer().flush();
        EXPECT_FALSE(held.timedOut()) << "the frame waited for the read";
        if (c.damaged) {
            // A damaged file is still untouched here. It may be replaced only after its copy has
            // been set aside, and that waits until the read is settled.
            EXPECT_EQ(onDisk(recordFile()), c.bytes);
        } else {
            // Merged, not overwritten: the other game's 7 survives, and the reported 50 takes the
            // place of the game's 40.
            EXPECT_EQ(savedRecord().bestScore("other"), 7);
            EXPECT_EQ(savedRecord().bestScore("nestovo_001"), 50);
            EXPECT_TRUE(savedRecord().isEarned("0005"));
        }
        // The writer has worked by now but printed nothing. The line about the kept copy is
        // expected only after the step below.
        EXPECT_EQ(console.text(), "");

        // This case comes last, so no later round depends on the handler and the thread set up
        // above the loop. The lines below ask hub() again instead of using store, as a reset may
        // replace what it refers to.
        if (c.endsBeforeTheNextFrame)
            resetServices();
        else
            store.settleReadAhead();
        // Settling, or ending, may have queued the rewrite of a damaged record, so it is flushed
        // before the disk is compared.
        hub().writer().flush();
        // The store's own record and the saved one must agree, whichever way the read was brought
        // to its end.
        EXPECT_EQ(hub().gameServicesStore().record().bestScore("nestovo_001"), 50);
        EXPECT_EQ(savedRecord().bestScore("nestovo_001"), 50);
        EXPECT_TRUE(savedRecord().isEarned("0005"));
        // For an undamaged record the expected text is empty, meaning that no copy was made.
        EXPECT_EQ(onDisk(dir() / "gameservices.unreadable.json"), c.damaged ? c.bytes : "");
        if (c.damaged) {
            EXPECT_NE(console.text().find("Kept the old game services record as gameservices.unreadable.json\n"),
                      std::string::npos)
                << console.text();
        }
    }
}

}  // namespace
}  // namespace nestovo::services
