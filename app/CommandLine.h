#pragma once

#include <iostream>
#include <string>

#include "app/Options.h"

namespace nestovo::app {

/// The exit status of a run refused for its command line (a bad option or value), or for an input
/// file it names that cannot be used (a script or recording that cannot be read).
inline constexpr int kExitBadInput = 2;

/// Parses the command line. Returns an exit code to stop with (0 after --help or --version, which
/// go to `shown`; kExitBadInput for bad arguments, after a line on `complaints` saying what was
/// expected), or -1 to go on with `out` filled.
int parseCommandLine(int argc, char** argv, Options& out, std::ostream& shown = std::cout,
                     std::ostream& complaints = std::cerr);

/// The program's version text.
std::string versionText();

}  // namespace nestovo::app
