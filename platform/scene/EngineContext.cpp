/*
 * Turns the bundle's scene and particle files into nodes. Both loaders go from a name to a path,
 * then to parsed JSON, then to the node, and give nullptr when a step fails. Scene failures are
 * also remembered by name, so a caller can tell a broken file from an absent one.
 */
#include "platform/scene/EngineContext.h"

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Console.h"
#include "platform/scene/ParsedDocuments.h"

namespace nestovo::scene {

namespace {

// The parsed document of a bundle file; nothing when the bundle has no such file, or when it
// cannot be read (then with one line naming `what`).
std::shared_ptr<const nlohmann::json> readDocument(const std::optional<std::filesystem::path>& path,
                                                   std::string_view kind, std::string_view what) {
    if (!path) return nullptr;
    std::ifstream in(*path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        Console::line("Could not read " + std::string(kind) + " " + std::string(what));
        return nullptr;
    }
    // Malformed text still gives a non-null pointer, to a discarded value, so the callers' null
    // checks do not catch it.
    return parsedDocument(*path, std::move(text).str());
}

}  // namespace

std::shared_ptr<Scene> EngineContext::loadScene(std::string_view name) const {
    const auto path = bundle_.sceneFilePath(name);
    const auto document = readDocument(path, "scene file", name);
    auto scene = document ? files::sceneFromJson(*document, name, *this) : nullptr;
    // Without a path the scene is merely absent and is not recorded. The name is stored as asked:
    // "LevelOne" and "LevelOne.sks" are separate entries.
    if (path && !scene) unopenableScenes_.emplace(name);
    return scene;
}

bool EngineContext::sceneFileUnopenable(std::string_view name) const {
    return unopenableScenes_.find(name) != unopenableScenes_.end();
}

std::shared_ptr<EmitterNode> EngineContext::loadEmitter(std::string_view fileName) const {
    const auto document = readDocument(bundle_.particleFilePath(fileName), "particle file", fileName);
    EmitterSettings settings;
    if (!document || !files::emitterSettingsFromJson(*document, settings, fileName)) return nullptr;
    return EmitterNode::make(std::move(settings));
}

}  // namespace nestovo::scene
