/*
 * Exercises achievement and score reporting by comparing two things: the answers that completions
 * push into results, and the record file read back from disk. A report is only queued when made;
 * its answer and the write follow when frame() drains the main queue, so the usual order is sign
 * in, report, frame, check. Accepted reports also live in the hub's in-memory store, which is why
 * an answer can be "ok" while the disk refuses the write. The fixture's hub, queue and documents
 * directory are shared by the steps of one test and made afresh for the next.
 */
#include <algorithm>
#include <climits>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ServicesTestSupport.h"
#include "platform/core/Console.h"
#include "platform/services/GameServicesRecord.h"

namespace nestovo::services {
namespace {

using testing::ServicesTest;

class GameServicesTest : public ServicesTest {
protected:
    // Signing in takes effect when the queue is drained, so the frame() here is part of it;
    // reports made before it would be refused. A failed ASSERT_TRUE leaves only this helper, and
    // the test goes on signed out.
    void signIn() {
        hub().localPlayer().setSignInMode(SignInMode::Local);
        hub().localPlayer().setAuthenticateHandler([](SignInSheetPtr, const std::optional<ServiceError>&) {});
        frame();
        ASSERT_TRUE(hub().localPlayer().authenticated());
    }
    // Adds one entry per answer, so the size of results counts the calls and its order is the
    // order of answering. The closure captures the fixture and must not outlive it.
    ReportCompletion remember() {
        return [this](const std::optional<ServiceError>& error) {
            results.push_back(error ? error->localizedDescription : "ok");
        };
    }
    // The 100.0 is stored next to the identifier in the record, and isEarned() accepts it as
    // earned.
    static Achievement complete(std::string id) { return {std::move(id), 100.0, true}; }
    std::vector<std::string> results;
};

TEST_F(GameServicesTest, FlagLeaderboardAndPlayerBelongToOneProgram) {
    EXPECT_FALSE(hub().gameServices().enabled());
    EXPECT_EQ(hub().gameServices().leaderboardID(), "");
    signIn();
    hub().gameServices().setEnabled(true);
    hub().gameServices().setLeaderboardID("nestovo_001");
    hub().accessPoint().active = true;
    EXPECT_TRUE(hub().gameServices().enabled());
    EXPECT_EQ(hub().gameServices().leaderboardID(), "nestovo_001");

    // A second program on the same folder starts from nothing, and its answers are its own.
    MainQueue otherQueue;
    // Declared before the hub that borrows it, as is the queue: locals are destroyed in reverse
    // order, so the hub goes first.
    DocumentWriter otherWriter;
    ServicesHub other(otherQueue, otherWriter, dir());
    EXPECT_FALSE(other.gameServices().enabled());
    EXPECT_EQ(other.gameServices().leaderboardID(), "");
    EXPECT_FALSE(other.localPlayer().authenticated());
    EXPECT_FALSE(other.accessPoint().active);
    // The fixture's hub is signed in at this point and this one is not, so the refusal shows that
    // sign-in is not shared through the common directory.
    other.gameServices().submitScore(3, 0, {"nestovo_001"}, remember());
    frame();
    EXPECT_TRUE(results.empty()) << "answered through the other program's queue only";
    otherQueue.drain();
    EXPECT_EQ(results, std::vector<std::string>{errors::kNotSignedIn});
}

TEST_F(GameServicesTest, AnAchievementIsAnsweredAFrameLaterAndRecorded) {
    signIn();
    hub().gameServices().reportAchievements({complete("0004")}, remember());
    // Until the frame there is no answer and no file either; reading the missing file gives an
    // empty record, not a failure.
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(savedRecord().achievements().empty());
    frame();
    EXPECT_EQ(results, std::vector<std::string>{"ok"});
    const auto record = savedRecord();
    ASSERT_EQ(record.achievements().size(), 1u);
    EXPECT_EQ(record.achievements()[0], (RecordedAchievement{"0004", 100.0}));
    EXPECT_TRUE(record.isEarned("0004"));
}

TEST_F(GameServicesTest, TheSameAchievementTwiceIsKeptOnce) {
    signIn();
    hub().gameServices().reportAchievements({complete("0004")}, remember());
    hub().gameServices().reportAchievements({complete("0004")}, remember());
    frame();
    // The repeat is not an error: both calls are answered "ok", and only the stored list is free
    // of duplicates.
    EXPECT_EQ(results, (std::vector<std::string>{"ok", "ok"}));
    EXPECT_EQ(savedRecord().achievements().size(), 1u);
}

TEST_F(GameServicesTest, AScoreIsRecordedWithItsLeaderboard) {
    signIn();
    hub().gameServices().submitScore(7, 0, {"nestovo_001"}, remember());
    hub().gameServices().submitScore(3, 0, {"nestovo_001"}, remember());
    frame();
    EXPECT_EQ(results, (std::vector<std::string>{"ok", "ok"}));
    const auto record = savedRecord();
    // Scores, unlike achievements, are appended in the order sent, and a lower score does not
    // replace a higher one.
    EXPECT_EQ(record.scores(), (std::vector<RecordedScore>{{"nestovo_001", 7, 0}, {"nestovo_001", 3, 0}}));
    // The best is the highest, not the latest: of 7 and then 3 it is 7. A leaderboard without
    // scores gives nullopt, which cannot be mistaken for a score of 0.
    EXPECT_EQ(record.bestScore("nestovo_001"), 7);
    EXPECT_EQ(record.bestScore("other"), std::nullopt);
}

// One refused call. An empty achievement means that the row submits a score to leaderboards; "-"
// means an achievement whose identifier is empty, since the empty string is already taken.
struct RefusedReport {
    const char* what;
    bool signedIn;
    std::vector<std::string> leaderboards;
    std::string achievement;
    const char* error;
};

TEST_F(GameServicesTest, RefusedReportsSendNothingAndSayWhy) {
    const RefusedReport cases[] = {
        {"score while signed out", false, {"nestovo_001"}, "", errors::kNotSignedIn},
        {"achievement while signed out", false, {}, "0004", errors::kNotSignedIn},
        {"score without leaderboard", true, {}, "", errors::kNoLeaderboard},
        {"score to an empty leaderboard id", true, {""}, "", errors::kNoLeaderboard},
        {"achievement without identifier", true, {}, "-", errors::kNoAchievement},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // New services drop the previous row's sign-in, so a signed-out row is really signed out
        // wherever it stands in the table.
        resetServices();
        results.clear();
        if (c.signedIn) signIn();
        if (!c.achievement.empty())
            hub().gameServices().reportAchievements({complete(c.achievement == "-" ? "" : c.achievement)}, remember());
        else
            hub().gameServices().submitScore(5, 0, c.leaderboards, remember());
        frame();
        EXPECT_EQ(results, std::vector<std::string>{c.error});
        // The directory is not emptied between rows, so a file written by an earlier row would
        // show up here too.
        EXPECT_FALSE(std::filesystem::exists(recordFile()));
    }
}

// Acceptance and storage are separate: a report is answered "ok" once it is accepted, and a failed
// write leaves it in memory for the next attempt.
TEST_F(GameServicesTest, AnUnwritableRecordKeepsAcceptedReportsUntilItCanBeWritten) {
    signIn();
    // A data directory below a plain file can never be made: every write fails.
    std::ofstream(dir() / "file") << "x";
    hub().documents().setDirectory(dir() / "file" / "data");
    ConsoleCapture console;
    hub().gameServices().reportAchievements({complete("0001")}, remember());
    hub().gameServices().submitScore(7, 0, {"nestovo_001"}, remember());
    frame();
    // A second round under the same failure: it must be answered like the first and must not add
    // another console line.
    hub().gameServices().reportAchievements({complete("0002")}, remember());
    frame();
    EXPECT_EQ(results, (std::vector<std::string>{"ok", "ok", "ok"}));
    // One line for the whole spell of failures.
    EXPECT_EQ(console.text().rfind("Could not write the game services record (", 0), 0u) << console.text();
    EXPECT_EQ(std::count(console.text().begin(), console.text().end(), '\n'), 1);
    EXPECT_TRUE(hub().gameServicesStore().writesPending());
    EXPECT_TRUE(hub().gameServicesStore().record().isEarned("0002"));

    // With the plain file gone the directory can be created. The next report triggers a write, and
    // that write must carry "0001", "0002" and the score 7 as well as "0003".
    std::filesystem::remove(dir() / "file");
    hub().gameServices().reportAchievements({complete("0003")}, remember());
    frame();
    EXPECT_FALSE(hub().gameServicesStore().writesPending());
    const auto record = savedRecord();
    for (const char* id : {"0001", "0002", "0003"}) EXPECT_TRUE(record.isEarned(id)) << id;
    EXPECT_EQ(record.bestScore("nestovo_001"), 7);
    EXPECT_NE(console.text().find("Game services record written again\n"), std::string::npos);
}

TEST_F(GameServicesTest, TheRecordIsReadOnceAndKeptInMemory) {
    signIn();
    hub().gameServices().reportAchievements({complete("0004")}, remember());
    frame();
    // Deleting the file tells memory from disk: if the store read the file again, "0004" would be
    // lost here and missing from the next write.
    std::filesystem::remove(recordFile());
    EXPECT_TRUE(hub().gameServicesStore().record().isEarned("0004"));
    hub().gameServices().submitScore(3, 0, {"nestovo_001"}, remember());
    frame();
    const auto record = savedRecord();
    EXPECT_TRUE(record.isEarned("0004")) << "the next write carries everything accepted";
    EXPECT_EQ(record.bestScore("nestovo_001"), 3);
}

TEST_F(GameServicesTest, ScoresAcrossTheWholeIntegerRangeAreStoredExactly) {
    signIn();
    // The two extremes catch a detour through floating point: a double would turn LLONG_MAX,
    // 9223372036854775807, into 9223372036854775808. Zero checks that a score of nothing is still
    // stored.
    for (long long score : {LLONG_MAX, LLONG_MIN, 0LL})
        hub().gameServices().submitScore(score, 0, {"wide"}, remember());
    frame();
    const auto record = savedRecord();
    std::vector<long long> scores;
    for (const auto& s : record.scores()) scores.push_back(s.score);
    EXPECT_EQ(scores, (std::vector<long long>{LLONG_MAX, LLONG_MIN, 0LL}));
}

TEST_F(GameServicesTest, AMissingCompletionIsFine) {
    signIn();
    // With a null completion there is no answer to look at, so the record on disk has to show that
    // the report went through.
    hub().gameServices().reportAchievements({complete("0002")}, nullptr);
    hub().gameServices().submitScore(2, 0, {"nestovo_001"}, nullptr);
    frame();
    const auto record = savedRecord();
    EXPECT_TRUE(record.isEarned("0002"));
    EXPECT_EQ(record.bestScore("nestovo_001"), 2);
}

TEST_F(GameServicesTest, AccessPointStartsInactiveInTheTopLeadingCorner) {
    const auto& ap = hub().accessPoint();
    EXPECT_FALSE(ap.active);
    EXPECT_FALSE(ap.showHighlights);
    EXPECT_EQ(ap.location, AccessPointLocation::TopLeading);
}

}  // namespace
}  // namespace nestovo::services
