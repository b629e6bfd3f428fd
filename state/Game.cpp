#include "state/Game.h"

#include <cassert>

#include <nlohmann/json.hpp>

#include "platform/core/Console.h"
#include "platform/services/AudioSession.h"
#include "platform/services/DamagedFiles.h"
#include "platform/services/DocumentFiles.h"
#include "platform/services/DocumentWriter.h"
#include "state/SaveFile.h"

namespace nestovo::state {

bool audioAllowedBy(services::AudioSession& session) {
    if (!session.setAmbientCategory()) Console::line("Could not set audio session");
    return !session.secondaryAudioShouldBeSilencedHint();
}

Game::Game(SaveStore store, bool allowsAudio) : allowsAudio(allowsAudio), store_(std::move(store)) {
    assert(store_.documents && store_.writer && store_.status && store_.damaged && "a game needs all of its save store");
}

bool Game::load() {
    const auto file = saveFileURL();
    // What this program saved last, even if the disk has not got it yet (or refused it): the
    // next scene takes over from the one before without waiting for the disk.
    std::optional<std::string> bytes = store_.writer->unwritten(file);
    const bool fromDisk = !bytes;
    if (fromDisk) {
        services::FileRead read = services::readDocumentFile(file, kMaxSaveFileBytes);
        if (read.status == services::FileReadStatus::Missing) {
            store_.damaged->forget(file);
            return false;
        }
        // A file that exists but cannot be loaded is remembered, so that the first save does not
        // replace what the player had.
        if (read.status != services::FileReadStatus::Read) {
            store_.damaged->remember(file);
            return false;
        }
        bytes = std::move(read.bytes);
    }

    const SaveParseResult parsed = parseSaveFile(*bytes);
    if (parsed.notJson || !parsed.data) {
        if (fromDisk) store_.damaged->remember(file);
        if (parsed.notJson) Console::line("No file found: " + parsed.error);
        return false;
    }
    if (fromDisk) store_.damaged->forget(file);
    if (parsed.data->days < 1) return false;

    Console::line("Data found in file.");
    const SaveData& data = *parsed.data;
    stack.days = data.days;
    stack.journalTextures = data.journalTextures;
    if (data.achievementIDs) achievementIDs = *data.achievementIDs;
    if (data.currentScene) stack.currentScene = *data.currentScene;
    if (data.perchCount) stack.perchCount = *data.perchCount;
    if (data.birds) {
        stack.birds.clear();
        for (const auto& type : *data.birds) stack.birds.emplace_back(type);
    }
    return true;
}

void Game::save() {
    Console::line("Saving game state: " + std::to_string(stack.days));
    std::string bytes;
    try {
        // The tower's birds only when there are some: an empty tower writes the save as it
        // always was.
        std::optional<std::vector<std::string>> birds;
        if (!stack.birds.empty()) {
            birds.emplace();
            for (const auto& bird : stack.birds) birds->push_back(bird.type());
        }
        bytes = serializeSaveFile({stack.days, stack.journalTextures, achievementIDs, stack.currentScene,
                                   stack.perchCount, std::move(birds)});
    } catch (const nlohmann::json::exception& error) {
        Console::line(std::string("Failed to convert to JSON! ") + error.what());
        return;
    }
    const auto file = saveFileURL();
    if (const auto kept = store_.damaged->keepBeforeWriting(file)) {
        if (!kept->aside) {
            // Writing now would destroy the only copy of the player's old save.
            store_.status->noteOutcome("the unreadable save file could not be moved aside: " + kept->reason);
            return;
        }
        Console::line("The save file could not be read; kept it as " + kept->aside->filename().string());
    }
    // Written off the frame; a failed write leaves the previous save in place and is reported
    // once, on the main thread.
    store_.writer->write(file, std::move(bytes),
                         [status = store_.status](const std::optional<std::string>& error) { status->noteOutcome(error); });
}

bool Game::reset() {
    stack.days = 0;
    stack.currentScene = "LevelOne";
    stack.perchCount = 0;
    save();
    return true;
}

}  // namespace nestovo::state
