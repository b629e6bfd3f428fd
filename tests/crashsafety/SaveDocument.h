#pragma once

#include <string>
#include <vector>

// The documents the save writer produces: day d has a journal whose length and contents follow
// from d, so a reader can tell a whole document from a mixture of two.
namespace nestovo::crashsafety {

inline std::size_t journalLengthForDay(int day) { return 3000 + static_cast<std::size_t>(day % 97) * 11; }

inline std::string journalEntryForDay(int day) {
    static const char* const kinds[] = {"jay", "cardinal", "dove", "flicker"};
    return kinds[day % 4];
}

}  // namespace nestovo::crashsafety
