#pragma once

#include "scenes/level/LevelScene.h"

namespace nestovo::level {

/// The diagnostic variant (LevelOne and LevelTen): the perch count grows only through `addPerch`,
/// and the day loop writes what it does to the console. What the player sees is the engine's.
class DiagnosticLevel : public LevelScene {
public:
    using LevelScene::LevelScene;

    /// One more perch, while the perch count is below the perch maximum: "Perch added", saved.
    void addPerch();

protected:
    void onPerchCountZeroAtSetUp() override;
    void onPerchCountClearedAtRestart() override;
    void raisePerchCountAfterCatch() override;
    void onStarterAdded() override;
    void onEggPositionChosen(int position) override;
    void onCloudWeather() override;
};

}  // namespace nestovo::level
