#pragma once

#include <istream>
#include <memory>
#include <string>

namespace nestovo::app {

/// Opens `path` for reading only when it is a regular file. The open itself never waits (a FIFO
/// with no writer would hold it for ever) and the kind of file is checked on the open file, so
/// nothing can be put in its place between the check and the reading. Null otherwise, with
/// `problem` saying why: empty for a file that is not there, else "it is a folder", "not a
/// regular file" or the system's reason.
std::unique_ptr<std::istream> openRegularFile(const std::string& path, std::string& problem);

}  // namespace nestovo::app
