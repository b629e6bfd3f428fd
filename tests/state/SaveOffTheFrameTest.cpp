/*
 * Checks saving while the disk work happens on the writer's thread, using a gate that each write
 * must pass. The fixture counts writes as they reach the gate, so a test can wait until one is
 * held, save again, and look at the state in between. Opening the gate and then flushing makes the
 * results on disk certain before they are read.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include <nlohmann/json.hpp>

#include "TempDocuments.h"
#include "platform/core/Console.h"
#include "platform/services/DocumentWriter.h"
#include "platform/services/Documents.h"
#include "state/Game.h"

namespace nestovo::state {
namespace {

using services::DocumentWriter;
using testing_support::TempDocuments;

// The program's writer on its own thread, held inside each write until the test lets it go.
class SaveOffTheFrame : public TempDocuments {
protected:
    void SetUp() override {
        TempDocuments::SetUp();
        // Installed before the thread starts, so even the first write meets the gate. The callback
        // shares its counter and flag with the test's thread, hence the lock.
        writer().setBeforeEachWrite([this](const std::filesystem::path&, const std::string&) {
            std::unique_lock lock(mutex_);
            ++writesStarted_;
            changed_.notify_all();
            // Waiting releases the mutex, which lets the test read the counter and open the gate.
            // Once open it stays open, so later writes pass straight through.
            changed_.wait(lock, [this] { return open_; });
        });
        writer().startThread();
    }
    void TearDown() override {
        // The gate must open first, or stopping the thread could wait on a write that never
        // finishes. The callback captures this fixture, so it is removed only after the thread has
        // stopped.
        openTheDisk();
        writer().stopThread();
        writer().setBeforeEachWrite({});
        writer().forgetAll();
        TempDocuments::TearDown();
    }
    void openTheDisk() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void waitForWrites(int count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return writesStarted_ >= count; });
    }
    static int savedDays(const std::string& text) { return nlohmann::json::parse(text).at("days").get<int>(); }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int writesStarted_ = 0;
};

TEST_F(SaveOffTheFrame, TheLineIsWrittenWhereTheGameSavesAndTheNextSceneSeesTheNewestState) {
    Game level = newGame();
    level.stack.days = 11;
    level.stack.currentScene = "LevelOne";
    ConsoleCapture console;
    level.save();  // taken by the writer, which is held
    // Ensures that day 11 is already being written when day 12 is saved, so the two saves really
    // overlap.
    waitForWrites(1);
    level.stack.days = 12;
    level.stack.currentScene = "LevelTwo";  // a level change hands over through the save
    level.stack.perchCount = 0;
    level.save();
    EXPECT_EQ(console.text(), "Saving game state: 11\nSaving game state: 12\n");
    EXPECT_FALSE(std::filesystem::exists(saveFile())) << "the disk has not been written yet";

    Game next = newGame();
    next.stack.currentScene = "LevelTwo";
    // Nothing is on disk yet, so the state has to come from the save still waiting in the writer.
    EXPECT_TRUE(next.load());
    EXPECT_EQ(next.stack.days, 12);
    EXPECT_EQ(next.stack.currentScene, "LevelTwo");

    openTheDisk();
    // Flushing with the gate still closed would wait forever.
    writer().flush();
    EXPECT_EQ(savedDays(readSave()), 12) << "the older state never lands after the newer one";
}

TEST_F(SaveOffTheFrame, AFailedSaveIsSaidOnceAndTheNextSaveTriesAgain) {
    openTheDisk();
    // A data directory below a plain file cannot be made: every save fails.
    std::ofstream(dir() / "file") << "x";
    documents().setDirectory(dir() / "file" / "data");
    ConsoleCapture console;
    Game game = newGame();
    for (int day = 1; day <= 3; ++day) {
        game.stack.days = day;
        game.save();
        // Finishes each attempt before the next save, which fixes the order of the console lines.
        writer().flush();
    }
    EXPECT_TRUE(saveStatus().progressNotSaved());
    const std::string text = console.text();
    // The reason in parentheses depends on the system, so only the text on either side of it is
    // compared.
    EXPECT_EQ(text.rfind("Saving game state: 1\nCould not save the game (", 0), 0u) << text;
    EXPECT_NE(text.find("); progress is not being saved\nSaving game state: 2\nSaving game state: 3\n"),
              std::string::npos)
        << text;
    // Meanwhile the game goes on from what it saved last.
    Game next = newGame();
    EXPECT_TRUE(next.load());
    EXPECT_EQ(next.stack.days, 3);

    // With the plain file gone, the directory can be created and the next save succeeds.
    std::filesystem::remove(dir() / "file");
    console.clear();
    game.stack.days = 4;
    game.save();
    writer().flush();
    EXPECT_EQ(console.text(), "Saving game state: 4\nSaving the game works again\n");
    EXPECT_FALSE(saveStatus().progressNotSaved());
    // saveFile() still names the original folder, so the redirected path is spelled out.
    EXPECT_EQ(savedDays(readFile(dir() / "file" / "data" / "nestovo20.json")), 4);
}

}  // namespace
}  // namespace nestovo::state
