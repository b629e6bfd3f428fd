#include "state/Game.h"

#include <cassert>
#include <exception>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/core/Console.h"
#include "platform/services/AudioSession.h"
#include "platform/services/DamagedFiles.h"
#include "platform/services/DocumentFiles.h"
#include "platform/services/DocumentWriter.h"
#include "state/SaveDocument.h"
#include "state/SaveFile.h"

namespace nestovo::state {

bool audioAllowedBy(services::AudioSession& session) {
    if (!session.setAmbientCategory()) Console::line("Could not set audio session");
    return !session.secondaryAudioShouldBeSilencedHint();
}

Game::Game(SaveStore store, bool allowsAudio) : allowsAudio(allowsAudio), store_(store) {
    assert(store_.documents && store_.writer && store_.status && store_.damaged &&
           "a game needs all of its save store");
}

bool Game::load() {
    const auto file = saveFileURL();
    // What this program saved last, even if the disk has not got it yet (or refused it), or what
    // it wrote and nobody has touched since: the next scene takes over from the one before
    // without waiting for the disk, and without reading and parsing the file again.
    services::DocumentPtr own = store_.writer->document(file);
    if (const auto* save = dynamic_cast<const SaveDocument*>(own.get())) {
        if (!save->failure()) return apply(save->data());
        own.reset();  // never written: the file holds the save before it
    }

    std::string bytes;
    const bool fromDisk = !own;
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
    } else {
        try {
            bytes = own->bytes();
        } catch (const std::exception&) {
            return false;
        }
    }

    SaveParseResult parsed = parseSaveFile(bytes);
    if (parsed.notJson || !parsed.data) {
        if (fromDisk) store_.damaged->remember(file);
        if (parsed.notJson) Console::line("No file found: " + parsed.error);
        return false;
    }
    if (fromDisk) {
        store_.damaged->forget(file);
        // Parsed once: the next scene's load takes the values from here while the file is unchanged.
        auto document = std::make_shared<const SaveDocument>(std::move(*parsed.data));
        const bool applied = apply(document->data());
        store_.writer->noteOnDisk(file, std::move(document), std::move(bytes));
        return applied;
    }
    return apply(*parsed.data);
}

bool Game::apply(const SaveData& data) {
    if (data.days < 1) return false;
    Console::line("Data found in file.");
    stack.days = data.days;
    stack.journalTextures = data.journalTextures;
    if (data.achievementIDs) achievementIDs = *data.achievementIDs;
    if (data.currentScene) stack.currentScene = *data.currentScene;
    if (data.perchCount) stack.perchCount = *data.perchCount;
    stack.round = data.round.value_or(1);
    if (data.birds) {
        stack.birds.clear();
        for (const auto& type : *data.birds) stack.birds.emplace_back(type);
    }
    return true;
}

void Game::save() {
    // Promised before it is announced: a termination signal from here on still waits for it.
    services::DocumentWriter::Promise promise = store_.writer->promise();
    Console::line("Saving game state: " + std::to_string(stack.days));
    // The tower's birds only when there are some: an empty tower writes the save as it always was.
    std::optional<std::vector<std::string>> birds;
    if (!stack.birds.empty()) {
        birds.emplace();
        for (const auto& bird : stack.birds) birds->push_back(bird.type());
    }
    // The values are copied now and serialised on the writer's thread, only if this save is not
    // superseded by a newer one first: a long journal costs the frame a copy, not a JSON text.
    auto document = std::make_shared<const SaveDocument>(SaveData{stack.days, stack.journalTextures, achievementIDs,
                                                                  stack.currentScene, stack.perchCount,
                                                                  std::move(birds), stack.round});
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
    promise.keep(file, document, [status = store_.status, document](const std::optional<std::string>& error) {
        if (const auto failure = document->failure())
            Console::line("Failed to convert to JSON! " + *failure);
        else
            status->noteOutcome(error);
    });
}

void Game::reset() {
    stack.days = 0;
    stack.currentScene = "LevelOne";
    stack.perchCount = 0;
    stack.round = 1;
    save();
}

}  // namespace nestovo::state
