/*
 * Checks how a language name turns into a message catalogue and how texts fall back to English
 * when there is none. The name comes from the caller or, when empty, from the environment; it is
 * checked for its shape, reduced to a language and looked up as a folder below the locale
 * directory. Two tests build their own folders in the temporary directory to show that a path
 * cannot escape and that damaged files are refused. The environment is shared by the whole
 * process, so the fixture saves and restores the variables involved.
 */
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Console.h"
#include "platform/services/LocaleNames.h"
#include "platform/services/Localization.h"
#include "platform/services/MoFileLocalizer.h"

namespace nestovo::services {
namespace {

const std::filesystem::path kLocaleDir = std::filesystem::path(NESTOVO_BUILD_BUNDLE_DIR) / "locale";

// Some tests set the environment the language is read from; each puts it back.
class MoFileLocalizerTest : public ::testing::Test {
protected:
    // Copies the values, because the pointer from getenv() may not survive a later setenv(). A
    // variable that is not set gets no entry, and that absence is what TearDown() goes by.
    void SetUp() override {
        for (const char* name : kNames)
            if (const char* value = std::getenv(name)) saved_[name] = value;
    }
    void TearDown() override {
        for (const char* name : kNames) {
            // A variable that was unset before is removed again, not set to an empty string, which
            // is a different state.
            if (auto it = saved_.find(name); it != saved_.end())
                ::setenv(name, it->second.c_str(), 1);
            else
                ::unsetenv(name);
        }
    }
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::map<std::string, std::string> saved_;
};

// The English text is the lookup key and also the fallback, so rows without a translation have the
// same text in english and shown.
struct Translation {
    const char* language;
    const char* english;
    const char* shown;
};

TEST_F(MoFileLocalizerTest, TranslatesFromTheCompiledCatalogues) {
    // Stops at once when the catalogues were not built; otherwise each translated row would fail
    // with plain English and hide the cause.
    ASSERT_TRUE(std::filesystem::exists(kLocaleDir / "de" / "LC_MESSAGES" / "nestovo.mo"));
    const Translation cases[] = {
        {"de", "Northern cardinal", "Rotkardinal"},
        {"de", "Steller\u2019s jay", "Diademhäher"},
        {"de", "That\u2019s not an egg.", "Das ist kein Ei."},
        {"de", "Catch the eggs.", "Fang die Eier."},
        {"de", "Game services are not available.", "Spieldienste sind nicht verfügbar."},
        {"fr", "Northern cardinal", "Cardinal rouge"},
        {"fr", "Oops.", "Oups."},
        {"fr", "That\u2019s not an egg.", "Ce n\u2019est pas un œuf."},
        {"de_AT", "Dove", "Taube"},                        // a country variant falls back to the language
        {"de_DE.UTF-8", "Dove", "Taube"},                  // a full locale name is accepted
        {"it:fr", "Dove", "Colombe"},                      // a list: the first language with a catalogue
        {"it", "Northern cardinal", "Northern cardinal"},  // no catalogue: English
        {"de", "Not a known text", "Not a known text"},    // no entry: English
        {"de", "Steller's jay", "Steller's jay"},          // the ASCII apostrophe is another key
        {"de", "", ""},                                    // never the catalogue's header
        {"C", "Dove", "Dove"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + ": " + c.english);
        const MoFileLocalizer localizer(kLocaleDir, c.language);
        EXPECT_EQ(localizer.localizedString(c.english), c.shown);
    }
}

TEST_F(MoFileLocalizerTest, InstalledInAProgramsLocalizationItServesLocalized) {
    const MoFileLocalizer localizer(kLocaleDir, "fr");
    Localization text;
    // The localizer is lent by pointer, so it is declared first and outlives its use here.
    // Installing null takes it out again and brings back the English text.
    text.install(&localizer);
    EXPECT_EQ(text.localized("Cowbird"), "Vacher");
    text.install(nullptr);
    EXPECT_EQ(text.localized("Cowbird"), "Cowbird");
}

TEST_F(MoFileLocalizerTest, WithoutALanguageTheEnvironmentDecides) {
    // A null variable is left unset for the row. The catalogue is the folder finally chosen:
    // "de_DE.UTF-8" loses its codeset, "de_DE" has no catalogue of its own, and "de" is what
    // remains. An empty catalogue means English.
    struct Env {
        const char* language;
        const char* lcAll;
        const char* lang;
        const char* catalogue;
        const char* shown;
    };
    const Env cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", "de", "Taube"},
        {nullptr, nullptr, "fr_FR.UTF-8", "fr", "Colombe"},        // what a browser whose language is fr-FR sets
        {nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", "fr", "Colombe"},  // LC_ALL before LANG
        {"fr:de", nullptr, "de_DE.UTF-8", "fr", "Colombe"},        // LANGUAGE's list first
        {"de", nullptr, "C", "", "Dove"},                          // a C locale means English
        {nullptr, nullptr, "C.UTF-8", "", "Dove"},
        {nullptr, nullptr, nullptr, "", "Dove"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language ? c.language : "-") + " " + (c.lcAll ? c.lcAll : "-") + " " +
                     (c.lang ? c.lang : "-"));
        // Clears the values of the previous row and of the shell that started the tests, including
        // LC_MESSAGES, which no row sets.
        for (const char* name : kNames) ::unsetenv(name);
        if (c.language) ::setenv("LANGUAGE", c.language, 1);
        if (c.lcAll) ::setenv("LC_ALL", c.lcAll, 1);
        if (c.lang) ::setenv("LANG", c.lang, 1);
        // The empty name is what makes the localizer ask the environment.
        const MoFileLocalizer localizer(kLocaleDir, "");
        EXPECT_EQ(localizer.catalogue(), c.catalogue);
        EXPECT_EQ(localizer.localizedString("Dove"), c.shown);
    }
}

// The language becomes part of a file path: only names of the usual shape may reach it.
TEST_F(MoFileLocalizerTest, ANameOfAnotherShapeIsOneLineAndTheDefaultLanguage) {
    // A real German catalogue is placed outside the locale directory, so a name that did escape
    // would show "Taube"; without it, an escape would find no file and pass unnoticed. The process
    // number keeps parallel runs apart.
    const std::filesystem::path outside =
        std::filesystem::temp_directory_path() / ("nestovo-locale-escape-" + std::to_string(::getpid()));
    std::filesystem::create_directories(outside / "LC_MESSAGES");
    std::filesystem::copy_file(kLocaleDir / "de" / "LC_MESSAGES" / "nestovo.mo", outside / "LC_MESSAGES" / "nestovo.mo",
                               std::filesystem::copy_options::overwrite_existing);
    // Forty steps up reach the root from a folder up to forty levels deep, as ".." at the root
    // stays there. The leading slash of the target is dropped so that the result is a relative
    // path, such as "../../tmp/name".
    std::string upward;
    for (int i = 0; i < 40; ++i) upward += "../";
    const std::string escape = upward + outside.string().substr(1);
    // A list with one bad entry is refused whole, even when another entry is well formed, as in
    // "de:fr/x". The string with the zero byte needs its explicit length of 4; without it, it
    // would end at "de" and be a good name.
    const std::string cases[] = {
        "zz:" + escape,
        escape,
        "de/../de",
        "../de",
        "de:fr/x",
        "de_DE/",
        "/de",
        "de\\x",
        "d",
        "deutsch",
        "de_de",
        "de_DE.UTF-8/x",
        "de@",
        "de.",
        "de:",
        ":de",
        std::string(300, 'd'),
        std::string("de\0x", 4),
        "de\n",
    };
    for (const auto& name : cases) {
        SCOPED_TRACE(name.substr(0, 60));
        // Pins the default language to English. Under a German environment the fallback would show
        // "Taube", just what an accepted bad name would show.
        for (const char* variable : kNames) ::unsetenv(variable);
        ::setenv("LC_ALL", "C.UTF-8", 1);
        ConsoleCapture console;
        const MoFileLocalizer localizer(kLocaleDir, name);
        EXPECT_EQ(localizer.catalogue(), "");
        EXPECT_EQ(localizer.localizedString("Dove"), "Dove");
        EXPECT_EQ(console.text().rfind("Unknown locale name, using the default language: ", 0), 0u) << console.text();
        // The name is echoed in the message, so "de\n" must not break it into two lines.
        EXPECT_EQ(std::count(console.text().begin(), console.text().end(), '\n'), 1) << console.text();
        // The fixed part of the message takes 49 characters, which leaves at most 70 for the name
        // and the newline; the name of 300 letters must therefore be cut.
        EXPECT_LT(console.text().size(), 120u);
    }
    std::filesystem::remove_all(outside);
}

// A damaged catalogue is refused whole and never read past its end; the texts stay English.
TEST_F(MoFileLocalizerTest, ADamagedCatalogueIsRefused) {
    std::ifstream in(kLocaleDir / "de" / "LC_MESSAGES" / "nestovo.mo", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Needed before bytes 8 to 11 are overwritten below, and it makes sure that half of the file
    // is still more than a few bytes.
    ASSERT_GT(good.size(), 64u);
    const auto dir = std::filesystem::temp_directory_path() / ("mo-test-" + std::to_string(::getpid()));
    const auto file = dir / "de" / "LC_MESSAGES" / "nestovo.mo";
    std::filesystem::create_directories(file.parent_path());
    std::string lyingCount = good;
    // These four bytes hold the number of texts in the catalogue's header. Read with the lowest
    // byte first they now say 0x0fffffff, about 268 million, far more than the file can hold,
    // while the rest stays intact.
    lyingCount[8] = '\xff', lyingCount[9] = '\xff', lyingCount[10] = '\xff', lyingCount[11] = '\x0f';
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"not a catalogue", "hello, this is not a catalogue at all"},
        {"cut short", good.substr(0, good.size() / 2)},
        {"count beyond the file", lyingCount},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before read() opens the file.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        EXPECT_FALSE(MoFileLocalizer::read(file));
        const MoFileLocalizer localizer(dir, "de");
        EXPECT_EQ(localizer.catalogue(), "");
        EXPECT_EQ(localizer.localizedString("Dove"), "Dove");
    }
    std::filesystem::remove_all(dir);
}

TEST(LocaleNameTest, AcceptsTheUsualShapesOnly) {
    // The parts come in a fixed order: language, then territory, codeset and modifier, each
    // optional. A language has two or three small letters; a territory is two capitals or three
    // digits, as in "es_419".
    for (const char* good : {"de", "fr", "ast", "de_DE", "es_419", "de_DE.UTF-8", "de_DE.utf8", "ca_ES@valencia",
                             "de_DE.ISO-8859-15@euro", "sr@latin", "C", "POSIX", "C.UTF-8"})
        EXPECT_TRUE(isLocaleName(good)) << good;
    for (const char* bad : {"", "d", "dddd", "DE", "de_D", "de_DEU", "de_12", "de-DE", "de_DE@", "de_DE.", "de/x", "..",
                            "de_DE@euro.UTF-8", "C_DE", "de:fr", "de\n"})
        EXPECT_FALSE(isLocaleName(bad)) << bad;
    EXPECT_TRUE(isLocaleList("fr:de_AT:de"));
    // The strict check refuses a list for a single empty entry, whereas wellFormedLocales() drops
    // what is malformed and keeps the rest in order: "fr:../x:de:" loses "../x" and the empty end
    // and becomes "fr:de".
    EXPECT_FALSE(isLocaleList("fr::de"));
    EXPECT_EQ(wellFormedLocales("fr:../x:de:"), "fr:de");
}

TEST(LocaleNameTest, TheLanguageDropsCodesetAndModifier) {
    EXPECT_EQ(languageFromLocaleName("de_DE.UTF-8"), "de_DE");
    EXPECT_EQ(languageFromLocaleName("ca_ES@valencia"), "ca_ES");
    EXPECT_EQ(languageFromLocaleName("fr"), "fr");
    // The C and POSIX locales name no language; the empty result stands for the untranslated
    // English texts.
    EXPECT_EQ(languageFromLocaleName("C"), "");
    EXPECT_EQ(languageFromLocaleName("C.UTF-8"), "");
    EXPECT_EQ(languageFromLocaleName("POSIX"), "");
}

}  // namespace
}  // namespace nestovo::services
