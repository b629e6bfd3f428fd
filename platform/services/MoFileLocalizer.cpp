/*
 * Loads one compiled gettext catalogue into a hash map and answers text lookups from it. The
 * constructor walks the candidate names in order of preference and keeps the first file that read
 * accepts in full. read pulls the whole file into MoBytes, which must see the magic number before
 * any other word because that settles the byte order. After construction the table no longer
 * changes, and lookups do not touch the disk.
 */
#include "platform/services/MoFileLocalizer.h"

#include <cstdint>
#include <fstream>
#include <iterator>

#include "platform/core/Console.h"
#include "platform/services/LocaleNames.h"

namespace nestovo::services {

namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kSwappedMagic = 0xde120495;

// The catalogue's bytes with its byte order; every read is checked against the end.
class MoBytes {
public:
    explicit MoBytes(std::string bytes) : bytes_(std::move(bytes)) {}

    std::optional<std::uint32_t> word(std::size_t offset) const {
        // The offset is compared first so that the subtraction cannot wrap below zero; an offset 3
        // bytes before the end leaves too little for a word.
        if (offset > bytes_.size() || bytes_.size() - offset < 4) return std::nullopt;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + offset);
        if (swapped_) return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
        return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
    }

    bool readMagic() {
        const auto magic = word(0);
        // The first read assumes little-endian order. A big-endian file then shows the magic
        // number reversed, and from here on word puts the first byte highest.
        if (magic == kSwappedMagic) swapped_ = true;
        return magic == kMagic || magic == kSwappedMagic;
    }

    // The string described by the (length, offset) pair at `entry`; up to the first NUL, which
    // ends the singular form of a plural entry.
    std::optional<std::string> text(std::size_t entry) const {
        const auto length = word(entry);
        const auto offset = word(entry + 4);
        // Length and offset come from the file, so they are tested by subtraction: adding two
        // large 32-bit values could wrap where size_t is that narrow.
        if (!length || !offset || *offset > bytes_.size() || bytes_.size() - *offset < *length) return std::nullopt;
        std::string whole = bytes_.substr(*offset, *length);
        if (const auto nul = whole.find('\0'); nul != std::string::npos) whole.erase(nul);
        return whole;
    }

private:
    std::string bytes_;
    bool swapped_ = false;
};

}  // namespace

std::optional<std::unordered_map<std::string, std::string>> MoFileLocalizer::read(const std::filesystem::path& moFile) {
    std::ifstream in(moFile, std::ios::binary);
    if (!in) return std::nullopt;
    MoBytes mo(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    if (!mo.readMagic()) return std::nullopt;
    // After the magic number and the revision come the string count and the offsets of the two
    // tables, originals and translations. Each table entry takes 8 bytes, and equal indexes belong
    // together.
    const auto count = mo.word(8);
    const auto originals = mo.word(12);
    const auto translations = mo.word(16);
    if (!count || !originals || !translations) return std::nullopt;
    std::unordered_map<std::string, std::string> table;
    for (std::uint32_t index = 0; index < *count; ++index) {
        const auto english = mo.text(std::size_t(*originals) + 8u * index);
        const auto shown = mo.text(std::size_t(*translations) + 8u * index);
        // One bad entry rejects the whole catalogue, so no half-filled table is returned. This
        // also ends the loop early when the count is larger than the file can hold.
        if (!english || !shown) return std::nullopt;
        // The empty msgid is the catalogue's header, never a player-facing text.
        if (!english->empty()) table.emplace(*english, *shown);
    }
    return table;
}

MoFileLocalizer::MoFileLocalizer(const std::filesystem::path& localeDirectory, const std::string& language) {
    const std::string languages = chosenLanguages(language);
    for (const std::string& candidate : catalogueCandidates(languages)) {
        const auto file = localeDirectory / candidate / "LC_MESSAGES" / "nestovo.mo";
        std::error_code error;
        // The error_code overload keeps a failed file check from throwing; the candidate is then
        // skipped without a console line.
        if (!std::filesystem::exists(file, error)) continue;
        auto table = read(file);
        if (!table) {
            Console::line("Translations could not be read: " + file.string());
            continue;
        }
        // Set only after a successful read. An unreadable "de_AT" is reported and "de" is tried
        // next; if none loads, both members stay empty and lookups return the English key.
        catalogue_ = candidate;
        translations_ = std::move(*table);
        return;
    }
}

std::string MoFileLocalizer::localizedString(const std::string& english) const {
    if (const auto it = translations_.find(english); it != translations_.end()) return it->second;
    return english;
}

}  // namespace nestovo::services
