#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "AutomationTestSupport.h"
#include "app/DesktopSettings.h"
#include "platform/core/Console.h"

namespace nestovo::app {
namespace {

class DesktopSettingsTest : public testing::AutomationTest {
protected:
    // Lies two folders below dir(), and nothing here creates them, so a test that starts with
    // save() also proves that save() makes its own parents.
    std::filesystem::path file() const { return dir() / "config" / "nestovo" / "settings.json"; }
    // A sibling of file(), so removing the parent folder clears both. The name has to match the
    // one in the console line that the tests compare.
    std::filesystem::path aside() const { return file().parent_path() / "settings.unreadable.json"; }
    void write(const std::string& text) const {
        // An ofstream does not create folders, and without this the write would fail silently and
        // load() would see a missing file.
        std::filesystem::create_directories(file().parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a test calls load().
        std::ofstream(file(), std::ios::binary) << text;
    }
    // Gives an empty string when the file cannot be opened.
    std::string readAside() const {
        std::ifstream in(aside(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(DesktopSettingsTest, WhatIsSavedComesBackAndNothingElseIsLeftBeside) {
    DesktopSettings kept;
    kept.width = 1600;
    kept.height = 900;
    kept.x = -1200;
    kept.y = 40;
    kept.fullscreen = true;
    kept.muted = true;
    kept.player.effectsVolume = 40;
    kept.player.largeText = true;
    kept.player.reducedMotion = true;
    kept.player.relaxed = true;
    ASSERT_TRUE(kept.save(file())) << "the folder is made when missing";
    EXPECT_EQ(DesktopSettings::load(file()), kept);
    // In the forms earlier versions wrote and read: a volume as a number, a switch as true or
    // false, the text size as its word.
    std::ifstream in(file());
    const auto written = nlohmann::json::parse(in);
    EXPECT_EQ(written["effectsVolume"], 40);
    EXPECT_EQ(written["textSize"], "large");
    EXPECT_EQ(written["reducedMotion"], true);
    EXPECT_EQ(written["relaxed"], true);
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(file().parent_path())) ++entries;
    EXPECT_EQ(entries, 1) << "no temporary file left behind";
}

TEST_F(DesktopSettingsTest, AMissingOrDamagedFileGivesTheDefaults) {
    {
        // The block ends this capture before the loop below starts its own.
        ConsoleCapture console;
        EXPECT_EQ(DesktopSettings::load(file()), DesktopSettings{});
        EXPECT_EQ(console.text(), "") << "a first launch has nothing to say";
    }
    // One bad value is enough to give up the whole file: the result is compared with a complete
    // default object, not field by field. In the row with size [10, 800] the fault is the 10
    // alone, yet the file still counts as damaged and is moved aside.
    const struct {
        const char* what;
        const char* text;
    } damaged[] = {
        {"empty", ""},
        {"not JSON", "{\"window\": "},
        {"not an object", "[1, 2]"},
        {"size of the wrong kind", R"({"window": {"size": ["wide", 800]}})"},
        {"size too small", R"({"window": {"size": [10, 800]}})"},
        {"size too large", R"({"window": {"size": [450, 99999]}})"},
        {"one coordinate", R"({"window": {"position": [5]}})"},
        {"far away", R"({"window": {"position": [5, 9000000000]}})"},
        {"fullscreen as text", R"({"fullscreen": "yes"})"},
        {"muted as a number", R"({"muted": 1})"},
        {"volume too loud", R"({"effectsVolume": 101})"},
        {"volume as text", R"({"effectsVolume": "loud"})"},
        {"unknown text size", R"({"textSize": "huge"})"},
        {"reduced motion as a number", R"({"reducedMotion": 1})"},
        {"relaxed as a list", R"({"relaxed": [true]})"},
    };
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.what);
        // Clears the copy set aside by the row before, so readAside() cannot return older bytes.
        // It has to come before write(), which makes the folder again.
        std::filesystem::remove_all(file().parent_path());
        write(c.text);
        ConsoleCapture console;
        EXPECT_EQ(DesktopSettings::load(file()), DesktopSettings{});
        // An exact match, so a second line or a different path in the message fails too.
        EXPECT_EQ(console.text(), "Settings file damaged, using the defaults: " + file().string() +
                                      "; kept it as settings.unreadable.json\n");
        EXPECT_EQ(readAside(), c.text) << "what the player had is kept beside, byte for byte";
    }
    // The unknown key holds an array, yet the file is not damaged: muted is still taken from it
    // and the other fields keep their defaults.
    write(R"({"muted": true, "unknown": [1, 2, 3]})");
    DesktopSettings muted;
    muted.muted = true;
    EXPECT_EQ(DesktopSettings::load(file()), muted) << "fields of a later version are passed over";
}

// Numbers at the edges of what JSON integers hold: read as signed, 2^64 - 1 wrapped to -1 and
// -2^63 went through std::llabs, which cannot represent its magnitude.
TEST_F(DesktopSettingsTest, NumbersAreReadWholeAndOutOfRangeIsDamaged) {
    // The last row sits on four limits at once, position -100000 and 100000 and size 64 and 16384,
    // so all four are inclusive; 100001 in an earlier row is one step past. 9223372036854775807
    // fits a signed 64-bit integer and is refused by range alone, and 450.5 is refused rather than
    // rounded.
    const struct {
        const char* text;
        bool damaged;
    } cases[] = {
        {R"({"window": {"position": [18446744073709551615, 5]}})", true},
        {R"({"window": {"position": [-9223372036854775808, 5]}})", true},
        {R"({"window": {"position": [9223372036854775807, 5]}})", true},
        {R"({"window": {"position": [5, 100001]}})", true},
        {R"({"window": {"size": [18446744073709551615, 800]}})", true},
        {R"({"window": {"size": [450, -9223372036854775808]}})", true},
        {R"({"window": {"size": [450.5, 800]}})", true},
        {R"({"window": {"position": [-100000, 100000], "size": [64, 16384]}})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // An empty result means damaged. Parsing text directly keeps files and console lines out
        // of this test.
        const auto parsed = DesktopSettings::parse(c.text);
        EXPECT_EQ(!parsed, c.damaged);
        // Keeps the lines below from reading an empty result. The numbers they expect belong to
        // the one accepted row, so another accepted row would need its own expected values.
        if (!parsed) continue;
        EXPECT_EQ(parsed->x, -100000);
        EXPECT_EQ(parsed->y, 100000);
        EXPECT_EQ(parsed->width, 64);
        EXPECT_EQ(parsed->height, 16384);
    }
}

// What is not a settings file at all is never opened for reading (a FIFO would hold the launch,
// a link to /dev/zero would be read for ever, a huge file held in memory), and a folder no longer
// ends the program: each is the defaults, one line, and is kept aside so the next settings can
// be written.
TEST_F(DesktopSettingsTest, WhatIsNotASettingsFileIsKeptAsideAndNeverWaitedOn) {
    // `make` creates the odd entry at the settings path, and `kept` is the type that must then be
    // found at aside(), which shows the entry itself was moved and not replaced by a copy of its
    // contents.
    const struct {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
        std::filesystem::file_type kept;
    } cases[] = {
        {"a folder", [](const auto& at) { std::filesystem::create_directories(at / "inside"); },
         std::filesystem::file_type::directory},
        {"a FIFO", [](const auto& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, std::filesystem::file_type::fifo},
        {"a link to /dev/zero", [](const auto& at) { std::filesystem::create_symlink("/dev/zero", at); },
         std::filesystem::file_type::symlink},
        {"100 MB",
         [](const auto& at) {
             // The stream closes at the end of the statement, so the two bytes are on disk before
             // resize_file() extends the file with zeros.
             std::ofstream(at) << "{}";
             std::filesystem::resize_file(at, 100 * 1000 * 1000);
         },
         std::filesystem::file_type::regular},
        {"just past the cap",
         [](const auto& at) {
             // The text is valid JSON, since trailing spaces are allowed, so length alone makes it
             // damaged. The padding already equals the cap, which puts the file 15 bytes over, the
             // length of the object in front.
             std::ofstream(at) << "{\"muted\": true}" << std::string(DesktopSettings::kLargestFileBytes, ' ');
         },
         std::filesystem::file_type::regular},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // remove_all() does not follow symbolic links, so the link set aside by an earlier row
        // goes without touching /dev/zero.
        std::filesystem::remove_all(file().parent_path());
        // Makes the folder but leaves the settings name free, as mkfifo() and create_symlink()
        // fail on a name that is taken.
        std::filesystem::create_directories(file().parent_path());
        c.make(file());
        ConsoleCapture console;
        EXPECT_EQ(DesktopSettings::load(file()), DesktopSettings{});
        EXPECT_EQ(console.text(), "Settings file damaged, using the defaults: " + file().string() +
                                      "; kept it as settings.unreadable.json\n");
        // symlink_status() looks at the link itself; status() would follow it and report the
        // device behind it.
        EXPECT_EQ(std::filesystem::symlink_status(aside()).type(), c.kept);
        // The name must be free even of a link whose target is missing, which a plain exists()
        // would report as absent.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(file())));
        DesktopSettings next;
        next.muted = true;
        EXPECT_TRUE(next.save(file()));
        EXPECT_EQ(DesktopSettings::load(file()), next) << "the next settings are written where the old ones were";
    }
    // A file of just the largest size is still read.
    std::filesystem::remove_all(file().parent_path());
    // Padded to exactly kLargestFileBytes, so the cap itself is inclusive. Seeing muted come back
    // true proves the content was parsed and not replaced by defaults.
    const std::string muted = "{\"muted\": true}";
    write(muted + std::string(DesktopSettings::kLargestFileBytes - muted.size(), ' '));
    ConsoleCapture console;
    EXPECT_TRUE(DesktopSettings::load(file()).muted);
    EXPECT_EQ(console.text(), "");
}

TEST_F(DesktopSettingsTest, AFileWrittenBeforeThePlayerSettingsKeepsItsWindowAndGivesDefaultPlay) {
    // None of the player's keys are present. A missing key counts as its default and not as
    // damage, or the window size here would be lost with it.
    write(R"({"window": {"size": [800, 600]}, "fullscreen": false, "muted": true})");
    const DesktopSettings loaded = DesktopSettings::load(file());
    EXPECT_EQ(loaded.width, 800);
    EXPECT_TRUE(loaded.muted);
    EXPECT_EQ(loaded.player, services::PlayerSettings{});
}

TEST_F(DesktopSettingsTest, TheFileLivesUnderTheConfigHome) {
    // The value is copied into a string at once because a later setenv() may invalidate the
    // pointer. After that `previous` serves just to tell whether the variable was set.
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    const std::string kept = previous ? previous : "";
    setenv("XDG_CONFIG_HOME", "/tmp/nestovo-config", 1);
    EXPECT_EQ(DesktopSettings::defaultPath(), std::filesystem::path("/tmp/nestovo-config/nestovo/settings.json"));
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    // rfind() with position 0 can match at the start alone, so this is a test for "does not begin
    // with".
    EXPECT_NE(DesktopSettings::defaultPath().string().rfind("relative", 0), 0u) << "a relative config home is ignored";
    // Unset and set-but-empty are different states, hence the two branches. The checks above are
    // EXPECT and not ASSERT, so a failure still reaches this point and later tests get the
    // environment back.
    if (previous)
        setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace nestovo::app
