#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace nestovo::services {

/// What a first, cheap pass over JSON text found.
struct JsonSizeCheck {
    /// The text holds more values than allowed (it may be valid JSON all the same).
    bool tooManyValues = false;
    /// The parser's full description when the text is not JSON.
    std::optional<std::string> syntaxError;
    bool fine() const { return !tooManyValues && !syntaxError; }
};

/// Counts the values of `text` (numbers, strings, booleans, nulls, lists, objects) without
/// building the document, and stops at the first value past `maxValues`. A few megabytes of
/// text can hold millions of tiny values, each far larger once built in memory; run this first
/// and the document built after it stays within a known size.
JsonSizeCheck checkJsonSize(const std::string& text, std::size_t maxValues);

}  // namespace nestovo::services
