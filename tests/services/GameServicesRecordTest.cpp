#include <fstream>

#include <nlohmann/json.hpp>

#include "ServicesTestSupport.h"
#include "platform/core/Console.h"
#include "platform/services/GameServicesRecord.h"

namespace nestovo::services {
namespace {

using testing::ServicesTest;

class GameServicesRecordTest : public ServicesTest {
protected:
    void write(const std::string& bytes) {
        std::ofstream(GameServicesRecord::defaultPath(), std::ios::binary) << bytes;
    }
};

TEST_F(GameServicesRecordTest, AbsentFileIsAnEmptyRecordWithoutAWord) {
    ConsoleCapture console;
    const auto record = GameServicesRecord::loadDefault();
    EXPECT_TRUE(record.achievements().empty());
    EXPECT_TRUE(record.scores().empty());
    EXPECT_EQ(console.text(), "");
}

TEST_F(GameServicesRecordTest, SavedRecordReadsBackTheSame) {
    GameServicesRecord record;
    record.addAchievement("0003", 50.0);
    record.addAchievement("0003", 100.0);
    record.addAchievement("0003", 20.0);
    record.addAchievement("0009", 100.0);
    record.addScore("nestovo_001", 4, 0);
    record.addScore("nestovo_001", 2, 0);
    ASSERT_TRUE(record.save(GameServicesRecord::defaultPath()));

    const auto back = GameServicesRecord::loadDefault();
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
    record.addAchievement("c", std::nan(""));
    EXPECT_EQ(record.achievements()[0].percentComplete, 100.0);
    EXPECT_EQ(record.achievements()[1].percentComplete, 0.0);
    EXPECT_EQ(record.achievements()[2].percentComplete, 0.0);
    EXPECT_TRUE(record.isEarned("a"));
    EXPECT_FALSE(record.isEarned("b"));
}

TEST_F(GameServicesRecordTest, OnlyTheLatestScoresAreKeptButTheBestStays) {
    GameServicesRecord record;
    record.addScore("nestovo_001", 999999, 0);
    for (std::size_t i = 0; i < GameServicesRecord::kScoresKept + 5; ++i) record.addScore("nestovo_001", 1, 0);
    EXPECT_EQ(record.scores().size(), GameServicesRecord::kScoresKept);
    ASSERT_TRUE(record.save(GameServicesRecord::defaultPath()));
    EXPECT_EQ(GameServicesRecord::loadDefault().bestScore("nestovo_001"), 999999);
}

TEST_F(GameServicesRecordTest, MalformedFilesStartANewRecordWithOneLine) {
    const char* documents[] = {
        "",
        "not json",
        "[]",
        R"({"format": "something-else", "version": 1})",
        R"({"format": "nestovo-gameservices", "version": 2})",
        R"({"format": "nestovo-gameservices"})",
        R"({"format": "nestovo-gameservices", "version": 1, "achievements": {}})",
        R"({"format": "nestovo-gameservices", "version": 1, "achievements": [{"identifier": 4, "percentComplete": 100}]})",
        R"({"format": "nestovo-gameservices", "version": 1, "achievements": [{"identifier": "", "percentComplete": 100}]})",
        R"({"format": "nestovo-gameservices", "version": 1, "achievements": [{"identifier": "a\u0001", "percentComplete": 100}]})",
        R"({"format": "nestovo-gameservices", "version": 1, "achievements": [{"identifier": "0001"}]})",
        R"({"format": "nestovo-gameservices", "version": 1, "scores": [{"leaderboard": "x", "score": 1.5}]})",
        R"({"format": "nestovo-gameservices", "version": 1, "scores": [{"leaderboard": "x", "score": 1, "context": "0"}]})",
        R"({"format": "nestovo-gameservices", "version": 1, "best": [{"score": 1}]})",
    };
    for (const char* document : documents) {
        SCOPED_TRACE(document);
        write(document);
        ConsoleCapture console;
        const auto record = GameServicesRecord::loadDefault();
        EXPECT_TRUE(record.achievements().empty());
        EXPECT_TRUE(record.scores().empty());
        EXPECT_EQ(console.text(), "Game services record malformed; starting a new one\n");
    }
}

TEST_F(GameServicesRecordTest, AMalformedRecordIsReplacedByTheNextReport) {
    write("{broken");
    LocalPlayer::local().setAuthenticateHandler([](SignInSheetPtr, const std::optional<ServiceError>&) {});
    frame();
    ConsoleCapture console;
    std::optional<ServiceError> result{ServiceError{"unset"}};
    GameServices::reportAchievements({{"0005", 100.0, true}}, [&](const auto& error) { result = error; });
    frame();
    EXPECT_FALSE(result);
    EXPECT_TRUE(GameServicesRecord::loadDefault().isEarned("0005"));
}

}  // namespace
}  // namespace nestovo::services
