/*
 * Builds the list of pictures to bake, pairing each file name with a function that paints it
 * later. Names come from the bird and level catalogues, and a set drops repeats so that the first
 * job for a name wins. Nothing is painted while the list is built, so every painter captures what
 * it needs by value. The egg types are gathered first from the species and then from the levels,
 * and the list of jobs draws on them.
 */
#include "tools/bake/BundleContents.h"

#include <set>
#include <stdexcept>

#include "birds/BirdFrames.h"
#include "birds/Catalogue.h"
#include "levels/LevelCatalogue.h"
#include "levels/LevelTextures.h"
#include "levels/TitleFrames.h"
#include "tools/bake/FlatArt.h"
#include "tools/bake/art3d/Art3D.h"

namespace nestovo::bake {

namespace {

constexpr std::string_view kDecoyPrefix = "decoy-";

/// The decoy number of "decoy-N".
int decoyNumber(const std::string& name) {
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
    if (name.rfind(kDecoyPrefix, 0) != 0) throw std::runtime_error("not a decoy name: " + name);
    // std::stoi throws as well when no number follows the prefix.
    return std::stoi(name.substr(kDecoyPrefix.size()));
}

}  // namespace

std::string titleFrameImage(int k) { return levels::startButtonFrame(levels::kStartButtonWord, k); }
// Uses the same prefix that decoyNumber strips, so "decoy-7" and 7 convert both ways.
std::string decoyImage(int k) { return std::string(kDecoyPrefix) + std::to_string(k); }

// The set spots repeats while the vector keeps the order of first appearance, which a set alone
// would lose.
std::vector<std::string> eggTypes() {
    std::vector<std::string> types;
    std::set<std::string> seen;
    auto add = [&](std::string_view type) {
        if (seen.emplace(type).second) types.emplace_back(type);
    };
    for (const birds::Species& species : birds::speciesCatalogue()) add(species.type);
    for (const levels::LevelDefinition& level : levels::levelCatalogue())
        for (const std::string& type : level.birdCandidates) add(type);
    return types;
}

std::string titleEggImage() {
    const levels::LevelDefinition* first = levels::findLevel(levels::kFirstLevel);
    // Throws instead of returning an empty name; the check also protects front(), which is
    // undefined on an empty list.
    if (!first || first->birdCandidates.empty()) throw std::runtime_error("the first level has no bird candidates");
    return birds::eggImageName(first->birdCandidates.front());
}

std::vector<ImageJob> imageJobs(const std::vector<std::string>& startWords) {
    std::vector<ImageJob> jobs;
    std::set<std::string> names;
    auto add = [&](std::string name, std::function<Image()> paint) {
        // The name is copied into the set before it is moved into the job, so the order of these
        // two steps matters.
        if (names.insert(name).second) jobs.push_back({std::move(name), std::move(paint)});
    };

    add(std::string(kEmptyImage), art::empty);
    std::vector<std::string> words{std::string(levels::kStartButtonWord)};
    words.insert(words.end(), startWords.begin(), startWords.end());
    // The jobs outlive this loop and the local word list, so k and word are captured by value.
    for (const std::string& word : words)
        for (int k = 0; k < art::kTitleFrameCount; ++k)
            add(levels::startButtonFrame(word, k), [k, word] { return art::titleFrame(k, word); });
    add(std::string(art::kTitleNameImage), art::titleName);
    for (int k = 0; k < static_cast<int>(levels::cloudNames().size()); ++k)
        add(levels::cloudNames()[static_cast<std::size_t>(k)], [k] { return art::cloud(k); });
    for (const art::NamedArt& item : art::particleTextures()) add(std::string(item.name), item.paint);
    for (const art::NamedArt& item : art::interfaceArt()) add(std::string(item.name), item.paint);

    // Decoys: every number up to the last, and whatever the levels name.
    std::set<int> decoys;
    for (int k = 0; k < kDecoyCount; ++k) decoys.insert(k);
    // The set merges both sources in ascending order: a level naming decoy 5 adds nothing, while
    // one naming decoy 20 adds a single job after 0 to 13. A name without the prefix throws out of
    // imageJobs.
    for (const std::string& name : levels::allDecoyNames()) decoys.insert(decoyNumber(name));
    for (int k : decoys) add(decoyImage(k), [k] { return art3d::renderDecoy(k); });

    for (const std::string& type : eggTypes())
        add(birds::eggImageName(type), [type] { return art3d::renderEgg(type); });

    // Birds: every named rotation frame and every preview frame of each frame set.
    // A species without its own frames shows the cowbird's, painted with the cowbird.
    for (const birds::Species& species : birds::speciesCatalogue()) {
        if (!species.hasOwnFrames()) continue;
        const std::string type(species.type);
        const auto& rotation = birds::rotationFrameNames(type);
        for (int k = 0; k < static_cast<int>(rotation.size()); ++k) {
            const std::string& name = rotation[static_cast<std::size_t>(k)];
            // Slots holding the empty image are skipped, but k still counts them, so the painter
            // receives the frame's true position in the rotation.
            if (name != kEmptyImage) add(name, [type, k] { return art3d::renderBirdFrame(type, k); });
        }
        const auto& previews = birds::previewFrameNames(type);
        for (int k = 0; k < static_cast<int>(previews.size()); ++k)
            add(previews[static_cast<std::size_t>(k)], [type, k] { return art3d::renderBirdPreview(type, k); });
    }

    // Perch frames are named per family, and k is both the index of the name and the frame number
    // given to the painter.
    for (const std::string& family : levels::allPerchFamilies()) {
        const auto frames = levels::perchFrameNames(family);
        for (int k = 0; k < static_cast<int>(frames.size()); ++k)
            add(frames[static_cast<std::size_t>(k)], [family, k] { return art3d::renderPerchFrame(family, k); });
    }
    return jobs;
}

}  // namespace nestovo::bake
