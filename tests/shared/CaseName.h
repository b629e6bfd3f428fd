#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace nestovo {

/// A parameterised case's name for GoogleTest and CTest, made from words the case already has:
/// letters and digits kept, anything else an underscore ("black-bird" is "black_bird"), and
/// "empty" for nothing. Without one a case is named by its index, or by its value's bytes.
inline std::string caseName(std::string_view text) {
    std::string name;
    for (const char c : text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name.empty() ? "empty" : name;
}

}  // namespace nestovo
