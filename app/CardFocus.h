#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "app/CardLayer.h"
#include "platform/scene/DrawList.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/View.h"

namespace nestovo::app {

/// One way through the buttons of whatever card is in front (the title, the pause card, the
/// settings card, the dashboard, the sign-in sheet, the game-end page), the same for the
/// keyboard and a pad: the shell names the card and its buttons in reading order, a step moves
/// a ring over them (Tab and the arrows, the d-pad), and a press touches the button in focus as
/// a finger would (Enter or Space, the pad's A). With nothing in focus a press is the card's main
/// button's (Start on the title, Resume on the pause card…).
///
/// Node name: "CardFocusRing" (shown while a button is in focus).
class CardFocus {
public:
    CardFocus();
    ~CardFocus();
    CardFocus(const CardFocus&) = delete;
    CardFocus& operator=(const CardFocus&) = delete;

    /// The card in front now ("" for none) with its buttons, and which of them is its main one.
    /// Another card than the last one starts with nothing in focus.
    void offer(const std::string& card, std::vector<scene::NodePtr> buttons, std::size_t main = 0);
    const std::string& card() const { return card_; }

    /// Moves the focus `step` buttons on (back when negative), round the card; from nothing in
    /// focus the first step lands on the main button.
    void move(int step);
    /// The button in focus, or nullptr.
    scene::NodePtr focused() const;
    /// What a press presses: the button in focus, else the main one; nullptr without a card.
    scene::NodePtr pressed() const;

    /// Keeps the ring around the button in focus.
    void layOut(const scene::View& view);
    void appendTo(scene::DrawList& out) const;

    scene::Scene& root() { return layer_.root(); }
    const scene::Scene& root() const { return layer_.root(); }

private:
    CardLayer layer_;
    scene::NodePtr ring_;
    std::string card_;
    std::vector<std::weak_ptr<scene::Node>> buttons_;
    std::size_t main_ = 0;
    std::weak_ptr<scene::Node> focused_;
};

}  // namespace nestovo::app
