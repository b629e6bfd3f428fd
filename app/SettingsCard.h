#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/CardLayer.h"
#include "app/FingerFit.h"
#include "platform/core/Geometry.h"
#include "platform/scene/DrawList.h"
#include "platform/scene/LabelNode.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SpriteNode.h"
#include "platform/scene/Touch.h"
#include "platform/scene/View.h"
#include "platform/services/Localization.h"
#include "platform/services/PlayerSettings.h"

namespace nestovo::app {

/// The settings card, over a dimmed game: a row for each setting of `services::kSettingRows` (sound
/// effects volume, text size, reduced motion, relaxed mode), each with its value in words, the
/// settings' help lines and a reminder of the keyboard controls. It is reached from the title and
/// from the pause card, and takes every touch while it is up.
///
/// Node names (what automation taps): "SettingsCard" with "SettingsDone" and each row's nodes as
/// its `node` names them: the buttons "VolumeDown", "VolumeUp", "TextSize", "ReducedMotion" and
/// "Relaxed", and the label "VolumeValue".
class SettingsCard {
public:
    /// The card's texts are in `text`'s language (it must outlive the card).
    explicit SettingsCard(const services::Localization& text);
    ~SettingsCard();
    SettingsCard(const SettingsCard&) = delete;
    SettingsCard& operator=(const SettingsCard&) = delete;

    /// Called with a button's name when a touch ends on the button it began on.
    void setActivated(std::function<void(const std::string& button)> activated) { activated_ = std::move(activated); }

    void setShown(bool shown);
    bool isShown() const;
    /// Shows the values of `settings` on the card.
    void showValues(const services::PlayerSettings& settings);

    /// Keeps the card in the visible part of the view's scene.
    void layOut(const scene::View& view);
    /// For a finger: the card grows as near the fit's pixels a button as it still fits, and its
    /// buttons grow within their rows to make up what it cannot. Where one column of rows is too
    /// tall for that (a phone on its side), the rows stand in a column of their own beside the
    /// help lines and Done, inside the screen's insets. None of it unless called.
    void fitForFingers(FingerFit fit) { fingers_ = std::move(fit); }
    /// Offers a touch (scene coordinates); while the card is up it takes every touch.
    bool touch(scene::TouchPhase phase, int touchId, Point sceneLocation);
    void appendTo(scene::DrawList& out) const;

    scene::Scene& root() { return layer_.root(); }
    const scene::Scene& root() const { return layer_.root(); }

    /// What a button does to the settings; false for a button that changes none (Done).
    static bool apply(const std::string& button, services::PlayerSettings& settings);

private:
    void build();
    /// Places every node for one column or two, with buttons `side` points high.
    void arrange(bool twoColumns, double side);

    const services::Localization& text_;
    CardLayer layer_;
    FingerFit fingers_;
    scene::NodePtr card_;
    std::shared_ptr<scene::SpriteNode> panel_;
    double buttonSide_ = 0;  // the buttons' height as last laid out
    bool twoColumns_ = false;
    /// Labels fitted again to their column's width: each with the font size it was made at.
    std::vector<std::pair<std::shared_ptr<scene::LabelNode>, double>> refitted_;
    std::function<void(const std::string&)> activated_;
};

}  // namespace nestovo::app
