// Saves the game over and over (days 1, 2, 3 …) into the documents directory given as the first
// argument, until it is killed. Prints "ready" once the first save is on disk. Saves go through
// the program's writer on its own thread, as in the game: requests coalesce while it writes.
// With "steps" as the second argument it saves as the game's steps do, two in each (an odd day,
// then the even one the step ends on), and a termination signal writes the newest save first.
#include <cstdio>
#include <optional>
#include <string_view>

#include "platform/core/Console.h"
#include "platform/services/DocumentWriter.h"
#include "platform/services/Documents.h"
#include "platform/services/TerminationSignals.h"
#include "state/Game.h"
#include "tests/crashsafety/SaveDocument.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const bool inSteps = argc > 2 && std::string_view(argv[2]) == "steps";
    const nestovo::services::Documents documents(argv[1]);
    const nestovo::Console::Sink quiet = [](std::string_view) {};
    const nestovo::Console::Route silenced(quiet);
    nestovo::services::DocumentWriter writer;
    if (inSteps) nestovo::services::flushWritesOnTerminationSignals(writer);  // before any other thread
    writer.startThread();
    nestovo::services::SaveStatus status;
    nestovo::services::DamagedFiles damaged;
    nestovo::state::Game game(nestovo::state::SaveStore{&documents, &writer, &status, &damaged});
    std::optional<nestovo::services::DocumentWriter::Step> step;
    for (int day = 1;; ++day) {
        if (inSteps && day % 2 == 1) step.emplace(writer);
        game.stack.days = day;
        game.stack.currentScene = "LevelFive";
        game.stack.perchCount = day % 7;
        game.stack.journalTextures.assign(nestovo::crashsafety::journalLengthForDay(day),
                                          nestovo::crashsafety::journalEntryForDay(day));
        game.save();
        if (inSteps && day % 2 == 0) step.reset();
        if (day == (inSteps ? 2 : 1)) {
            writer.flush();
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}
