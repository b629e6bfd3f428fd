#pragma once

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

#include "platform/scene/AudioOutput.h"
#include "platform/scene/ResourceBundle.h"
#include "platform/scene/View.h"
#include "platform/services/AudioSession.h"
#include "platform/services/Documents.h"

namespace nestovo::testkit {

/// Counts every sound started, by file name, instead of playing it.
class CountingAudioOutput final : public scene::AudioOutput {
public:
    void play(const std::string& soundFileName) override { ++counts[soundFileName]; }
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
};

/// The program-wide services pointed at test doubles for one test: a fixture bundle, a counting
/// audio output, a fresh documents directory and an audio session without the silence hint.
/// Everything is put back when it goes.
class ServicesForTest {
public:
    ServicesForTest(const std::filesystem::path& bundle, const std::string& testName)
        : documents_(std::filesystem::temp_directory_path() /
                     ("nestovo-" + oneFolderName(testName) + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(documents_);
        std::filesystem::create_directories(documents_);
        services::Documents::setDirectory(documents_);
        scene::ResourceBundle::setShared(scene::ResourceBundle(bundle));
        scene::AudioOutput::setShared(&audio);
        services::defaultAudioSession().silenceHint = false;
    }
    ~ServicesForTest() {
        scene::AudioOutput::setShared(nullptr);
        services::defaultAudioSession().silenceHint = false;
        services::Documents::setDirectory({});
        scene::ResourceBundle::setShared(scene::ResourceBundle());
        std::error_code ignored;
        std::filesystem::remove_all(documents_, ignored);
    }
    ServicesForTest(const ServicesForTest&) = delete;
    ServicesForTest& operator=(const ServicesForTest&) = delete;

    const std::filesystem::path& documents() const { return documents_; }

    CountingAudioOutput audio;

private:
    // Parameterised tests have a '/' in their names; one folder is what the destructor removes.
    static std::string oneFolderName(std::string name) {
        std::replace(name.begin(), name.end(), '/', '-');
        return name;
    }

    std::filesystem::path documents_;
};

/// Advances the view by `seconds` in fixed 1/60 s frames.
inline void advance(scene::View& view, double seconds) {
    const long frames = std::lround(seconds * 60.0);
    for (long i = 0; i < frames; ++i) view.advance(1.0 / 60.0);
}

}  // namespace nestovo::testkit
