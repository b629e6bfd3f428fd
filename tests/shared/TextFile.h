#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace nestovo::testkit {

/// The whole of a file's bytes, or an empty string when it cannot be read (the checks that follow
/// then say what was missing).
inline std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace nestovo::testkit
