#include "app/automation/BoundedLines.h"

namespace nestovo::app {

LineRead readBoundedLine(std::istream& in, std::string& line, std::size_t limit) {
    line.clear();
    std::streambuf* buffer = in.good() ? in.rdbuf() : nullptr;
    if (!buffer) return LineRead::End;
    bool readAny = false;
    bool tooLong = false;
    for (;;) {
        const auto next = buffer->sbumpc();
        if (std::istream::traits_type::eq_int_type(next, std::istream::traits_type::eof())) {
            in.setstate(std::ios::eofbit);
            if (!readAny) return LineRead::End;
            break;
        }
        readAny = true;
        const char c = std::istream::traits_type::to_char_type(next);
        if (c == '\n') break;
        if (line.size() < limit)
            line.push_back(c);
        else
            tooLong = true;
    }
    return tooLong ? LineRead::TooLong : LineRead::Line;
}

}  // namespace nestovo::app
