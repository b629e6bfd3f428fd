#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "ServicesTestSupport.h"
#include "platform/core/Console.h"
#include "platform/core/MainQueue.h"
#include "platform/services/DocumentWriter.h"
#include "platform/services/ServicesHub.h"

namespace nestovo::services {
namespace {

using testing::ServicesTest;

class ServicesHubTest : public ServicesTest {};

// The writer outlives the services that save through it (main lends it to each program): what
// became of their writes must reach them while they are still there, never after.
TEST_F(ServicesHubTest, TheOutcomeOfItsWritesIsToldBeforeItGoes) {
    std::ofstream(dir() / "file") << "x";  // a folder below a plain file can never be made
    MainQueue queue;
    DocumentWriter writer;
    writer.startThread();  // as in the game: the outcome waits for the main thread to ask
    ConsoleCapture console;
    {
        ServicesHub program(queue, writer, dir());
        SaveStatus& status = program.saveStatus();
        writer.write(dir() / "file" / "data" / "nestovo20.json", "{}",
                     [&status](const std::optional<std::string>& error) { status.noteOutcome(error); });
        EXPECT_EQ(console.text(), "") << "told on the main thread, later";
    }
    EXPECT_EQ(console.text().rfind("Could not save the game (", 0), 0u) << console.text();
    console.clear();
    writer.flush();  // nothing is left to tell the services that are gone
    EXPECT_EQ(console.text(), "");
}

}  // namespace
}  // namespace nestovo::services
