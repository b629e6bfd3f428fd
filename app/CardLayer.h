#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/scene/DrawList.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Touch.h"
#include "platform/scene/View.h"

namespace nestovo::app {

/// Appends what `drawView` shows (built into `scratch`) to the top layer of `out`, as part of it:
/// a layer of its own would be weighed as a cross-fade.
void appendToTopLayer(const scene::View& drawView, scene::DrawList& scratch, scene::DrawList& out);

/// What the cards the shell draws over the game (pause card, settings card, the keyboard's focus
/// ring) are made of: a root of their own in the game scene's coordinates, drawn into the frame's
/// top layer, and buttons that act when a touch ends on the button it began on.
class CardLayer {
public:
    /// Named nodes in `buttons` (or their descendants) are the layer's buttons.
    explicit CardLayer(std::vector<std::string> buttons = {});
    ~CardLayer();
    CardLayer(const CardLayer&) = delete;
    CardLayer& operator=(const CardLayer&) = delete;

    scene::Scene& root() { return *root_; }
    const scene::Scene& root() const { return *root_; }

    /// Follows the shown scene's size and its text scale (the player's text size).
    void follow(const scene::View& view);
    /// Points of the design page (750 × 1000) per scene point for the visible part of the view,
    /// and the visible part's centre.
    static double unit(const scene::View& view);
    static Point centre(const scene::View& view);
    /// The largest scale at which a panel of `panel` (scene points) still fits the visible part,
    /// with a little room around it.
    static double fits(const scene::View& view, Size panel);
    /// The same within `rect` (scene points), such as the visible part less a phone's insets.
    static double fits(const scene::View::VisibleRect& rect, Size panel);
    static Point centre(const scene::View::VisibleRect& rect);

    /// The topmost node of the layer under a scene point (the root where there is none).
    scene::NodePtr nodeAt(Point sceneLocation) const { return root_->nodeAtPoint(sceneLocation); }
    /// The button under a scene point, or "".
    std::string buttonAt(Point sceneLocation) const;
    /// Offers a touch: true when the layer took it. A touch that begins on a button is the
    /// layer's; with `modal` every touch is. `activated` hears a button whose touch ended on it.
    bool touch(scene::TouchPhase phase, int touchId, Point sceneLocation, bool modal,
               const std::function<void(const std::string&)>& activated);
    /// Forgets touches under way (the layer was hidden).
    void forgetTouches() { pressed_.clear(); }

    /// Appends the layer to the frame's top layer.
    void appendTo(scene::DrawList& out) const;

private:
    std::shared_ptr<scene::Scene> root_;
    scene::View drawView_;  // only builds the layer's draw list; never advanced
    mutable scene::DrawList scratch_;
    std::vector<std::string> buttons_;
    std::map<int, std::string> pressed_;  // touch id → button it began on ("" for none)
};

}  // namespace nestovo::app
