#pragma once

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

#include "platform/scene/AudioOutput.h"
#include "platform/scene/EngineContext.h"
#include "platform/scene/View.h"
#include "platform/services/DocumentWriter.h"
#include "platform/services/ServicesHub.h"

namespace nestovo::testkit {

/// Counts every sound started, by file name, instead of playing it.
class CountingAudioOutput final : public scene::AudioOutput {
public:
    void play(const std::string& soundFileName) override { ++counts[soundFileName]; }
    void playMusicOnce(const std::string& soundFileName) override { ++musicOnce[soundFileName]; }
    int count(const std::string& soundFileName) const {
        const auto it = counts.find(soundFileName);
        return it == counts.end() ? 0 : it->second;
    }
    int total() const {
        int sum = 0;
        for (const auto& [name, n] : counts) sum += n;
        return sum;
    }
    std::map<std::string, int> counts;
    std::map<std::string, int> musicOnce;  // the music channel's one-off sounds
};

/// One program's runtime for a test, sharing nothing with any other: an engine on a fixture
/// bundle with a counting audio output and a seeded random source, a writer that writes on the
/// caller's thread, and services on a fresh documents directory (removed when it goes) with an
/// audio session that gives no silence hint.
class ServicesForTest {
public:
    ServicesForTest(const std::filesystem::path& bundle, const std::string& testName, std::uint64_t seed = 7)
        : documents_(freshFolder(std::filesystem::temp_directory_path() /
                                 ("nestovo-" + oneFolderName(testName) + "-" + std::to_string(::getpid())))),
          engine(scene::ResourceBundle(bundle), seed),
          services(engine.mainQueue(), writer, documents_) {
        engine.setAudio(&audio);
    }
    ~ServicesForTest() {
        std::error_code ignored;
        std::filesystem::remove_all(documents_, ignored);
    }
    ServicesForTest(const ServicesForTest&) = delete;
    ServicesForTest& operator=(const ServicesForTest&) = delete;

    const std::filesystem::path& documents() const { return documents_; }

private:
    std::filesystem::path documents_;

public:
    CountingAudioOutput audio;
    scene::EngineContext engine;
    services::DocumentWriter writer;
    services::ServicesHub services;

private:
    static std::filesystem::path freshFolder(const std::filesystem::path& dir) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        return dir;
    }

    // Parameterised tests have a '/' in their names; one folder is what the destructor removes.
    static std::string oneFolderName(std::string name) {
        std::replace(name.begin(), name.end(), '/', '-');
        return name;
    }
};

/// Advances the view by `seconds` in fixed 1/60 s frames.
inline void advance(scene::View& view, double seconds) {
    const long frames = std::lround(seconds * 60.0);
    for (long i = 0; i < frames; ++i) view.advance(1.0 / 60.0);
}

}  // namespace nestovo::testkit
