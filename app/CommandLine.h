#pragma once

#include <string>
#include <vector>

#include "app/Options.h"

namespace nestovo::app {

/// Parses the command line. Returns an exit code to stop with (0 after --help or --version,
/// non-zero for bad arguments), or -1 to go on with `out` filled.
int parseCommandLine(int argc, char** argv, Options& out);

/// The program's version text.
std::string versionText();

}  // namespace nestovo::app
