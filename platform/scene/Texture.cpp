#include "platform/scene/Texture.h"

#include <cassert>
#include <deque>
#include <string>
#include <unordered_map>

namespace nestovo::scene {

struct Texture::Record {
    std::string name;
    std::uint32_t id;
};

namespace {
struct Interner {
    std::deque<Texture::Record> records;  // stable addresses
    // Keys view the strings inside `records`, not the caller's, which may be gone after the call.
    std::unordered_map<std::string_view, const Texture::Record*> byName;
};
Interner& interner() {
    static Interner instance;
    return instance;
}
}  // namespace

Texture Texture::named(std::string_view name) {
    assert(!name.empty() && "the null texture is Texture(), not one named \"\"");
    auto& table = interner();
    if (auto it = table.byName.find(name); it != table.byName.end()) return Texture(it->second);
    auto& record =
        table.records.emplace_back(Record{std::string(name), static_cast<std::uint32_t>(table.records.size() + 1)});
    table.byName.emplace(record.name, &record);
    return Texture(&record);
}

const std::string& Texture::name() const {
    static const std::string empty;
    return record_ ? record_->name : empty;
}

std::uint32_t Texture::id() const { return record_ ? record_->id : 0; }

}  // namespace nestovo::scene
