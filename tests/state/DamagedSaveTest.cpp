#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "TempDocuments.h"
#include "platform/core/Console.h"
#include "state/Game.h"
#include "state/SaveFile.h"

namespace nestovo::state {
namespace {

using testing_support::TempDocuments;

class DamagedSave : public TempDocuments {
protected:
    // What a fresh game of day 4 writes over whatever was there.
    void playAndSave() {
        // The load comes before the save because it is the failed load that marks the file as
        // damaged. Its result is ignored, since the same steps also serve good and missing saves.
        Game game = newGame();
        game.load();
        game.stack.days = 4;
        game.stack.journalTextures = {"jay"};
        game.save();
    }
    std::filesystem::path aside(const char* name = "nestovo20.unreadable.json") const { return dir() / name; }
};

// A save that fails to load is kept, beside the new one, under a name that says so.
struct KeptCase {
    const char* what;
    // Puts the damaged item at the given path, which may end up as a file, a folder or a FIFO.
    std::function<void(const std::filesystem::path&)> make;
};

TEST_F(DamagedSave, ASaveThatFailedToLoadIsMovedAsideBeforeTheFirstSave) {
    const std::vector<KeptCase> cases = {
        {"not JSON", [](const auto& f) { std::ofstream(f) << "{"; }},
        {"wrong types", [](const auto& f) { std::ofstream(f) << R"({"days":"3","journalTextures":[]})"; }},
        {"perch count -1",
         [](const auto& f) { std::ofstream(f) << R"({"days":3,"journalTextures":[],"perchCount":-1})"; }},
        // The game counts days up from a reset's 0: fewer is damage, not a new game.
        {"days below 0 with a journal",
         [](const auto& f) { std::ofstream(f) << R"({"days":-1,"journalTextures":["jay","dove"]})"; }},
        {"days far below 0", [](const auto& f) { std::ofstream(f) << R"({"days":-2147483648,"journalTextures":[]})"; }},
        {"over the size cap",
         [](const auto& f) {
             std::ofstream(f) << R"({"days":3,"journalTextures":[]})";
             std::filesystem::resize_file(f, kMaxSaveFileBytes + 1);
         }},
        {"a folder", [](const auto& f) { std::filesystem::create_directories(f / "inside"); }},
        {"a FIFO", [](const auto& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(saveFile());
        std::filesystem::remove_all(aside());
        c.make(saveFile());
        const auto before = std::filesystem::status(saveFile()).type();
        const auto size = before == std::filesystem::file_type::regular ? std::filesystem::file_size(saveFile()) : 0;
        ConsoleCapture console;
        playAndSave();
        EXPECT_NE(console.text().find("The save file could not be read; kept it as nestovo20.unreadable.json\n"),
                  std::string::npos)
            << console.text();
        EXPECT_EQ(std::filesystem::status(aside()).type(), before);
        if (before == std::filesystem::file_type::regular) {
            EXPECT_EQ(std::filesystem::file_size(aside()), size);
        }
        EXPECT_EQ(nlohmann::json::parse(readSave()).at("days"), 4);
        // Kept once: the next save simply replaces the new file.
        console.clear();
        playAndSave();
        EXPECT_EQ(console.text(), "Data found in file.\nSaving game state: 4\n");
    }
}

TEST_F(DamagedSave, AnEarlierKeptFileIsNeverReplaced) {
    std::ofstream(aside()) << "first";
    writeSave("second");
    ConsoleCapture console;
    playAndSave();
    // The plain name is taken, so the damaged file gets the numbered one and both kept files
    // survive with their own contents.
    EXPECT_NE(console.text().find("kept it as nestovo20.unreadable-2.json\n"), std::string::npos) << console.text();
    EXPECT_EQ(readFile(aside()), "first");
    EXPECT_EQ(readFile(aside("nestovo20.unreadable-2.json")), "second");
}

// Day 0 with a journal is what a reset leaves, so it has to count as a good save. The last part
// runs with no file at all, where there is nothing to keep.
TEST_F(DamagedSave, GoodSavesResetsAndNewGamesAreNotMoved) {
    const char* documents[] = {
        R"({"days":3,"journalTextures":[]})",
        R"({"days":0,"journalTextures":["dove"],"currentScene":"LevelOne","perchCount":0})",
    };
    for (const char* document : documents) {
        SCOPED_TRACE(document);
        writeSave(document);
        playAndSave();
        EXPECT_FALSE(std::filesystem::exists(aside()));
    }
    std::filesystem::remove(saveFile());
    playAndSave();
    EXPECT_FALSE(std::filesystem::exists(aside()));
}

TEST_F(DamagedSave, AFileReplacedSinceItFailedIsNotMoved) {
    writeSave("{");
    // A temporary Game does the failed load, so the memory of it has to live outside the Game that
    // saves later.
    newGame().load();
    std::filesystem::remove(saveFile());
    writeSave(R"({"days":9,"journalTextures":[]})");  // put there by hand after the failed load
    ConsoleCapture console;
    Game game = newGame();
    game.stack.days = 10;
    game.save();
    // The file now at that path is not the one that failed, so the save replaces it without a
    // message about keeping anything.
    EXPECT_EQ(console.text(), "Saving game state: 10\n");
    EXPECT_FALSE(std::filesystem::exists(aside()));
}

TEST_F(DamagedSave, ANewSaveFileIsReadableAndWritableByItsOwner) {
    // An unreadable mode must not pass from the old file to the new one.
    Game first = newGame();
    first.stack.days = 2;
    first.save();
    // Mode 0200 lets the owner write but not read. Copying the old mode unchanged, as a plain
    // replacement does, would leave the new save unloadable.
    ASSERT_EQ(::chmod(saveFile().c_str(), 0200), 0);
    Game second = newGame();
    second.stack.days = 3;
    second.save();
    struct stat info {};
    ASSERT_EQ(::stat(saveFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0600, 0600u);
    std::filesystem::remove(saveFile());
    second.save();
    ASSERT_EQ(::stat(saveFile().c_str(), &info), 0);
    // With no old file to take a mode from, the new one is exactly 0600: nothing for group or
    // others.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(DamagedSave, JournalPastTheCapIsNoSaveAndTheGameNeverWritesOne) {
    std::string journal = "[";
    // The <= makes one entry more than the cap. Each adds a trailing comma, and the last comma is
    // then overwritten by the closing bracket: a cap of 2 would give three entries.
    for (std::size_t i = 0; i <= kMaxJournalEntries; ++i) journal += "\"a\",";
    journal.back() = ']';
    writeSave(R"({"days":3,"journalTextures":)" + journal + "}");
    EXPECT_FALSE(newGame().load());

    Game game = newGame();
    game.stack.days = 5;
    // Two entries over the cap, with a different one at the end: reading back "jay" last shows
    // that the oldest were dropped and not the newest.
    game.stack.journalTextures.assign(kMaxJournalEntries + 2, "dove");
    game.stack.journalTextures.back() = "jay";
    game.save();  // moves the refused file aside, then writes the newest entries
    Game back = newGame();
    ASSERT_TRUE(back.load());
    EXPECT_EQ(back.stack.journalTextures.size(), kMaxJournalEntries);
    EXPECT_EQ(back.stack.journalTextures.back(), "jay");
}

TEST_F(DamagedSave, MillionsOfTinyValuesAreRefusedBeforeTheyAreBuilt) {
    // Within the byte cap, but the document would take far more memory than the file.
    std::string bytes = R"({"days":3,"journalTextures":[],"x":[)";
    while (bytes.size() < kMaxSaveFileBytes - 10) bytes += "0,";
    // The loop leaves at most kMaxSaveFileBytes - 9 bytes, and these three make it at most the cap
    // minus 6, so the size check cannot be what refuses this well-formed document.
    bytes += "0]}";
    writeSave(bytes);
    ConsoleCapture console;
    EXPECT_FALSE(newGame().load());
    EXPECT_EQ(console.text(), "");
    // Refusal still counts as damage, so a later save would have the file on record.
    EXPECT_TRUE(damagedFiles().remembered(saveFile()));
}

}  // namespace
}  // namespace nestovo::state
