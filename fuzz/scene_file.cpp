// Fuzzes the scene-file loader: any bytes give a scene or nothing (with one console line).
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>

#include "fuzz/Quiet.h"
#include "platform/scene/EngineContext.h"
#include "platform/scene/SceneFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    silenceConsoleOnce();
    const auto document = nlohmann::json::parse(data, data + size, nullptr, false);
    if (document.is_discarded()) return 0;
    static const nestovo::scene::EngineContext engine;  // an empty bundle: no particle file is found
    auto scene = nestovo::scene::files::sceneFromJson(document, "fuzz", engine);
    if (scene) (void)scene->nodeAtPoint({0, 0});
    return 0;
}
