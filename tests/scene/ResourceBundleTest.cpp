#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/core/Console.h"
#include "platform/scene/ResourceBundle.h"

using namespace nestovo;
using namespace nestovo::scene;
namespace fs = std::filesystem;

namespace {

const fs::path kData = NESTOVO_TEST_DATA_DIR;

TEST(ResourceBundleNames, RejectNamesThatCouldLeaveTheBundle) {
    const std::string unsafe[] = {"",          "../x",        "a/b",     "/etc/passwd", "a\\b",  std::string("a\0b", 3),
                                  "..",        "x..",         "..x",     "C:evil",      "\\\\server\\share", "images/egg",
                                  "/",         std::string(1, '\0')};
    for (const auto& name : unsafe) EXPECT_FALSE(ResourceBundle::isSafeName(name)) << '"' << name << '"';
    const char* safe[] = {"egg", "jay01-47", "LevelOne", "click.m4a", "Poof.sks", "cardinal-egg", "a b", "."};
    for (const char* name : safe) EXPECT_TRUE(ResourceBundle::isSafeName(name)) << name;
}

TEST(ResourceBundleNames, UnsafeNamesResolveToNothingEverywhere) {
    const ResourceBundle bundle(kData / "bundle", kData / "overrides");
    for (const char* name : {"../bundle/images/egg", "../overrides/egg", "/etc/passwd", "..", "scenes/Plain"}) {
        EXPECT_FALSE(bundle.imagePath(name)) << name;
        EXPECT_FALSE(bundle.soundPath(name)) << name;
        EXPECT_FALSE(bundle.sceneFilePath(name)) << name;
        EXPECT_FALSE(bundle.particleFilePath(name)) << name;
    }
    EXPECT_FALSE(bundle.sceneFilePath("../bundle/scenes/Plain"));
    EXPECT_FALSE(bundle.particleFilePath("../particles/Snow.sks"));
}

TEST(ResourceBundleLookup, ImagesLookInTheOverrideFolderFirst) {
    const ResourceBundle withOverrides(kData / "bundle", kData / "overrides");
    EXPECT_EQ(withOverrides.imagePath("egg"), kData / "overrides" / "egg.png");
    EXPECT_EQ(withOverrides.imagePath("cloud"), kData / "bundle" / "images" / "cloud.png");
    EXPECT_FALSE(withOverrides.imagePath("missing"));
    const ResourceBundle plain(kData / "bundle");
    EXPECT_EQ(plain.imagePath("egg"), kData / "bundle" / "images" / "egg.png");
}

TEST(ResourceBundleLookup, SoundsMapTheirStemThroughTheManifest) {
    ConsoleCapture console;
    const ResourceBundle bundle(kData / "bundle");
    EXPECT_EQ(bundle.soundPath("click.m4a"), kData / "bundle" / "sounds" / "click-real.wav");
    EXPECT_EQ(bundle.soundPath("frog.m4a"), kData / "bundle" / "sounds" / "frog.ogg");  // not in the map
    EXPECT_FALSE(bundle.soundPath("gone.m4a"));    // mapped to a file the bundle lacks
    EXPECT_FALSE(bundle.soundPath("sneaky.m4a"));  // mapped outside the bundle: refused
    EXPECT_FALSE(bundle.soundPath("rooted.m4a"));
    EXPECT_FALSE(bundle.soundPath("silence.m4a"));
    // The two entries that point outside the bundle were refused, one line each.
    EXPECT_EQ(std::count(console.text().begin(), console.text().end(), '\n'), 2);
}

TEST(ResourceBundleLookup, ABundleWithoutManifestStillFindsItsFiles) {
    ConsoleCapture console;
    const ResourceBundle bare(kData / "bare");
    EXPECT_EQ(bare.soundPath("click.m4a"), kData / "bare" / "sounds" / "click.wav");
    EXPECT_EQ(bare.sceneFilePath("Plain"), kData / "bare" / "scenes" / "Plain.json");
    EXPECT_EQ(console.text(), "");
    const ResourceBundle none;
    EXPECT_FALSE(none.sceneFilePath("Plain"));
    EXPECT_FALSE(none.imagePath("egg"));
}

TEST(ResourceBundleLookup, SceneAndParticleFilesWithOrWithoutSks) {
    const ResourceBundle bundle(kData / "bundle");
    EXPECT_EQ(bundle.sceneFilePath("Plain"), kData / "bundle" / "scenes" / "Plain.json");
    EXPECT_EQ(bundle.sceneFilePath("Plain.sks"), kData / "bundle" / "scenes" / "Plain.json");
    EXPECT_EQ(bundle.particleFilePath("Snow.sks"), kData / "bundle" / "particles" / "Snow.json");
    EXPECT_EQ(bundle.particleFilePath("Snow"), kData / "bundle" / "particles" / "Snow.json");
    EXPECT_FALSE(bundle.particleFilePath("Plain"));
    EXPECT_FALSE(bundle.sceneFilePath(".sks"));
    EXPECT_EQ(bundle.localeDirectory(), kData / "bundle" / "locale");
}

TEST(ResourceBundleShared, CanBePointedAtAFixture) {
    const ResourceBundle before = ResourceBundle::shared();
    ResourceBundle::setShared(ResourceBundle(kData / "bundle"));
    EXPECT_EQ(ResourceBundle::shared().root(), kData / "bundle");
    EXPECT_TRUE(ResourceBundle::shared().sceneFilePath("Plain"));
    ResourceBundle::setShared(before);
}

}  // namespace
