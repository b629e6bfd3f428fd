#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace nestovo::app {

/// What one `readBoundedLine` found.
enum class LineRead {
    Line,     ///< a whole line (without its newline)
    TooLong,  ///< a line over the limit: its first `limit` characters are kept, the rest skipped
    Endless,  ///< a line that did not end within `limit` + `skipLimit` bytes: reading stops there
    End,      ///< nothing left to read
};

/// Reads one line of at most `limit` characters. Scripts and recordings come from anywhere: a
/// 100 MB line read whole with std::getline would be held (and copied) in memory several times
/// over, so the rest of an over-long line is read past without being kept, up to `skipLimit`
/// bytes. Past that the input is not lines at all (a device such as /dev/zero never ends one)
/// and the caller should stop reading it.
LineRead readBoundedLine(std::istream& in, std::string& line, std::size_t limit, std::size_t skipLimit);

}  // namespace nestovo::app
