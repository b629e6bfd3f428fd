/*
 * Takes bytes straight from the stream's buffer, so the function itself must set eofbit or failbit
 * for the caller's stream to show that reading stopped.
 */
#include "app/automation/BoundedLines.h"

namespace nestovo::app {

LineRead readBoundedLine(std::istream& in, std::string& line, std::size_t limit, std::size_t skipLimit) {
    line.clear();
    std::streambuf* buffer = in.good() ? in.rdbuf() : nullptr;
    if (!buffer) return LineRead::End;
    bool readAny = false;
    std::size_t skipped = 0;
    for (;;) {
        const auto next = buffer->sbumpc();
        if (std::istream::traits_type::eq_int_type(next, std::istream::traits_type::eof())) {
            in.setstate(std::ios::eofbit);
            // Input that ends in a newline yields no extra empty line, while a last line without
            // one still counts.
            if (!readAny) return LineRead::End;
            break;
        }
        readAny = true;
        const char c = std::istream::traits_type::to_char_type(next);
        if (c == '\n') break;
        // With limit 4 and skipLimit 0, "abcd" plus newline is a Line; a fifth character returns
        // Endless at once.
        if (line.size() < limit) {
            line.push_back(c);
        } else if (++skipped > skipLimit) {
            // Nothing more is read: what follows would only be skipped too, perhaps for ever.
            in.setstate(std::ios::failbit);
            return LineRead::Endless;
        }
    }
    return skipped > 0 ? LineRead::TooLong : LineRead::Line;
}

}  // namespace nestovo::app
