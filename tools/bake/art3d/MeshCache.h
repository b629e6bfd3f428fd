#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "tools/bake/art3d/Mesh.h"

namespace nestovo::bake::art3d {

/// Meshes built once per name and shared by every frame; safe to use from several threads.
/// Entries are never removed, so a returned reference stays valid for the program's life.
class MeshCache {
public:
    explicit MeshCache(std::function<Mesh(std::string_view)> build) : build_(std::move(build)) {}

    const Mesh& get(std::string_view name) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = meshes_.find(std::string(name));
        if (it == meshes_.end()) it = meshes_.emplace(std::string(name), build_(name)).first;
        return it->second;
    }

private:
    std::function<Mesh(std::string_view)> build_;
    std::mutex mutex_;
    std::map<std::string, Mesh, std::less<>> meshes_;
};

}  // namespace nestovo::bake::art3d
