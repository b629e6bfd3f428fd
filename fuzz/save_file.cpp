// Fuzzes the save-file reader: any bytes must give a checked save or no save, never a crash, and
// a valid save must survive a round trip.
#include <cstddef>
#include <cstdint>
#include <string>

#include "state/SaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto result = nestovo::state::parseSaveFile(bytes);
    if (result.data) {
        if (result.data->perchCount && (*result.data->perchCount < 0 || *result.data->perchCount > 12))
            __builtin_trap();
        const auto again = nestovo::state::parseSaveFile(nestovo::state::serializeSaveFile(*result.data));
        if (!again.data || again.data->days != result.data->days ||
            again.data->journalTextures != result.data->journalTextures)
            __builtin_trap();
    }
    return 0;
}
