/*
 * Runs a JSON text through nlohmann's SAX parser, which builds no document, so an oversized text
 * is given up before a tree of it takes memory. A handler that returns false ends the parse there,
 * so only the first problem met, a syntax error or one value too many, is reported.
 */
#include "platform/services/JsonLimits.h"

#include <nlohmann/json.hpp>

namespace nestovo::services {

namespace {

using nlohmann::json;

class ValueCounter : public json::json_sax_t {
public:
    explicit ValueCounter(std::size_t maxValues) : maxValues_(maxValues) {}
    JsonSizeCheck result;

    bool null() override { return count(); }
    bool boolean(bool) override { return count(); }
    bool number_integer(number_integer_t) override { return count(); }
    bool number_unsigned(number_unsigned_t) override { return count(); }
    bool number_float(number_float_t, const string_t&) override { return count(); }
    bool string(string_t&) override { return count(); }
    bool binary(binary_t&) override { return count(); }
    bool start_object(std::size_t) override { return count(); }
    // Keys add nothing to the count: {"a":[1,2]} counts 4, for the object, the array and two
    // numbers.
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return count(); }
    bool end_array() override { return true; }
    // Syntax errors, and out_of_range for a number no double can hold (1e400), alike.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        result.syntaxError = ex.what();
        return false;
    }

private:
    bool count() {
        // Exactly maxValues_ values pass; with a limit of 3, the fourth stops the parse.
        if (++values_ <= maxValues_) return true;
        result.tooManyValues = true;
        return false;
    }
    std::size_t maxValues_;
    std::size_t values_ = 0;
};

}  // namespace

JsonSizeCheck checkJsonSize(const std::string& text, std::size_t maxValues) {
    ValueCounter counter(maxValues);
    // The returned bool can be dropped, as both handlers that return false note the reason in
    // result first.
    json::sax_parse(text, &counter);
    return counter.result;
}

}  // namespace nestovo::services
