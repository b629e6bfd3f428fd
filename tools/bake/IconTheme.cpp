#include "tools/bake/IconTheme.h"

#include <string>
#include <system_error>

#include "platform/core/Console.h"
#include "tools/bake/FlatArt.h"
#include "tools/bake/Image.h"

namespace nestovo::bake {

bool writeIconTheme(const std::filesystem::path& root) {
    bool ok = true;
    for (const int size : kIconThemeSizes) {
        const std::string side = std::to_string(size);
        const std::filesystem::path folder = root / (side + "x" + side) / "apps";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const std::filesystem::path file = folder / "nestovo.png";
        if (error || !writePng(art::iconAt(size), file.string())) {
            Console::line("nestovo-bake: cannot write " + file.string());
            ok = false;
        }
    }
    return ok;
}

}  // namespace nestovo::bake
