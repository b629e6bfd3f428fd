#include "platform/scene/EngineContext.h"

#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/Console.h"
#include "platform/scene/ParsedDocuments.h"

namespace nestovo::scene {

namespace {

// The whole file, or nothing (and one line naming `what`) when it cannot be read.
std::optional<std::string> readWhole(const std::filesystem::path& path, std::string_view kind, std::string_view what) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        Console::line("Could not read " + std::string(kind) + " " + std::string(what));
        return std::nullopt;
    }
    return std::move(text).str();
}

}  // namespace

std::shared_ptr<Scene> EngineContext::loadScene(std::string_view name) const {
    const auto path = bundle_.sceneFilePath(name);
    if (!path) return nullptr;
    auto text = readWhole(*path, "scene file", name);
    if (!text) return nullptr;
    const auto document = parsedDocument(*path, std::move(*text));
    return files::sceneFromJson(*document, name, *this);
}

std::shared_ptr<EmitterNode> EngineContext::loadEmitter(std::string_view fileName) const {
    const auto path = bundle_.particleFilePath(fileName);
    if (!path) return nullptr;
    auto text = readWhole(*path, "particle file", fileName);
    if (!text) return nullptr;
    const auto document = parsedDocument(*path, std::move(*text));
    EmitterSettings settings;
    if (!files::emitterSettingsFromJson(*document, settings, fileName)) return nullptr;
    return EmitterNode::make(std::move(settings));
}

}  // namespace nestovo::scene
