#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/shared/ExecArguments.h"

namespace {

namespace fs = std::filesystem;

const fs::path kProgram = fs::path(NESTOVO_BINARY_DIR) / "nestovo";

struct Finished {
    int status = -1;
    std::string output;
};

// The program with `arguments`, in an environment without any display (and no driver asked for);
// what it writes to standard output.
Finished runWithoutDisplay(const std::vector<std::string>& arguments, bool withDisplayVariables) {
    int out[2];
    if (pipe(out) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);  // the game's lines; what system libraries grumble goes to stderr
        close(out[0]), close(out[1]);
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("WAYLAND_DISPLAY");
        if (withDisplayVariables)
            setenv("DISPLAY", ":987654", 1);  // a display that is not there
        else
            unsetenv("DISPLAY");
        std::vector<std::string> all{kProgram.string()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        nestovo::testkit::execArguments(std::move(all));
    }
    close(out[1]);
    Finished run;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    waitpid(pid, &run.status, 0);
    return run;
}

// Without a display the window game says so and stops at once, before it takes the data folder:
// it used to draw off screen, unseen, holding the folder for as long as it ran.
TEST(NoDisplayProgram, SaysHowToRunAndLeavesTheDataFolderAlone) {
    const fs::path data = fs::temp_directory_path() / ("nestovo-no-display-" + std::to_string(getpid()));
    fs::create_directories(data);
    for (const bool displayNamed : {false, true}) {
        const Finished run = runWithoutDisplay({"--data-dir", data.string()}, displayNamed);
        ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
        EXPECT_EQ(WEXITSTATUS(run.status), 2) << run.output;
        EXPECT_EQ(run.output, "no display found: run it in a desktop session, or use --headless\n");
        EXPECT_TRUE(fs::is_empty(data)) << "nothing, not even the lock, is made in the data folder";
    }
    fs::remove_all(data);
}

}  // namespace
