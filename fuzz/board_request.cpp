// Fuzzes the board's request reader: any body must give a checked request or one refusal line with
// a client-error status, never a crash or a name the board could not show.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "board/RequestReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto checkRefusal = [](const nestovo::board::Refusal& refusal) {
        if (refusal.status < 400 || refusal.status > 499 || refusal.message.empty() ||
            refusal.message.find('\n') != std::string::npos)
            __builtin_trap();
    };
    const auto registration = nestovo::board::readRegistration(body);
    if (const auto* refusal = std::get_if<nestovo::board::Refusal>(&registration))
        checkRefusal(*refusal);
    else if (const auto& read = std::get<nestovo::board::Registration>(registration);
             nestovo::board::nameProblem(read.name) || (read.token && read.token->size() != 64))
        __builtin_trap();
    const auto submission = nestovo::board::readSubmission(body);
    if (const auto* refusal = std::get_if<nestovo::board::Refusal>(&submission)) {
        checkRefusal(*refusal);
    } else {
        const auto& read = std::get<nestovo::board::Submission>(submission);
        if (read.recording.empty() || read.scores.size() > nestovo::board::RequestLimits{}.mostScores) __builtin_trap();
    }
    if (const auto key = nestovo::board::readBearerKey(body); key && key->size() != 64) __builtin_trap();
    return 0;
}
