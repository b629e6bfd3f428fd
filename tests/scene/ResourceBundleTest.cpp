/*
 * Checks how plain resource names become file paths, and that two engine contexts in one process
 * stay apart. The lookup tests run against folders of test data and compare whole paths, so they
 * fix the search order as well as the result. A name is first checked for its form and then looked
 * up by kind, each kind having its own folder. The last test drives two contexts side by side and,
 * at each step, uses one before looking at the other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Console.h"
#include "platform/scene/Action.h"
#include "platform/scene/EngineContext.h"
#include "platform/scene/ResourceBundle.h"
#include "platform/scene/View.h"

using namespace nestovo;
using namespace nestovo::scene;
namespace fs = std::filesystem;

namespace {

// The build defines this macro; the expected paths below are built from it, so the tests do not
// depend on the working directory.
const fs::path kData = NESTOVO_TEST_DATA_DIR;

TEST(ResourceBundleNames, RejectNamesThatCouldLeaveTheBundle) {
    // These are std::string rather than C strings because two entries contain a zero character,
    // which would end a C string early. The explicit length 3 keeps all of "a\0b".
    const std::string unsafe[] = {"",
                                  "../x",
                                  "a/b",
                                  "/etc/passwd",
                                  "a\\b",
                                  std::string("a\0b", 3),
                                  "..",
                                  "x..",
                                  "..x",
                                  "C:evil",
                                  "\\\\server\\share",
                                  "images/egg",
                                  "/",
                                  std::string(1, '\0')};
    for (const auto& name : unsafe) EXPECT_FALSE(ResourceBundle::isSafeName(name)) << '"' << name << '"';
    // A single dot passes, alone or before an extension. Two dots in a row are refused even at the
    // edge of a longer name, as in "x..".
    const char* safe[] = {"egg", "jay01-47", "LevelOne", "click.m4a", "Poof.sks", "cardinal-egg", "a b", "."};
    for (const char* name : safe) EXPECT_TRUE(ResourceBundle::isSafeName(name)) << name;
}

TEST(ResourceBundleNames, UnsafeNamesResolveToNothingEverywhere) {
    // The override folder matters here: from inside it, "../bundle/images/egg" and
    // "../overrides/egg" lead to images that exist. An empty result therefore comes from refusing
    // the name, not from a missing file.
    const ResourceBundle bundle(kData / "bundle", kData / "overrides");
    for (const char* name : {"../bundle/images/egg", "../overrides/egg", "/etc/passwd", "..", "scenes/Plain"}) {
        EXPECT_FALSE(bundle.imagePath(name)) << name;
        EXPECT_FALSE(bundle.soundPath(name)) << name;
        EXPECT_FALSE(bundle.sceneFilePath(name)) << name;
        EXPECT_FALSE(bundle.particleFilePath(name)) << name;
    }
    EXPECT_FALSE(bundle.sceneFilePath("../bundle/scenes/Plain"));
    // Seen from the particles folder this leads back to Snow.json, which exists, so again the name
    // alone is the reason for refusal.
    EXPECT_FALSE(bundle.particleFilePath("../particles/Snow.sks"));
}

TEST(ResourceBundleLookup, ImagesLookInTheOverrideFolderFirst) {
    const ResourceBundle withOverrides(kData / "bundle", kData / "overrides");
    EXPECT_EQ(withOverrides.imagePath("egg"), kData / "overrides" / "egg.png");
    // The override folder has no cloud, so the search goes on to the bundle's images. Override
    // files lie directly in their folder, without an "images" level.
    EXPECT_EQ(withOverrides.imagePath("cloud"), kData / "bundle" / "images" / "cloud.png");
    EXPECT_FALSE(withOverrides.imagePath("missing"));
    const ResourceBundle plain(kData / "bundle");
    EXPECT_EQ(plain.imagePath("egg"), kData / "bundle" / "images" / "egg.png");
}

TEST(ResourceBundleLookup, SoundsMapTheirStemThroughTheManifest) {
    // Capturing starts before the bundle is built, so a line written while its manifest is read is
    // counted too.
    ConsoleCapture console;
    const ResourceBundle bundle(kData / "bundle");
    // The asked-for extension is dropped: "click" is the key in the map, and the file found may be
    // of another type. A stem without an entry is tried as a file name instead, as "frog" is next.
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
    // With no map the stem is used as it stands, so this gives click.wav where the other bundle
    // gives click-real.wav. The lack of a manifest is normal and writes nothing.
    EXPECT_EQ(bare.soundPath("click.m4a"), kData / "bare" / "sounds" / "click.wav");
    EXPECT_EQ(bare.sceneFilePath("Plain"), kData / "bare" / "scenes" / "Plain.json");
    EXPECT_EQ(console.text(), "");
    // A default-built bundle has no folder, and lookups in it come back empty.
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
    // Plain exists as a scene only; the kinds do not share a folder.
    EXPECT_FALSE(bundle.particleFilePath("Plain"));
    // Taking off the suffix leaves an empty name, which is refused.
    EXPECT_FALSE(bundle.sceneFilePath(".sks"));
    EXPECT_EQ(bundle.localeDirectory(), kData / "bundle" / "locale");
}

// Stands in for a sound device by noting the names in the order they were played.
struct CountingOutput : AudioOutput {
    void play(const std::string& name) override { played.push_back(name); }
    std::vector<std::string> played;
};

// Two programs in one process (the script fuzzer makes one per input) must not see each
// other's bundle, scene classes, random draws, queued work, sounds or steps.
TEST(EngineContexts, TwoShareNothing) {
    // Both contexts get the same seed on purpose, since the draws are compared below; only their
    // bundles differ.
    EngineContext fixture(ResourceBundle(kData / "bundle"), 5);
    EngineContext empty(ResourceBundle(), 5);
    EXPECT_TRUE(fixture.bundle().sceneFilePath("Plain"));
    EXPECT_FALSE(empty.bundle().sceneFilePath("Plain"));
    EXPECT_TRUE(fixture.loadScene("Plain"));
    EXPECT_FALSE(empty.loadScene("Plain"));

    fixture.sceneClasses().add("Marked", [] { return std::make_shared<Scene>(); });
    EXPECT_TRUE(fixture.sceneClasses().make("Marked"));
    EXPECT_FALSE(empty.sceneClasses().make("Marked"));

    // Same seed, same draws, whatever the other one drew in between.
    std::vector<int> drawn;
    // One context makes all five draws before the other begins. With a shared generator the second
    // loop would see draws six to ten and differ.
    for (int i = 0; i < 5; ++i) drawn.push_back(fixture.random().below(1000));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(empty.random().below(1000), drawn[static_cast<std::size_t>(i)]);

    int ran = 0;
    fixture.mainQueue().post([&] { ++ran; });
    // The other queue is drained first: if the two were one, the posted work would already have
    // run here.
    empty.mainQueue().drain();
    EXPECT_EQ(ran, 0);
    fixture.mainQueue().drain();
    EXPECT_EQ(ran, 1);

    CountingOutput heard;
    // Only one context gets this output, yet both scenes below ask for the same sound.
    fixture.setAudio(&heard);
    View fixtureView(fixture), emptyView(empty);
    for (View* view : {&fixtureView, &emptyView}) {
        auto scene = std::make_shared<Scene>();
        view->presentScene(scene);
        scene->runAction(Action::playSound("click.m4a", false));
    }
    // The view without the output steps first. The list is still empty afterwards, which also
    // shows that runAction alone plays nothing: the action waits for its own view to advance.
    emptyView.advance(1.0 / 60);
    EXPECT_TRUE(heard.played.empty());
    EXPECT_FALSE(fixture.stepClock().current() > 0) << "a step of one view is not a step of the other";
    fixtureView.advance(1.0 / 60);
    EXPECT_EQ(heard.played, std::vector<std::string>{"click.m4a"});
}

}  // namespace
