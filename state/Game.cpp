#include "state/Game.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Console.h"
#include "platform/services/AudioSession.h"
#include "platform/services/Documents.h"
#include "state/SaveFile.h"

namespace nestovo::state {

namespace {

// A save is a few hundred bytes; anything this large is not ours and is not read into memory.
constexpr std::uintmax_t kMaxSaveFileBytes = 16u * 1024u * 1024u;

// The whole file, or nothing when it is missing, unreadable, not a regular file or far too big.
std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > kMaxSaveFileBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(bytes).str();
}

}  // namespace

Game::Game() {
    auto& session = services::AudioSession::shared();
    if (!session.setAmbientCategory()) Console::line("Could not set audio session");
    if (session.secondaryAudioShouldBeSilencedHint()) allowsAudio = false;
}

bool Game::load() {
    const auto bytes = readWholeFile(saveFileURL());
    if (!bytes) return false;

    const SaveParseResult parsed = parseSaveFile(*bytes);
    if (parsed.notJson) {
        Console::line("No file found: " + parsed.error);
        return false;
    }
    if (!parsed.data || parsed.data->days < 1) return false;

    Console::line("Data found in file.");
    const SaveData& data = *parsed.data;
    stack.days = data.days;
    stack.journalTextures = data.journalTextures;
    if (data.achievementIDs) achievementIDs = *data.achievementIDs;
    if (data.currentScene) stack.currentScene = *data.currentScene;
    if (data.perchCount) stack.perchCount = *data.perchCount;
    return true;
}

void Game::save() {
    Console::line("Saving game state: " + std::to_string(stack.days));
    std::string bytes;
    try {
        bytes = serializeSaveFile({stack.days, stack.journalTextures, achievementIDs, stack.currentScene,
                                   stack.perchCount});
    } catch (const nlohmann::json::exception& error) {
        Console::line(std::string("Failed to convert to JSON! ") + error.what());
        return;
    }
    // A failed write leaves the previous save in place and is not reported.
    services::writeFileAtomically(saveFileURL(), bytes);
}

bool Game::reset() {
    stack.days = 0;
    stack.currentScene = "LevelOne";
    stack.perchCount = 0;
    save();
    return true;
}

std::filesystem::path Game::saveFileURL() const { return services::Documents::directory() / kSaveFileName; }

}  // namespace nestovo::state
