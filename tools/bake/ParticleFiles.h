#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace nestovo::bake {

/// One particle file of the bundle: "particles/<name>.json".
struct ParticleFile {
    std::string name;
    nlohmann::json document;
};

/// The eight effects: "Poof", the four seasons, "Rain", "Night" and "Halloween". Every effect but
/// "Poof" is shown at the middle of a 750 × 1334 scene, so its spawn box covers the screen.
std::vector<ParticleFile> particleFiles();

}  // namespace nestovo::bake
