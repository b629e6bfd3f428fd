#include "app/PauseCard.h"

#include <array>
#include <string_view>

#include "app/LabelFitting.h"
#include "app/OverlayWidgets.h"
#include "platform/scene/LabelNode.h"
#include "platform/scene/Texture.h"
#include "platform/services/Localization.h"

namespace nestovo::app {

namespace {

using scene::Node;
using scene::SpriteNode;

constexpr double kSpeakerSize = 64.0;
constexpr double kCornerMargin = 20.0;
constexpr Size kPanelSize{660, 800};
// The panel of a touch-only card: the reminder's key lines (six of them, 42 apart) left out.
constexpr double kTouchPanelHeight = 560;
constexpr Size kButtonSize{280, 84};
constexpr Size kTitleSettingsSize{220, 64};
constexpr double kHelpFontSize = 24.0;

/// The lines of the controls reminder, in the order they are shown (English; looked up in the
/// player's language when shown).
constexpr std::array<const char*, 8> kControlLines{"Drag sideways: turn the tower",
                                                   "Drag up or down: zoom",
                                                   "Arrow keys: turn and zoom",
                                                   "Tab or arrows: choose an egg or a button",
                                                   "Space or Enter: catch it or press it",
                                                   "M: sound on or off",
                                                   "F11: fullscreen",
                                                   "Esc or P: pause and resume"};
/// How many of those lines are about touches (the first ones).
constexpr std::size_t kTouchControlLines = 2;

/// The help's keyboard lines, by their place, and what a pad puts there instead ("{…}" are the
/// pad's buttons as printed on it).
constexpr std::size_t kFirstKeyLine = 2;
constexpr std::array<const char*, 3> kPadLines{"Stick or d-pad: turn, zoom, choose", "{shoulders}: choose an egg",
                                               "{confirm}: catch or press, {back}: back, {start}: pause"};

std::string replaced(std::string text, std::string_view placeholder, const std::string& value) {
    if (const auto at = text.find(placeholder); at != std::string::npos) text.replace(at, placeholder.size(), value);
    return text;
}

}  // namespace

// text_ has to be set before build() runs, since build() looks up every caption through it. The
// names given to the layer are those of the tappable nodes made in build(), so a new button needs
// its name in both places.
PauseCard::PauseCard(const services::Localization& text)
    : text_(text),
      layer_({"Speaker", "PauseButton", "TitleSettings", "Resume", "Mute", "Fullscreen", "Quit", "Settings"}) {
    build();
}

PauseCard::~PauseCard() = default;

void PauseCard::build() {
    scene::Scene& root = layer_.root();
    speaker_ = SpriteNode::make(scene::Texture::named("speaker-on"), {kSpeakerSize, kSpeakerSize});
    speaker_->setName("Speaker");
    root.addChild(speaker_);
    pauseButton_ = SpriteNode::make(scene::Texture::named("pause"), {kSpeakerSize, kSpeakerSize});
    pauseButton_->setName("PauseButton");
    pauseButton_->setHidden(true);
    root.addChild(pauseButton_);
    titleSettings_ =
        overlayButton("TitleSettings", text_.localized("Settings"), {0, 0}, kTitleSettingsSize, kOverlayQuietColor);
    titleSettings_->setHidden(true);
    root.addChild(titleSettings_);

    auto [card, panel] = overlayCard("PauseCard", "Pause", kPanelSize, text_.localized("Paused"), 44, 340);
    card_ = card;
    panel_ = panel;
    panel->addChild(overlayButton("Resume", text_.localized("Resume"), {-150, 240}, kButtonSize, kOverlayButtonColor));
    panel->addChild(overlayButton("Mute", text_.localized("Mute"), {150, 240}, kButtonSize, kOverlayQuietColor));
    panel->addChild(
        overlayButton("Fullscreen", text_.localized("Fullscreen"), {-150, 135}, kButtonSize, kOverlayQuietColor));
    panel->addChild(overlayButton("Quit", text_.localized("Quit"), {150, 135}, kButtonSize, kOverlayQuietColor));
    panel->addChild(overlayButton("Settings", text_.localized("Settings"), {0, 30}, kButtonSize, kOverlayQuietColor));
    for (std::size_t i = 0; i < kControlLines.size(); ++i) {
        auto line = overlayLabel("Controls-" + std::to_string(i), text_.localized(kControlLines[i]), kHelpFontSize,
                                 kOverlayInkColor);
        shrinkToFit(*line, kPanelSize.width - 2 * kOverlayTextInset);
        line->setPosition({0, -60 - 42.0 * static_cast<double>(i)});
        panel->addChild(line);
    }
    card_->setHidden(true);
    root.addChild(card_);
}

// The pause button needs two things: to be offered, and the card to be down.
// setOffersPauseButton() applies the same rule, so the two may be called in either order.
void PauseCard::setShown(bool shown) {
    card_->setHidden(!shown);
    pauseButton_->setHidden(!offersPauseButton_ || shown);
    if (!shown) layer_.forgetTouches();
}

void PauseCard::setOffersQuit(bool offered) {
    card_->findDescendant("Quit")->setHidden(!offered);
    // Without Quit, Fullscreen stands alone in its row.
    card_->findDescendant("Fullscreen")->setPosition({offered ? -150.0 : 0.0, 135.0 + panelShift()});
}

void PauseCard::setOffersPauseButton(bool offered) {
    offersPauseButton_ = offered;
    pauseButton_->setHidden(!offered || isShown());
}

// The card node's hidden flag is the only record of this, so there is no second flag to keep in
// step.
bool PauseCard::isShown() const { return !card_->isHidden(); }

void PauseCard::setPad(std::optional<pad::Kind> kind) {
    if (kind == pad_) return;
    pad_ = kind;
    const pad::Glyphs glyphs = pad::glyphsOf(kind.value_or(pad::Kind::Other));
    for (std::size_t i = 0; i < kPadLines.size(); ++i) {
        const std::size_t place = kFirstKeyLine + i;
        auto line =
            std::dynamic_pointer_cast<scene::LabelNode>(card_->findDescendant("Controls-" + std::to_string(place)));
        if (!line) continue;
        std::string text = text_.localized(kind ? kPadLines[i] : kControlLines[place]);
        text = replaced(text, "{shoulders}", text_.localized(glyphs.shoulders));
        text = replaced(text, "{confirm}", text_.localized(glyphs.confirm));
        text = replaced(text, "{back}", text_.localized(glyphs.back));
        text = replaced(text, "{start}", text_.localized(glyphs.start));
        line->setText(text);
        line->setFontSize(kHelpFontSize);
        shrinkToFit(*line, kPanelSize.width - 2 * kOverlayTextInset);
    }
}

void PauseCard::setMuted(bool muted) {
    speaker_->setTexture(scene::Texture::named(muted ? "speaker-off" : "speaker-on"));
    // The caption names what a press will do, not the present state: while muted it reads "Sound
    // on". The size must be the one the button was built with, as the text is fitted to it again.
    setButtonText(*card_, "Mute", text_.localized(muted ? "Sound on" : "Mute"), kButtonSize);
}

void PauseCard::setTitleSettingsShown(bool shown) { titleSettings_->setHidden(!shown); }

void PauseCard::setFullscreen(bool fullscreen) {
    if (fullscreen == fullscreen_) return;
    fullscreen_ = fullscreen;
    setButtonText(*card_, "Fullscreen", text_.localized(fullscreen ? "Window" : "Fullscreen"), kButtonSize);
}

void PauseCard::layOut(const scene::View& view) {
    layer_.follow(view);
    const double unit = CardLayer::unit(view);
    // For a finger the controls grow, margins and all, where the scene is drawn small: the corner
    // ones to the finger's size, the card's buttons as near it as the whole card still fits.
    const double corner = fingers_.scale(view, unit, kSpeakerSize);
    card_->setPosition(CardLayer::centre(view));
    card_->setScale(fingers_.scale(view, unit, kButtonSize.height, CardLayer::fits(view, panel_->size())));
    const scene::View::VisibleRect safe = fingers_.safeRect(view);
    const double right = safe.x1;
    const double top = safe.y1;
    // The icon keeps to the top-right corner; the access point has the top-left one.
    const double inset = (kCornerMargin + kSpeakerSize / 2) * corner;
    speaker_->setPosition({right - inset, top - inset});
    speaker_->setScale(corner);
    pauseButton_->setPosition({right - inset - (kSpeakerSize + kCornerMargin) * corner, top - inset});
    pauseButton_->setScale(corner);
    // The title's Settings button under the icon, its right edge in line with the icon's.
    titleSettings_->setPosition({right - (kCornerMargin + kTitleSettingsSize.width / 2) * corner,
                                 top - (2 * kCornerMargin + kSpeakerSize + kTitleSettingsSize.height / 2) * corner});
    titleSettings_->setScale(corner);
}

void PauseCard::setTouchOnly(bool touchOnly) {
    // The first lines are what a finger does; the rest are keys.
    for (std::size_t i = kTouchControlLines; i < kControlLines.size(); ++i)
        card_->findDescendant("Controls-" + std::to_string(i))->setHidden(touchOnly);
    // Without the key lines the panel is shorter by their height, its contents moved down by half
    // of it to stay centred: the card then fits a landscape phone with finger-sized buttons.
    const double before = panelShift();
    panel_->setSize({kPanelSize.width, touchOnly ? kTouchPanelHeight : kPanelSize.height});
    const double moved = panelShift() - before;
    for (const auto& child : panel_->children()) {
        const Point at = child->position();
        child->setPosition({at.x, at.y + moved});
    }
}

double PauseCard::panelShift() const { return -(kPanelSize.height - panel_->size().height) / 2; }

bool PauseCard::touch(scene::TouchPhase phase, int touchId, Point sceneLocation) {
    // While the card is up it takes every touch, so nothing reaches the paused game.
    return layer_.touch(phase, touchId, sceneLocation, isShown(), activated_);
}

void PauseCard::appendTo(scene::DrawList& out) const { layer_.appendTo(out); }

}  // namespace nestovo::app
