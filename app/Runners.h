#pragma once

#include "app/Options.h"
#include "platform/services/DocumentWriter.h"

namespace nestovo::app {

/// Opens the window and plays until it is closed. Returns the process exit code.
int runDesktop(const Options& options, services::DocumentWriter& writer);
/// Runs without window or audio, in virtual time, reading automation commands.
int runHeadless(const Options& options, services::DocumentWriter& writer);

}  // namespace nestovo::app
