// Saves the game over and over (days 1, 2, 3 …) into the documents directory given as the first
// argument, until it is killed. Prints "ready" once the first save is on disk. Saves go through
// the program's writer on its own thread, as in the game: requests coalesce while it writes.
#include <cstdio>

#include "platform/core/Console.h"
#include "platform/services/DocumentWriter.h"
#include "platform/services/Documents.h"
#include "state/Game.h"
#include "tests/crashsafety/SaveDocument.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const nestovo::services::Documents documents(argv[1]);
    const nestovo::Console::Sink quiet = [](std::string_view) {};
    const nestovo::Console::Route silenced(quiet);
    nestovo::services::DocumentWriter writer;
    writer.startThread();
    nestovo::services::SaveStatus status;
    nestovo::services::DamagedFiles damaged;
    nestovo::state::Game game(nestovo::state::SaveStore{&documents, &writer, &status, &damaged});
    for (int day = 1;; ++day) {
        game.stack.days = day;
        game.stack.currentScene = "LevelFive";
        game.stack.perchCount = day % 7;
        game.stack.journalTextures.assign(nestovo::crashsafety::journalLengthForDay(day),
                                          nestovo::crashsafety::journalEntryForDay(day));
        game.save();
        if (day == 1) {
            writer.flush();
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}
