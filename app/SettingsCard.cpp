#include "app/SettingsCard.h"

#include <algorithm>
#include <array>

#include "app/LabelFitting.h"
#include "app/OverlayWidgets.h"
#include "platform/scene/LabelNode.h"
#include "platform/scene/SpriteNode.h"

namespace nestovo::app {

namespace {

using scene::HorizontalAlignment;
using scene::LabelNode;

constexpr Size kPanelSize{660, 800};
constexpr Size kValueButtonSize{250, 76};
constexpr Size kStepButtonSize{76, 76};
constexpr Size kDoneButtonSize{280, 84};
constexpr double kLabelX = -306.0;     // left edge of the row names
constexpr double kLabelWidth = 330.0;  // room of a row name, up to the controls
constexpr double kControlX = 175.0;    // centre of a row's control
constexpr double kLabelSize = 30.0;
constexpr double kStepOffset = 112.0;  // the volume's - and + either side of its value

struct Row {
    const char* name;     // the row name's node
    const char* english;  // its text
    double y;
};
constexpr std::array<Row, 4> kRows{{{"VolumeLabel", "Sound effects", 230},
                                    {"TextSizeLabel", "Text size", 130},
                                    {"ReducedMotionLabel", "Reduced motion", 30},
                                    {"RelaxedLabel", "Relaxed mode", -70}}};

/// What the card explains under the rows (English; shown in the player's language).
constexpr std::array<const char*, 5> kHelpLines{"Relaxed mode: eggs hover longer",
                                                "Scores and achievements still count", "Arrow keys: turn and zoom",
                                                "Tab: choose an egg", "Space or Enter: catch the chosen egg"};

const char* onOff(bool on) { return on ? "On" : "Off"; }

}  // namespace

SettingsCard::SettingsCard(const services::Localization& text)
    : text_(text), layer_({"VolumeDown", "VolumeUp", "TextSize", "ReducedMotion", "Relaxed", "SettingsDone"}) {
    build();
    showValues({});
}

SettingsCard::~SettingsCard() = default;

void SettingsCard::build() {
    auto [card, panel] = overlayCard("SettingsCard", "Settings", kPanelSize, text_.localized("Settings"), 44, 330);
    card_ = card;

    for (const Row& row : kRows) {
        auto name = overlayLabel(row.name, text_.localized(row.english), kLabelSize, kOverlayInkColor,
                                 HorizontalAlignment::Left);
        shrinkToFit(*name, kLabelWidth);
        name->setPosition({kLabelX, row.y});
        panel->addChild(name);
    }
    const double volumeY = kRows[0].y;
    panel->addChild(
        overlayButton("VolumeDown", "-", {kControlX - kStepOffset, volumeY}, kStepButtonSize, kOverlayQuietColor));
    panel->addChild(
        overlayButton("VolumeUp", "+", {kControlX + kStepOffset, volumeY}, kStepButtonSize, kOverlayQuietColor));
    auto volume = overlayLabel("VolumeValue", "", kLabelSize, kOverlayInkColor, HorizontalAlignment::Center, true);
    volume->setPosition({kControlX, volumeY});
    volume->setMaximumWidth(2 * kStepOffset - kStepButtonSize.width - 12);
    panel->addChild(volume);
    panel->addChild(overlayButton("TextSize", "", {kControlX, kRows[1].y}, kValueButtonSize, kOverlayQuietColor));
    panel->addChild(overlayButton("ReducedMotion", "", {kControlX, kRows[2].y}, kValueButtonSize, kOverlayQuietColor));
    panel->addChild(overlayButton("Relaxed", "", {kControlX, kRows[3].y}, kValueButtonSize, kOverlayQuietColor));

    for (std::size_t i = 0; i < kHelpLines.size(); ++i) {
        auto line =
            overlayLabel("SettingsHelp-" + std::to_string(i), text_.localized(kHelpLines[i]), 24, kOverlayInkColor);
        shrinkToFit(*line, kPanelSize.width - 2 * kOverlayTextInset);
        // Apart at the large text size too, and clear of the Relaxed row and of Done.
        line->setPosition({0, -130 - 37.5 * static_cast<double>(i)});
        panel->addChild(line);
    }
    panel->addChild(
        overlayButton("SettingsDone", text_.localized("Done"), {0, -350}, kDoneButtonSize, kOverlayButtonColor));
    card_->setHidden(true);
    layer_.root().addChild(card_);
}

void SettingsCard::showValues(const services::PlayerSettings& settings) {
    if (auto volume = std::dynamic_pointer_cast<LabelNode>(card_->findDescendant("VolumeValue"))) {
        volume->setText(std::to_string(settings.effectsVolume) + " %");
    }
    // Each value is said in words, and the buttons that are on are also blue.
    const auto show = [this](const char* button, const char* english, bool on) {
        setButtonText(*card_, button, text_.localized(english), kValueButtonSize);
        if (auto box = std::dynamic_pointer_cast<scene::SpriteNode>(card_->findDescendant(button)))
            box->setColor(on ? kOverlayButtonColor : kOverlayQuietColor);
    };
    show("TextSize", settings.largeText ? "Large" : "Normal", settings.largeText);
    show("ReducedMotion", onOff(settings.reducedMotion), settings.reducedMotion);
    show("Relaxed", onOff(settings.relaxed), settings.relaxed);
}

bool SettingsCard::apply(const std::string& button, services::PlayerSettings& settings) {
    constexpr int step = services::PlayerSettings::kVolumeStep;
    if (button == "VolumeDown") {
        settings.effectsVolume = std::max(0, settings.effectsVolume - step);
    } else if (button == "VolumeUp") {
        settings.effectsVolume = std::min(100, settings.effectsVolume + step);
    } else if (button == "TextSize") {
        settings.largeText = !settings.largeText;
    } else if (button == "ReducedMotion") {
        settings.reducedMotion = !settings.reducedMotion;
    } else if (button == "Relaxed") {
        settings.relaxed = !settings.relaxed;
    } else {
        return false;
    }
    return true;
}

void SettingsCard::setShown(bool shown) {
    card_->setHidden(!shown);
    if (!shown) layer_.forgetTouches();
}

bool SettingsCard::isShown() const { return !card_->isHidden(); }

void SettingsCard::layOut(const scene::View& view) {
    layer_.follow(view);
    card_->setPosition(CardLayer::centre(view));
    card_->setScale(CardLayer::unit(view));
}

bool SettingsCard::touch(scene::TouchPhase phase, int touchId, Point sceneLocation) {
    if (!isShown()) return false;
    return layer_.touch(phase, touchId, sceneLocation, true, activated_);
}

void SettingsCard::appendTo(scene::DrawList& out) const { layer_.appendTo(out); }

}  // namespace nestovo::app
