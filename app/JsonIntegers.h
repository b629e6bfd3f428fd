#pragma once

namespace nestovo::app {

/// Whether the JSON `value` is a whole number from `least` to `most`. A number past the range of
/// a signed 64-bit integer is held unsigned: read as signed it would wrap (2^64 - 1 to -1), so it
/// is compared as what it is. Once this holds, `value.template get<long long>()` is exact.
template <typename Json>
bool isWholeWithin(const Json& value, long long least, long long most) {
    if (value.is_number_unsigned())
        return most >= 0 && value.template get<unsigned long long>() <= static_cast<unsigned long long>(most) &&
               (least <= 0 || value.template get<unsigned long long>() >= static_cast<unsigned long long>(least));
    return value.is_number_integer() && value.template get<long long>() >= least &&
           value.template get<long long>() <= most;
}

}  // namespace nestovo::app
