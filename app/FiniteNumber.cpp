#include "app/FiniteNumber.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace nestovo::app {

std::optional<double> finiteNumber(const std::string& text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
#ifdef __EMSCRIPTEN__
    // The browser edition's C++ library cannot read a double with from_chars; strtod reads the
    // same decimal numbers once what from_chars refuses (blanks, a plus sign, hex) is refused first.
    if (text.empty() || text.find_first_of(" \t\n\r\f\v+xX") != std::string::npos) return std::nullopt;
    char* stop = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &stop);
    if (errno == ERANGE || stop != end || !std::isfinite(value)) return std::nullopt;
#else
    const auto [stop, failure] = std::from_chars(text.data(), end, value);
    if (failure != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
#endif
    return value;
}

}  // namespace nestovo::app
