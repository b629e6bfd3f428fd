// Fuzzes the command line: the input is split at NUL bytes into arguments. Any arguments must give
// a status (0 or 2, with something said) or options within their ranges, never a crash, a wrapped
// number or an empty name taken for the default.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"

namespace {

constexpr std::size_t kMostArguments = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words = {"nestovo"};
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty() && words.size() <= kMostArguments) {
        const auto nul = rest.find('\0');
        words.emplace_back(rest.substr(0, nul));
        rest = nul == std::string_view::npos ? std::string_view{} : rest.substr(nul + 1);
    }
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    nestovo::app::Options options;
    std::ostringstream shown, complaints;
    const int status =
        nestovo::app::parseCommandLine(static_cast<int>(words.size()), argv.data(), options, shown, complaints);
    if (status == 0) {
        if (shown.str().empty()) __builtin_trap();  // --help or --version, which say something
        return 0;
    }
    if (status == nestovo::app::kExitBadInput) {
        if (complaints.str().empty()) __builtin_trap();
        return 0;
    }
    if (status != -1) __builtin_trap();
    const bool viewportGiven = options.viewportWidth != 0 || options.viewportHeight != 0;
    if (viewportGiven && (options.viewportWidth < 16 || options.viewportWidth > 16384 || options.viewportHeight < 16 ||
                          options.viewportHeight > 16384))
        __builtin_trap();
    if (options.windowWidth < 64 || options.windowWidth > 16384 || options.windowHeight < 64 ||
        options.windowHeight > 16384)
        __builtin_trap();
    if (!std::isfinite(options.monkeyMinutes) || options.monkeyMinutes < 0.0 || options.monkeyMinutes > 525600.0)
        __builtin_trap();
    if (options.device != "phone" && options.device != "pad") __builtin_trap();
    if (options.gameCenter != "local" && options.gameCenter != "prompt" && options.gameCenter != "refused")
        __builtin_trap();
    // An option named with an empty value never passes as "not given".
    for (std::size_t i = 1; i + 1 < words.size(); ++i) {
        const std::string& name = words[i];
        if (!words[i + 1].empty()) continue;
        if ((name == "--data-dir" && options.dataDir.empty()) || (name == "--bundle" && options.bundleDir.empty()) ||
            (name == "--record" && options.recordFile.empty()) || (name == "--replay" && options.replayFile.empty()))
            __builtin_trap();
    }
    return 0;
}
