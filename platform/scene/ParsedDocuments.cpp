#include "platform/scene/ParsedDocuments.h"

#include <unordered_map>

namespace nestovo::scene {
namespace {

struct Parsed {
    std::string text;
    std::shared_ptr<const nlohmann::json> document;
};

// The bundle holds a few dozen resource files; beyond this many paths (a test making fresh
// folders over and over) the cache starts again rather than grow.
constexpr std::size_t kMaxPaths = 256;

}  // namespace

std::shared_ptr<const nlohmann::json> parsedDocument(const std::filesystem::path& path, std::string text) {
    static std::unordered_map<std::string, Parsed> cache;
    Parsed& entry = cache[path.string()];
    if (entry.document && entry.text == text) return entry.document;
    auto document = std::make_shared<const nlohmann::json>(nlohmann::json::parse(text, nullptr, false));
    if (cache.size() > kMaxPaths) {
        cache.clear();
        return document;
    }
    entry.text = std::move(text);
    entry.document = document;
    return document;
}

}  // namespace nestovo::scene
