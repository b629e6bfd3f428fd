#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "platform/services/GettextLocalizer.h"
#include "platform/services/MoFileLocalizer.h"

namespace nestovo::services {
namespace {

const std::filesystem::path kLocaleDir = std::filesystem::path(NESTOVO_BUILD_BUNDLE_DIR) / "locale";

// GettextLocalizer sets LANGUAGE and LC_MESSAGES; each test puts the environment back.
class MoFileLocalizerTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kNames)
            if (const char* value = std::getenv(name)) saved_[name] = value;
    }
    void TearDown() override {
        for (const char* name : kNames) {
            if (auto it = saved_.find(name); it != saved_.end())
                ::setenv(name, it->second.c_str(), 1);
            else
                ::unsetenv(name);
        }
    }
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::map<std::string, std::string> saved_;
};

struct Translation {
    const char* language;
    const char* english;
    const char* shown;
};

// Both localizers read the same catalogues and must show the same texts.
TEST_F(MoFileLocalizerTest, ShowsWhatGettextShows) {
    const Translation cases[] = {
        {"de", "Northern cardinal", "Rotkardinal"},
        {"de", "Steller\u2019s jay", "Diademhäher"},
        {"de", "Game services are not available.", "Spieldienste sind nicht verfügbar."},
        {"fr", "That\u2019s not an egg.", "Ce n\u2019est pas un œuf."},
        {"de_AT", "Dove", "Taube"},        // a country variant falls back to the language
        {"de_DE.UTF-8", "Dove", "Taube"},  // a full locale name is accepted
        {"it:fr", "Dove", "Colombe"},      // a list: the first language with a catalogue
        {"it", "Northern cardinal", "Northern cardinal"},
        {"de", "Not a known text", "Not a known text"},
        {"de", "", ""},  // never the catalogue's header
        {"C", "Dove", "Dove"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + ": " + c.english);
        const MoFileLocalizer localizer(kLocaleDir, c.language);
        EXPECT_EQ(localizer.localizedString(c.english), c.shown);
        if (std::string(c.language).find(':') == std::string::npos) {
            const GettextLocalizer gettext(kLocaleDir, c.language);
            EXPECT_EQ(localizer.localizedString(c.english), gettext.localizedString(c.english));
        }
    }
}

TEST_F(MoFileLocalizerTest, WithoutALanguageTheEnvironmentDecides) {
    for (const char* name : kNames) ::unsetenv(name);
    ::setenv("LANG", "fr_FR.UTF-8", 1);  // what a browser whose language is fr-FR sets
    EXPECT_EQ(MoFileLocalizer(kLocaleDir, "").localizedString("Dove"), "Colombe");
    ::setenv("LANG", "C.UTF-8", 1);
    EXPECT_EQ(MoFileLocalizer(kLocaleDir, "").catalogue(), "");
}

// A damaged catalogue is refused whole and never read past its end; the texts stay English.
TEST_F(MoFileLocalizerTest, ADamagedCatalogueIsRefused) {
    std::ifstream in(kLocaleDir / "de" / "LC_MESSAGES" / "nestovo.mo", std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(good.size(), 64u);
    const auto dir = std::filesystem::temp_directory_path() / ("mo-test-" + std::to_string(::getpid()));
    const auto file = dir / "de" / "LC_MESSAGES" / "nestovo.mo";
    std::filesystem::create_directories(file.parent_path());
    std::string lyingCount = good;
    lyingCount[8] = '\xff', lyingCount[9] = '\xff', lyingCount[10] = '\xff', lyingCount[11] = '\x0f';
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"not a catalogue", "hello, this is not a catalogue at all"},
        {"cut short", good.substr(0, good.size() / 2)},
        {"count beyond the file", lyingCount},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        EXPECT_FALSE(MoFileLocalizer::read(file));
        const MoFileLocalizer localizer(dir, "de");
        EXPECT_EQ(localizer.catalogue(), "");
        EXPECT_EQ(localizer.localizedString("Dove"), "Dove");
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace nestovo::services
