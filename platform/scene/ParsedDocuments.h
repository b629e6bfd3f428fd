#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace nestovo::scene {

/// The parsed JSON of a resource file (scene or particle file) whose text was just read from
/// `path`. Every level change reads the same scene file again, and parsing it was most of the
/// work of building the scene, so the last parse of each path is kept and handed out again
/// while the file's text is unchanged; an edited file is parsed afresh. A text that is not
/// JSON gives a discarded value, as nlohmann::json::parse without exceptions does.
std::shared_ptr<const nlohmann::json> parsedDocument(const std::filesystem::path& path, std::string text);

}  // namespace nestovo::scene
