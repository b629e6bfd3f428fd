/*
 * Turns the callbacks a scene receives into data that tests can compare. Presentation and touch
 * callbacks share one log, so their order can be checked with a single comparison, while updates
 * go into a counter and a time, so frames add nothing to that log.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Scene.h"
#include "platform/scene/View.h"

namespace nestovo::scene::testing {

/// A scene that writes down every callback it receives.
class RecordingScene : public Scene {
public:
    using Scene::Scene;
    void didMoveToView(View&) override { log.push_back("didMove"); }
    void willMoveFromView(View&) override { log.push_back("willMove"); }
    void update(double time) override {
        ++updates;
        lastUpdateTime = time;
        // The hook is optional, and calling an empty std::function would throw. It runs last, so
        // it already sees this frame's count and time.
        if (onUpdate) onUpdate();
    }
    void touchesBegan(const std::vector<Touch>& t) override { record("began", t); }
    void touchesMoved(const std::vector<Touch>& t) override { record("moved", t); }
    void touchesEnded(const std::vector<Touch>& t) override { record("ended", t); }
    void touchesCancelled(const std::vector<Touch>& t) override { record("cancelled", t); }

    std::vector<std::string> log;
    std::vector<Touch> lastTouches;
    int updates = 0;
    double lastUpdateTime = -1.0;
    std::function<void()> onUpdate;

private:
    void record(const char* phase, const std::vector<Touch>& t) {
        log.push_back(phase);
        lastTouches = t;
    }
};

/// Steps a view by whole 1/60 s frames.
inline void advanceFrames(View& view, int frames) {
    for (int i = 0; i < frames; ++i) view.advance(1.0 / 60.0);
}

}  // namespace nestovo::scene::testing
