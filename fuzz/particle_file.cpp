// Fuzzes the particle-file loader, then runs the emitter a few frames with what it read.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>

#include "fuzz/Quiet.h"
#include "platform/scene/EmitterNode.h"
#include "platform/scene/SceneFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    silenceConsoleOnce();
    // The false argument turns off exceptions, so malformed JSON comes back as a discarded value
    // and ends the run as an ordinary rejected input.
    const auto document = nlohmann::json::parse(data, data + size, nullptr, false);
    if (document.is_discarded()) return 0;
    nestovo::scene::EmitterSettings settings;
    if (!nestovo::scene::files::emitterSettingsFromJson(document, settings, "fuzz")) return 0;
    auto emitter = nestovo::scene::EmitterNode::make(settings);
    // Each input starts from the same generator and takes equal steps, so a failing input can be
    // replayed.
    nestovo::Random random(1);
    emitter->setRandom(&random);
    for (int i = 0; i < 4; ++i) nestovo::scene::priv::NodeStepping::advanceSelf(*emitter, 1.0 / 60.0);
    return 0;
}
