#pragma once

#include <memory>
#include <string>

#include "platform/scene/LabelNode.h"
#include "scenes/level/DiagnosticLevel.h"

namespace nestovo::level {

/// The first level: the diagnostic variant plus the tutorial. Its start label asks the player to
/// catch the eggs, and a hint under the first strike marker reacts to a missed egg or a touched
/// decoy.
class LevelOne : public DiagnosticLevel {
public:
    using DiagnosticLevel::DiagnosticLevel;

    /// The hint label ("Hint" under "Strike-0"); a placeholder until the set-up binds it.
    const std::shared_ptr<scene::LabelNode>& hint() const { return hint_; }

    /// The tutorial texts (English; shown through the translations).
    static constexpr const char* kStartText = "Catch the eggs.";
    static constexpr const char* kMissedEggText = "Oops.";
    static constexpr const char* kDecoyText = "That\u2019s not an egg.";

protected:
    bool bindExtraNodes() override;
    std::string startLabelText() const override;
    void onMissedEgg() override;
    void onDecoyTouched() override;

private:
    std::shared_ptr<scene::LabelNode> hint_ = scene::LabelNode::make();
};

}  // namespace nestovo::level
