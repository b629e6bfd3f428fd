#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "AutomationTestSupport.h"
#include "app/Shell.h"
#include "app/automation/AutomationQueries.h"
#include "platform/scene/EngineContext.h"
#include "state/Game.h"
#include "state/SaveStore.h"

namespace nestovo::app {
namespace {

using Json = nlohmann::json;

// Whatever asks the shell's game for saves, the disk only ever gets the state a step of the
// shell (a frame, a touch event) ended on: a replay of the recording reaches that state, and the
// board can follow a player whose game was killed right after it.
class StepSavesTest : public testing::AutomationTest {
protected:
    void SetUp() override {
        AutomationTest::SetUp();
        std::filesystem::create_directories(dir() / "data");
        std::ofstream(dir() / "data" / state::kSaveFileName)
            << Json{{"days", 3}, {"journalTextures", {"blue-jay", "wren"}}, {"currentScene", "LevelOne"}}.dump();
        // The save file only: the game-services record goes through the same writer.
        writer().setObserver({[this](const std::filesystem::path& path, std::uint64_t) {
                                  if (path.filename() == state::kSaveFileName) ++requested_;
                              },
                              [this](const std::filesystem::path& path, std::uint64_t, const std::string& bytes) {
                                  if (path.filename() == state::kSaveFileName) landed_.push_back(Json::parse(bytes));
                              }});
    }
    void TearDown() override {
        writer().setObserver({});
        AutomationTest::TearDown();
    }
    static void tap(Shell& shell, const std::string& name) {
        const auto node = findVisibleNode(*shell.view().scene(), name);
        ASSERT_NE(node, nullptr) << name;
        shell.touch(scene::TouchPhase::Began, 1, scenePosition(*node));
        shell.touch(scene::TouchPhase::Ended, 1, scenePosition(*node));
    }

    int requested_ = 0;         // saves asked for
    std::vector<Json> landed_;  // what reached the disk, in order
};

TEST_F(StepSavesTest, OnlyTheStateAStepEndsOnReachesTheDisk) {
    struct Case {
        const char* name;
        std::function<void(Shell&)> step;  // one step that asks for two saves
        Json lastSaved;                    // what the second save holds
    };
    const std::vector<Case> cases = {
        // The title's reset: the first save keeps the journal, the second clears it.
        {"a touch event (the title's reset)",
         [](Shell& shell) {
             for (int frame = 0; frame < 12 * 60; ++frame) shell.advance(1.0 / 60.0);  // the button fades in
             tap(shell, "Reset");                                                      // asks first
             tap(shell, "Reset");
         },
         Json{{"days", 0}, {"journalTextures", Json::array()}}},
        // Something within a frame saves twice (an egg caught: its new perch, then its journal entry).
        {"a frame",
         [](Shell& shell) {
             shell.engine().mainQueue().post([&shell] {
                 state::Game game(state::SaveStore::of(shell.services()));
                 game.stack.days = 4;
                 game.stack.journalTextures = {"blue-jay", "wren", "robin"};
                 game.save();
                 game.stack.days = 5;
                 game.save();
             });
             shell.advance(1.0 / 60.0);
         },
         Json{{"days", 5}, {"journalTextures", {"blue-jay", "wren", "robin"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shell shell(fixtureOptions(), writer(), Shell::Io{[](std::string_view) {}, {}});
        ASSERT_TRUE(shell.start());
        requested_ = 0;
        landed_.clear();
        c.step(shell);
        EXPECT_EQ(requested_, 2) << "both saves are asked for";
        EXPECT_EQ(landed_.size(), 1u) << "the first save of the step never reaches the disk alone";
        if (landed_.empty()) continue;
        for (const auto& [key, value] : c.lastSaved.items()) EXPECT_EQ(landed_.front()[key], value) << key;
    }
}

}  // namespace
}  // namespace nestovo::app
