/*
 * Holds a colour as four doubles, opaque black by default; equality compares the components
 * exactly, so a rounding difference makes two colours unequal.
 */
#pragma once

namespace nestovo {

/// An RGBA colour, each component in 0.0 … 1.0.
struct Color {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    double a = 1.0;
    friend bool operator==(const Color&, const Color&) = default;

    static constexpr Color white() { return {1.0, 1.0, 1.0, 1.0}; }
    static constexpr Color black() { return {0.0, 0.0, 0.0, 1.0}; }
    static constexpr Color clear() { return {0.0, 0.0, 0.0, 0.0}; }
};

}  // namespace nestovo
