#include <filesystem>
#include <fstream>
#include <string>

#include "AutomationTestSupport.h"
#include "app/DesktopSettings.h"
#include "platform/core/Console.h"

namespace nestovo::app {
namespace {

class DesktopSettingsTest : public testing::AutomationTest {
protected:
    std::filesystem::path file() const { return dir() / "config" / "nestovo" / "settings.json"; }
    void write(const std::string& text) const {
        std::filesystem::create_directories(file().parent_path());
        std::ofstream(file(), std::ios::binary) << text;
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
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(file().parent_path())) ++entries;
    EXPECT_EQ(entries, 1) << "no temporary file left behind";
}

TEST_F(DesktopSettingsTest, AMissingOrDamagedFileGivesTheDefaults) {
    {
        ConsoleCapture console;
        EXPECT_EQ(DesktopSettings::load(file()), DesktopSettings{});
        EXPECT_EQ(console.text(), "") << "a first launch has nothing to say";
    }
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
        write(c.text);
        ConsoleCapture console;
        EXPECT_EQ(DesktopSettings::load(file()), DesktopSettings{});
        EXPECT_EQ(console.text(), "Settings file damaged, using the defaults: " + file().string() + "\n");
    }
    write(R"({"muted": true, "unknown": [1, 2, 3]})");
    DesktopSettings muted;
    muted.muted = true;
    EXPECT_EQ(DesktopSettings::load(file()), muted) << "fields of a later version are passed over";
}

TEST_F(DesktopSettingsTest, AFileWrittenBeforeThePlayerSettingsKeepsItsWindowAndGivesDefaultPlay) {
    write(R"({"window": {"size": [800, 600]}, "fullscreen": false, "muted": true})");
    const DesktopSettings loaded = DesktopSettings::load(file());
    EXPECT_EQ(loaded.width, 800);
    EXPECT_TRUE(loaded.muted);
    EXPECT_EQ(loaded.player, services::PlayerSettings{});
}

TEST_F(DesktopSettingsTest, TheFileLivesUnderTheConfigHome) {
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    const std::string kept = previous ? previous : "";
    setenv("XDG_CONFIG_HOME", "/tmp/nestovo-config", 1);
    EXPECT_EQ(DesktopSettings::defaultPath(), std::filesystem::path("/tmp/nestovo-config/nestovo/settings.json"));
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    EXPECT_NE(DesktopSettings::defaultPath().string().rfind("relative", 0), 0u) << "a relative config home is ignored";
    if (previous)
        setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace nestovo::app
