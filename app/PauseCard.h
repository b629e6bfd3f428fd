#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/CardLayer.h"
#include "app/FingerFit.h"
#include "app/PadPlay.h"
#include "platform/core/Geometry.h"
#include "platform/scene/DrawList.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SpriteNode.h"
#include "platform/scene/Touch.h"
#include "platform/scene/View.h"
#include "platform/services/Localization.h"

namespace nestovo::app {

/// The desktop's own controls drawn over the game: the pause card (Resume, Mute, Fullscreen, Quit,
/// Settings and a reminder of the controls, over a dimmed game), the small speaker icon in the
/// top-right corner that shows the mute state and toggles it, and, while the title is shown, a
/// Settings button under it. All keep to the visible part of the scene, margins included,
/// whatever the window's shape.
///
/// Node names (what automation taps): "Speaker", "TitleSettings"; "PauseButton" (beside the
/// speaker, where offered); "PauseCard" with the buttons
/// "Resume", "Mute", "Fullscreen", "Quit" and "Settings" and the labels "Controls-0" … "Controls-7"
/// (2 to 4 are the keyboard's, or a pad's while one is in use).
class PauseCard {
public:
    /// The card's texts are in `text`'s language (it must outlive the card).
    explicit PauseCard(const services::Localization& text);
    ~PauseCard();
    PauseCard(const PauseCard&) = delete;
    PauseCard& operator=(const PauseCard&) = delete;

    /// Called with a button's name when a touch ends on the button it began on.
    void setActivated(std::function<void(const std::string& button)> activated) { activated_ = std::move(activated); }

    /// Shows or hides the card.
    void setShown(bool shown);
    bool isShown() const;
    /// Whether the card shows Quit (offered unless told otherwise: a web page cannot close itself).
    void setOffersQuit(bool offered);
    /// A pause button beside the speaker icon, for screens without Esc or P (touch screens);
    /// hidden while the card is up. Not offered unless asked for.
    void setOffersPauseButton(bool offered);
    /// The speaker icon and the card's Mute button follow the mute state.
    void setMuted(bool muted);
    /// The Settings button beside the speaker icon (on the title).
    void setTitleSettingsShown(bool shown);
    /// The Fullscreen button says "Window" while the window fills its screen.
    void setFullscreen(bool fullscreen);
    /// With a pad in use the help's keyboard lines name the pad's buttons as they are printed on
    /// it; without (nothing), the keys.
    void setPad(std::optional<pad::Kind> kind);

    /// Keeps the card and the icon in the visible part of the view's scene.
    void layOut(const scene::View& view);

    /// For a finger: the corner controls are never smaller than the fit's pixels across, however
    /// small the view draws the scene, and keep out of its insets; the card's buttons grow as near
    /// it as the whole card still fits. Neither unless called.
    void fitForFingers(FingerFit fit) { fingers_ = std::move(fit); }
    /// A screen with no keyboard: the reminder lists only what a finger does.
    void setTouchOnly(bool touchOnly);
    /// Offers a touch (scene coordinates). True when the card or the icon took it: while the card
    /// is up it takes every touch, so nothing reaches the paused game.
    bool touch(scene::TouchPhase phase, int touchId, Point sceneLocation);
    /// Appends the card and the icon to the frame's top layer.
    void appendTo(scene::DrawList& out) const;

    scene::Scene& root() { return layer_.root(); }
    const scene::Scene& root() const { return layer_.root(); }

private:
    void build();

    const services::Localization& text_;
    CardLayer layer_;
    scene::NodePtr card_;
    std::shared_ptr<scene::SpriteNode> speaker_;
    std::shared_ptr<scene::SpriteNode> pauseButton_;
    bool offersPauseButton_ = false;
    std::shared_ptr<scene::SpriteNode> titleSettings_;
    std::shared_ptr<scene::SpriteNode> panel_;
    // How far the panel's contents are moved down from where they were built (a shorter panel).
    double panelShift() const;
    FingerFit fingers_;
    std::function<void(const std::string&)> activated_;
    bool fullscreen_ = false;
    std::optional<pad::Kind> pad_;
};

}  // namespace nestovo::app
