// Frame time while the disk is slow: plays with autoplay (fixed 1/60 s frames, as fast as they
// go) and reports the longest frame around each save, a catch's above all. Run it with the slow
// fsync shim preloaded to see what a slow disk would do to a frame:
//
//   LD_PRELOAD=build/tests/persistence/libnestovo_slow_fsync.so build/bench/bench_save_frames
//   ... --on-the-frame   writes on the frame instead, as the game did before its writer thread
//   ... --minutes M      virtual minutes of play (default 10)
//   ... --journal N      starts from a save in LevelTwelve whose journal holds N entries (the cap
//                        is 100000): every save and every level set-up then carries that journal
//   ... --boards N       starts from a game-services record holding N other leaderboards besides
//                        the game's own (10000 at most are kept): every score report carries them
//   ... --prepare DIR    only writes those starting files (the save, the record) into DIR, for
//                        a run of the game itself at the caps
//
// Prints one line: "saves N, longest frame around a save X ms (CPU C ms), saves that waited W,
// longest frame Y ms, median Z ms, frames over 17 ms: A around saves, B of C in all, set-ups S,
// longest frame around a set-up T ms (CPU U ms)". A level set-up is a frame that loaded the save. A save
// "waited" when its frame gave up the processor to wait (a voluntary context switch) and spent
// more than 4 ms of wall time beyond its CPU time: a wait a player could see. A short switch
// (a lock handed over, a page read) is not one; on a loaded machine wall times also include
// preemption, which the CPU time leaves out. A frame is the main thread's work:
// advancing the view and the overlay, autoplay, building the draw list (no drawing, no pacing).
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/Options.h"
#include "app/Shell.h"
#include "app/automation/Autoplay.h"
#include "birds/Catalogue.h"
#include "platform/core/Console.h"
#include "platform/scene/DrawList.h"
#include "platform/services/DocumentWriter.h"
#include "platform/services/GameServicesRecord.h"
#include "state/SaveFile.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;
// A save's frame and the frames on either side of it.
constexpr int kAround = 2;
constexpr double kBudgetMs = 17.0;
constexpr double kWaitMs = 4.0;

// The main thread's clocks: wall time, its own CPU time, and how often it gave up the processor
// to wait (for the disk, a lock…) rather than being preempted.
struct Sample {
    double wallMs;
    double cpuMs;
    long waits;
};

Sample sample() {
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return {std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count(),
            cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6, usage.ru_nvcsw};
}

}  // namespace

int main(int argc, char** argv) {
    double minutes = 10.0;
    bool onTheFrame = false;
    long journal = -1;
    long boards = 0;
    std::string prepare;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--on-the-frame") onTheFrame = true;
        if (arg == "--minutes" && i + 1 < argc) minutes = std::atof(argv[++i]);
        if (arg == "--journal" && i + 1 < argc) journal = std::atol(argv[++i]);
        if (arg == "--boards" && i + 1 < argc) boards = std::atol(argv[++i]);
        if (arg == "--prepare" && i + 1 < argc) prepare = argv[++i];
    }
    const auto data =
        !prepare.empty() ? std::filesystem::path(prepare)
                         : std::filesystem::temp_directory_path() / ("nestovo-bench-saves-" + std::to_string(getpid()));
    std::filesystem::create_directories(data);
    if (journal >= 0) {
        nestovo::state::SaveData start;
        start.days = 5;
        const auto species = nestovo::birds::speciesCatalogue();
        for (long i = 0; i < journal; ++i)
            start.journalTextures.emplace_back(species[static_cast<std::size_t>(i) % species.size()].type);
        start.currentScene = "LevelTwelve";
        start.perchCount = 1;
        start.achievementIDs = std::vector<std::string>{};
        std::ofstream(data / "nestovo20.json", std::ios::binary) << nestovo::state::serializeSaveFile(start);
    }

    if (boards > 0) {
        nestovo::services::GameServicesRecord record;
        for (long i = 0; i < boards; ++i) record.addScore("other.board." + std::to_string(i), i, 0);
        record.save(nestovo::services::GameServicesRecord::pathIn(data));
    }
    if (!prepare.empty()) return 0;

    nestovo::app::Options options;
    options.headless = true;
    options.seed = 1;
    options.dataDir = data.string();
    options.bundleDir = NESTOVO_BUILD_BUNDLE_DIR;
    int savesThisFrame = 0, setUpsThisFrame = 0;
    const nestovo::Console::Sink counted = [&](std::string_view line) {
        if (line.rfind("Saving game state: ", 0) == 0) ++savesThisFrame;
        if (line == "Data found in file.") ++setUpsThisFrame;
    };
    nestovo::services::DocumentWriter writer;
    if (!onTheFrame) writer.startThread();

    std::vector<double> frameMs, cpuMs;
    std::vector<bool> saved, waited, setUp;
    {
        nestovo::app::Shell shell(options, writer, nestovo::app::Shell::Io{.console = counted});
        if (!shell.start()) return 1;
        nestovo::app::Autoplay autoplay;
        autoplay.setEnabled(true);
        nestovo::scene::DrawList picture;
        const auto frames = static_cast<long>(minutes * 60.0 / kFrame);
        frameMs.reserve(static_cast<std::size_t>(frames));
        for (long frame = 0; frame < frames; ++frame) {
            savesThisFrame = 0;
            setUpsThisFrame = 0;
            const Sample before = sample();
            shell.advance(kFrame);
            autoplay.afterFrame(shell);
            shell.buildDrawList(picture);
            const Sample after = sample();
            frameMs.push_back(after.wallMs - before.wallMs);
            cpuMs.push_back(after.cpuMs - before.cpuMs);
            waited.push_back(after.waits > before.waits &&
                             (after.wallMs - before.wallMs) - (after.cpuMs - before.cpuMs) > kWaitMs);
            saved.push_back(savesThisFrame > 0);
            setUp.push_back(setUpsThisFrame > 0);
        }
    }
    writer.flush();
    writer.stopThread();
    std::filesystem::remove_all(data);

    // On a loaded machine any frame may be preempted; frames over budget away from the saves
    // say how much of the figure is the machine's and not the disk's.
    double aroundSaves = 0.0, cpuAroundSaves = 0.0;
    int saves = 0, savesThatWaited = 0;
    std::vector<bool> nearSave(frameMs.size(), false);
    for (std::size_t i = 0; i < frameMs.size(); ++i) {
        if (!saved[i]) continue;
        ++saves;
        if (waited[i]) ++savesThatWaited;
        const std::size_t from = i >= kAround ? i - kAround : 0;
        const std::size_t to = std::min(frameMs.size(), i + kAround + 1);
        for (std::size_t j = from; j < to; ++j) {
            aroundSaves = std::max(aroundSaves, frameMs[j]);
            cpuAroundSaves = std::max(cpuAroundSaves, cpuMs[j]);
            nearSave[j] = true;
        }
    }
    int overNear = 0, overAll = 0;
    for (std::size_t i = 0; i < frameMs.size(); ++i) {
        if (frameMs[i] <= kBudgetMs) continue;
        ++overAll;
        if (nearSave[i]) ++overNear;
    }
    // The frames that loaded the save (the title's and each level's set-up), and the ones beside them.
    double aroundSetUps = 0.0, cpuAroundSetUps = 0.0;
    int setUps = 0;
    for (std::size_t i = 0; i < frameMs.size(); ++i) {
        if (!setUp[i]) continue;
        ++setUps;
        const std::size_t from = i >= kAround ? i - kAround : 0;
        const std::size_t to = std::min(frameMs.size(), i + kAround + 1);
        for (std::size_t j = from; j < to; ++j) {
            aroundSetUps = std::max(aroundSetUps, frameMs[j]);
            cpuAroundSetUps = std::max(cpuAroundSetUps, cpuMs[j]);
        }
    }
    std::vector<double> sorted = frameMs;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
    const double longest = sorted.empty() ? 0.0 : sorted.back();
    std::printf(
        "saves %d, longest frame around a save %.2f ms (CPU %.2f ms), saves that waited %d, "
        "longest frame %.2f ms, median %.3f ms, frames over %.0f ms: %d around saves, %d of %zu in all, "
        "set-ups %d, longest frame around a set-up %.2f ms (CPU %.2f ms)\n",
        saves, aroundSaves, cpuAroundSaves, savesThatWaited, longest, median, kBudgetMs, overNear, overAll,
        frameMs.size(), setUps, aroundSetUps, cpuAroundSetUps);
    return 0;
}
