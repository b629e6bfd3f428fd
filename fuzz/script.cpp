// Fuzzes the headless automation's command lines: each input is a script run on a fresh shell over
// the small automation fixture bundle. Every line must give an answer or an error, never a crash.
//
// Two kinds of line are left out because they are slow or touch the disk, not because they parse
// differently: `snap` (writes a PNG wherever the line says) and `wait` longer than half a second
// (a legal wait may run for weeks of virtual time).
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "app/Options.h"
#include "app/Shell.h"
#include "app/automation/AutomationSession.h"
#include "app/automation/SoundCounter.h"
#include "fuzz/Quiet.h"
#include "platform/core/Console.h"
#include "platform/services/DocumentWriter.h"

namespace {

constexpr int kMaxLines = 32;
constexpr double kMaxWaitSeconds = 0.5;

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Whether the session may run this line inside the fuzzer's time and without writing files.
bool runnable(std::string_view line) {
    if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = trimmed(line);
    const std::string_view command = line.substr(0, line.find_first_of(" \t"));
    if (command == "snap") return false;
    if (command != "wait") return true;
    std::istringstream in{std::string(line.substr(command.size()))};
    for (std::string word; in >> word;) {
        double seconds = 0.0;
        const auto [end, failure] = std::from_chars(word.data(), word.data() + word.size(), seconds);
        if (failure == std::errc() && !(seconds <= kMaxWaitSeconds)) return false;
    }
    return true;
}

struct Fixture {
    std::filesystem::path dataDir;
    std::FILE* sink = nullptr;
    Fixture() {
        silenceConsoleOnce();
        dataDir = std::filesystem::temp_directory_path() / ("nestovo-fuzz-script-" + std::to_string(::getpid()));
        sink = std::fopen("/dev/null", "w");
        if (!sink) std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture fixture;
    // A fresh data folder per input, so one input's save never shapes the next run.
    std::filesystem::remove_all(fixture.dataDir);
    std::filesystem::create_directories(fixture.dataDir);

    nestovo::app::Options options;
    options.headless = true;
    options.bundleDir = NESTOVO_FUZZ_BUNDLE_DIR;
    options.dataDir = fixture.dataDir.string();
    options.seed = 1;
    {
        // Each input gets a program of its own: nothing of one run reaches the next.
        nestovo::services::DocumentWriter writer;
        nestovo::app::SoundCounter sounds;
        nestovo::app::Shell shell(options, writer);
        shell.engine().setAudio(&sounds);
        if (!shell.start()) std::abort();  // the fixture bundle is broken, not the input
        nestovo::app::AutomationSession session(shell, sounds, fixture.sink);
        std::string_view script(reinterpret_cast<const char*>(data), size);
        for (int lines = 0; !script.empty() && lines < kMaxLines; ++lines) {
            const auto newline = script.find('\n');
            const std::string_view line = script.substr(0, newline);
            script = newline == std::string_view::npos ? std::string_view{} : script.substr(newline + 1);
            if (!runnable(line)) continue;
            if (!session.execute(line)) break;
        }
    }
    return 0;
}
