#include "tools/bake/BundleWriter.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "levels/LevelCatalogue.h"
#include "levels/SceneSchema.h"
#include "levels/TitleFrames.h"
#include "platform/core/Console.h"
#include "tools/bake/Beds.h"
#include "tools/bake/BundleContents.h"
#include "tools/bake/FlatArt.h"
#include "tools/bake/OggVorbis.h"
#include "tools/bake/ParticleFiles.h"
#include "tools/bake/SceneLayout.h"
#include "tools/bake/Sounds.h"
#include "tools/bake/Translations.h"
#include "tools/bake/Wav.h"

namespace nestovo::bake {

namespace fs = std::filesystem;

namespace {

/// Collects failures from several threads; each becomes one console line.
class Failures {
public:
    void add(const std::string& what) {
        // The lock covers the console call too, so lines from different threads cannot interleave.
        std::lock_guard lock(mutex_);
        Console::line("nestovo-bake: " + what);
        ++count_;
    }
    bool any() const { return count_ > 0; }

private:
    std::mutex mutex_;
    // Atomic so that any() can read it without taking the mutex.
    std::atomic<int> count_{0};
};

bool writeText(const fs::path& path, const std::string& text) {
    // Binary mode keeps "\n" as it is on Windows, so the files have the same line endings on every
    // platform.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    return static_cast<bool>(file);
}

/// Empties and recreates one folder of the bundle.
bool freshFolder(const fs::path& folder, Failures& failures) {
    std::error_code error;
    // Clears out files left by an earlier bake. A folder that does not exist is no error here, and
    // after a real error the creation is skipped so that the first message survives.
    fs::remove_all(folder, error);
    if (!error) fs::create_directories(folder, error);
    if (error) failures.add("cannot prepare " + folder.string() + ": " + error.message());
    return !error;
}

/// The translations of the start button's word, each once; those the button cannot show are
/// failures.
std::vector<std::string> startWords(const fs::path& localeDirectory, Failures& failures) {
    std::vector<std::string> words;
    // An empty path means no translations, which leaves the English word alone.
    if (localeDirectory.empty()) return words;
    for (const auto& [language, word] : translationsOf(localeDirectory, levels::kStartButtonWord)) {
        if (!art::fitsStartButton(word)) {
            failures.add("the " + language + " translation of \"" + std::string(levels::kStartButtonWord) + "\", \"" +
                         word +
                         "\", cannot be drawn on the start button (letters A to Z only, short enough for the ring)");
            // The word is left out but the other languages go on; the recorded failure still makes
            // writeBundle return false.
            continue;
        }
        // Languages that share a word need one set of frames, and imageJobs adds the English word
        // itself.
        if (word != levels::kStartButtonWord && std::find(words.begin(), words.end(), word) == words.end())
            words.push_back(word);
    }
    return words;
}

void writeImages(const fs::path& root, int workers, const fs::path& localeDirectory, Failures& failures) {
    const fs::path folder = root / "images";
    if (!freshFolder(folder, failures)) return;
    // The list is complete and constant before a thread starts, so the workers read it without a
    // lock.
    const std::vector<ImageJob> jobs = imageJobs(startWords(localeDirectory, failures));
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // The post-increment hands each index to one thread. With three jobs and two threads, 0, 1
        // and 2 are painted, and the values 3 and 4 end the two loops.
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            const ImageJob& job = jobs[i];
            // An exception leaving a thread's function would end the program, so it becomes a
            // failure and the worker takes the next job.
            try {
                const Image image = job.paint();
                if (!writePng(image, (folder / (job.name + ".png")).string()))
                    failures.add("cannot write image " + job.name);
            } catch (const std::exception& error) {
                failures.add("cannot paint image " + job.name + ": " + error.what());
            }
        }
    };
    std::vector<std::thread> threads;
    // Counting starts at 1 because the calling thread works too: workers = 4 starts three threads,
    // and 1 or less paints everything here.
    for (int k = 1; k < workers; ++k) threads.emplace_back(work);
    work();
    // The workers hold references to locals of this function, so they must finish before it
    // returns.
    for (auto& thread : threads) thread.join();
    if (!writePng(art::icon(), (root / "icon.png").string())) failures.add("cannot write icon.png");
}

std::string bedFile(const SoundBed& bed) { return "sounds/" + std::string(bed.stem) + ".ogg"; }

void writeSounds(const fs::path& root, Failures& failures) {
    if (!freshFolder(root / "sounds", failures)) return;
    for (const SoundCue& cue : soundCues()) {
        const std::string file = "sounds/" + std::string(cue.stem) + ".wav";
        if (!writeWav(cue.synthesise(), (root / file).string())) failures.add("cannot write " + file);
    }
    // The beds are Ogg Vorbis, streamed by the game: at quality −0.1 about 45 kbit/s, small enough
    // for a phone's first visit. Each is synthesised and encoded on a thread of its own.
    const std::span<const SoundBed> beds = soundBeds();
    std::vector<char> written(beds.size(), 0);
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < beds.size(); ++k)
        threads.emplace_back([&, k] {
            const std::string file = (root / bedFile(beds[k])).string();
            written[k] = writeOggVorbis(masteredBed(beds[k]), file, kSampleRate, -0.1f) ? 1 : 0;
        });
    for (auto& thread : threads) thread.join();
    for (std::size_t k = 0; k < beds.size(); ++k)
        if (!written[k]) failures.add("cannot write " + bedFile(beds[k]));
}

void writeManifest(const fs::path& root, Failures& failures) {
    nlohmann::json sounds = nlohmann::json::object();
    for (const SoundCue& cue : soundCues()) sounds[std::string(cue.stem)] = "sounds/" + std::string(cue.stem) + ".wav";
    nlohmann::json music = nlohmann::json::object();
    nlohmann::json loops = nlohmann::json::array();
    for (const SoundBed& bed : soundBeds()) {
        music[std::string(bed.stem)] = bedFile(bed);
        if (bed.loops) loops.push_back(std::string(bed.stem));
    }
    const nlohmann::json manifest = {
        {"format", "nestovo-bundle"}, {"version", 1}, {"sounds", sounds}, {"music", music}, {"musicLoops", loops}};
    if (!writeText(root / "bundle.json", manifest.dump(2) + "\n")) failures.add("cannot write bundle.json");
}

void writeParticles(const fs::path& root, Failures& failures) {
    if (!freshFolder(root / "particles", failures)) return;
    for (const ParticleFile& file : particleFiles())
        if (!writeText(root / "particles" / (file.name + ".json"), file.document.dump(2) + "\n"))
            failures.add("cannot write particle file " + file.name);
}

void writeScenes(const fs::path& root, Failures& failures) {
    if (!freshFolder(root / "scenes", failures)) return;
    auto write = [&](const std::string& name, const nlohmann::json& document) {
        if (!writeText(root / "scenes" / (name + ".json"), document.dump(1) + "\n"))
            failures.add("cannot write scene file " + name);
    };
    // An exception from the layout ends the remaining scenes and counts as one failure; scenes
    // already written stay on disk.
    try {
        write(std::string(levels::schema::kTitleScene), layout::titleScene());
        for (const levels::LevelDefinition& level : levels::levelCatalogue())
            write(level.name, layout::levelScene(level));
    } catch (const std::exception& error) {
        failures.add(std::string("cannot lay out the scenes: ") + error.what());
    }
}

}  // namespace

bool BundleParts::selectOnly(const std::string& part) {
    // Checked before anything is assigned, so an unknown name returns false and leaves the flags
    // as they were.
    const bool known = part == "images" || part == "sounds" || part == "particles" || part == "scenes";
    if (!known) return false;
    images = part == "images";
    sounds = part == "sounds";
    particles = part == "particles";
    scenes = part == "scenes";
    return true;
}

bool writeBundle(const fs::path& root, const BundleParts& parts, int workers, const fs::path& localeDirectory) {
    Failures failures;
    std::error_code error;
    fs::create_directories(root, error);
    if (error) {
        failures.add("cannot create " + root.string() + ": " + error.message());
        // Nothing can be written without the root folder, so this is the one failure that stops
        // the run at once.
        return false;
    }
    writeManifest(root, failures);
    if (parts.sounds) writeSounds(root, failures);
    if (parts.particles) writeParticles(root, failures);
    if (parts.scenes) writeScenes(root, failures);
    if (parts.images) writeImages(root, workers, localeDirectory, failures);
    return !failures.any();
}

}  // namespace nestovo::bake
