#pragma once

#include <optional>
#include <string>

namespace nestovo::app {

/// `text` as a finite decimal number, the whole of it (no blanks, no plus sign, no hex), or
/// nothing. Used for every number a script or the command line gives.
std::optional<double> finiteNumber(const std::string& text);

}  // namespace nestovo::app
