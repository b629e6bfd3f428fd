#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/MainQueue.h"
#include "platform/core/Random.h"
#include "platform/scene/AudioOutput.h"
#include "platform/scene/ResourceBundle.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/StepClock.h"

namespace nestovo::scene {

/// What the scenes of a view run on: the resource bundle, where sounds go, the seeded random
/// source, the work waiting for the main thread, the step clock and the scene classes the scene
/// files may name. The program owns one and hands it to its view; a scene reaches it through
/// `view()->engine()`. Two contexts share nothing, so two programs can live in one process.
///
/// Usage:
/// \code
/// scene::EngineContext engine(scene::ResourceBundle(bundleDir), seed);
/// engine.setAudio(&output);  // silent until one is installed
/// std::shared_ptr<scene::Scene> title = engine.loadScene("GameScene");
/// \endcode
class EngineContext {
public:
    EngineContext() = default;
    EngineContext(ResourceBundle bundle, std::uint64_t seed) : bundle_(std::move(bundle)), random_(seed) {}
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    const ResourceBundle& bundle() const { return bundle_; }
    void setBundle(ResourceBundle bundle) { bundle_ = std::move(bundle); }

    /// Where play-sound actions send their sounds; a silent output until one is installed.
    AudioOutput& audio() const { return audio_ ? *audio_ : silent_; }
    /// Installs the output (not owned); nullptr restores the silent one.
    void setAudio(AudioOutput* output) { audio_ = output; }

    Random& random() { return random_; }
    void reseed(std::uint64_t seed) { random_ = Random(seed); }

    MainQueue& mainQueue() { return mainQueue_; }
    StepClock& stepClock() { return stepClock_; }
    const StepClock& stepClock() const { return stepClock_; }

    SceneRegistry& sceneClasses() { return sceneClasses_; }
    const SceneRegistry& sceneClasses() const { return sceneClasses_; }

    /// Loads the scene file `name` ("LevelOne" or "LevelOne.sks") from the bundle as the class the
    /// file names. nullptr when the bundle lacks it, and also one console line when it cannot be
    /// read, is malformed or names a class not registered here.
    std::shared_ptr<Scene> loadScene(std::string_view name) const;
    /// True once `loadScene(name)` found the bundle's file of that name but could not make a
    /// scene of it (unreadable, malformed, of an unknown class).
    bool sceneFileUnopenable(std::string_view name) const;
    /// Loads the particle file `name` ("Poof.sks") from the bundle; nullptr as above.
    std::shared_ptr<EmitterNode> loadEmitter(std::string_view fileName) const;

private:
    ResourceBundle bundle_;
    AudioOutput* audio_ = nullptr;
    mutable SilentAudioOutput silent_;
    Random random_;
    MainQueue mainQueue_;
    StepClock stepClock_;
    SceneRegistry sceneClasses_;
    mutable std::set<std::string, std::less<>> unopenableScenes_;
};

}  // namespace nestovo::scene
