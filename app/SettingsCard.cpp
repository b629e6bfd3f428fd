#include "app/SettingsCard.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "app/LabelFitting.h"
#include "app/OverlayWidgets.h"
#include "platform/scene/LabelNode.h"
#include "platform/scene/SpriteNode.h"

namespace nestovo::app {

namespace {

using scene::HorizontalAlignment;
using scene::LabelNode;

using services::kSettingRows;
using services::SettingKind;
using services::SettingRow;

constexpr Size kValueButtonSize{250, 76};
constexpr Size kStepButtonSize{76, 76};
constexpr Size kDoneButtonSize{280, 84};
constexpr double kLabelX = -306.0;     // left edge of the row names
constexpr double kLabelWidth = 330.0;  // room of a row name, up to the controls
constexpr double kControlX = 175.0;    // centre of a row's control
constexpr double kLabelSize = 30.0;
constexpr double kStepOffset = 112.0;  // a Percent's - and + either side of its value
constexpr double kRowPitch = 100.0;
constexpr double kHelpPitch = 37.5;  // apart at the large text size too

/// What the card explains under the rows after the settings' own lines (English; shown in the
/// player's language).
constexpr std::array<const char*, 3> kKeyLines{"Arrow keys: turn and zoom", "Tab: choose an egg",
                                               "Space or Enter: catch the chosen egg"};

std::string nodeName(const SettingRow& row, std::string_view suffix = {}) {
    return std::string(row.node) + std::string(suffix);
}

// The settings' help lines, then the keys'.
std::vector<std::string> helpLines() {
    std::vector<std::string> lines;
    for (const SettingRow& row : kSettingRows) {
        for (std::string_view help = row.help; !help.empty();) {
            const auto end = help.find('\n');
            lines.emplace_back(help.substr(0, end));
            help = end == std::string_view::npos ? std::string_view() : help.substr(end + 1);
        }
    }
    lines.insert(lines.end(), kKeyLines.begin(), kKeyLines.end());
    return lines;
}

constexpr double kRowsWidth = 660.0;  // the rows' column, and the whole card in one column
constexpr double kHelpWidth = 480.0;  // the help lines' and Done's column beside the rows

// Laid out from the top down, the Done button at the foot: in one column the card grows by a pitch
// for each row or help line past the four rows and five lines it was first drawn with. In two, the
// rows stand on the left from the top, the title, the help lines and Done on the right.
struct Layout {
    std::size_t rows;
    bool twoColumns;
    double height;
    double top() const { return height / 2; }
    Size panel() const { return {twoColumns ? kRowsWidth + kHelpWidth : kRowsWidth, height}; }
    // The centres of the rows' column and of the help lines' one.
    double rowsX() const { return twoColumns ? (kRowsWidth - panel().width) / 2 : 0; }
    double helpX() const { return twoColumns ? (panel().width - kHelpWidth) / 2 : 0; }
    double helpWidth() const { return (twoColumns ? kHelpWidth : kRowsWidth) - 2 * kOverlayTextInset; }
    double title() const { return top() - 70; }
    double row(std::size_t i) const { return top() - (twoColumns ? 60 : 170) - kRowPitch * static_cast<double>(i); }
    double help(std::size_t i) const {
        return (twoColumns ? top() - 150 : row(rows - 1) - 60) - kHelpPitch * static_cast<double>(i);
    }
    double done() const { return 50 - top(); }
};

Layout layout(std::size_t rows, std::size_t lines, bool twoColumns) {
    const double rowsPast = kRowPitch * (static_cast<double>(rows) - 1);
    const double linesPast = kHelpPitch * (static_cast<double>(lines) - 1);
    if (twoColumns) return {rows, true, std::max(120 + rowsPast, 280 + linesPast)};
    const double more = kRowPitch * (static_cast<double>(rows) - 4) + kHelpPitch * (static_cast<double>(lines) - 5);
    return {rows, false, 800 + std::max(0.0, more)};
}

std::vector<std::string> buttonNames() {
    std::vector<std::string> names;
    for (const SettingRow& row : kSettingRows) {
        if (row.kind == SettingKind::Percent) {
            names.push_back(nodeName(row, "Down"));
            names.push_back(nodeName(row, "Up"));
        } else {
            names.push_back(nodeName(row));
        }
    }
    names.emplace_back("SettingsDone");
    return names;
}

}  // namespace

SettingsCard::SettingsCard(const services::Localization& text) : text_(text), layer_(buttonNames()) {
    build();
    showValues({});
}

SettingsCard::~SettingsCard() = default;

void SettingsCard::build() {
    const std::vector<std::string> lines = helpLines();
    const Layout at = layout(std::size(kSettingRows), lines.size(), false);
    auto [card, panel] =
        overlayCard("SettingsCard", "Settings", at.panel(), text_.localized("Settings"), 44, at.title());
    card_ = card;
    panel_ = panel;
    if (auto title = std::dynamic_pointer_cast<LabelNode>(panel->childNodeWithName("SettingsTitle")))
        refitted_.emplace_back(title, 44);

    for (std::size_t i = 0; i < std::size(kSettingRows); ++i) {
        const SettingRow& row = kSettingRows[i];
        auto name = overlayLabel(nodeName(row, "Label"), text_.localized(row.label), kLabelSize, kOverlayInkColor,
                                 HorizontalAlignment::Left);
        shrinkToFit(*name, kLabelWidth);
        name->setPosition({kLabelX, at.row(i)});
        panel->addChild(name);
    }
    for (std::size_t i = 0; i < std::size(kSettingRows); ++i) {
        const SettingRow& row = kSettingRows[i];
        const double y = at.row(i);
        if (row.kind != SettingKind::Percent) {
            panel->addChild(overlayButton(nodeName(row), "", {kControlX, y}, kValueButtonSize, kOverlayQuietColor));
            continue;
        }
        panel->addChild(overlayButton(nodeName(row, "Down"), "-", {kControlX - kStepOffset, y}, kStepButtonSize,
                                      kOverlayQuietColor));
        panel->addChild(
            overlayButton(nodeName(row, "Up"), "+", {kControlX + kStepOffset, y}, kStepButtonSize, kOverlayQuietColor));
        auto value =
            overlayLabel(nodeName(row, "Value"), "", kLabelSize, kOverlayInkColor, HorizontalAlignment::Center, true);
        value->setPosition({kControlX, y});
        value->setMaximumWidth(2 * kStepOffset - kStepButtonSize.width - 12);
        panel->addChild(value);
    }

    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto line = overlayLabel("SettingsHelp-" + std::to_string(i), text_.localized(lines[i]), 24, kOverlayInkColor);
        shrinkToFit(*line, at.helpWidth());
        line->setPosition({0, at.help(i)});
        panel->addChild(line);
        refitted_.emplace_back(line, 24);
    }
    panel->addChild(
        overlayButton("SettingsDone", text_.localized("Done"), {0, at.done()}, kDoneButtonSize, kOverlayButtonColor));
    card_->setHidden(true);
    layer_.root().addChild(card_);
}

void SettingsCard::showValues(const services::PlayerSettings& settings) {
    for (const SettingRow& row : kSettingRows) {
        const int value = services::settingValue(row, settings);
        if (row.kind == SettingKind::Percent) {
            if (auto label = std::dynamic_pointer_cast<LabelNode>(card_->findDescendant(nodeName(row, "Value"))))
                label->setText(std::to_string(value) + " %");
            continue;
        }
        // Each value is said in words, and the buttons that are on are also blue.
        const std::string button = nodeName(row);
        setButtonText(*card_, button, text_.localized(row.shown[value]), kValueButtonSize);
        if (auto box = std::dynamic_pointer_cast<scene::SpriteNode>(card_->findDescendant(button)))
            box->setColor(value ? kOverlayButtonColor : kOverlayQuietColor);
    }
}

bool SettingsCard::apply(const std::string& button, services::PlayerSettings& settings) {
    for (const SettingRow& row : kSettingRows) {
        if (row.kind != SettingKind::Percent) {
            if (button != nodeName(row)) continue;
            settings.*row.flag = !(settings.*row.flag);
            return true;
        }
        int& value = settings.*row.number;
        if (button == nodeName(row, "Down")) {
            value = std::max(row.low, value - row.step);
            return true;
        }
        if (button == nodeName(row, "Up")) {
            value = std::min(row.high, value + row.step);
            return true;
        }
    }
    return false;
}

void SettingsCard::setShown(bool shown) {
    card_->setHidden(!shown);
    // Touches still held when the card closes are dropped, so they do not carry over to the next
    // time it is shown.
    if (!shown) layer_.forgetTouches();
}

bool SettingsCard::isShown() const { return !card_->isHidden(); }

void SettingsCard::layOut(const scene::View& view) {
    layer_.follow(view);
    const std::size_t lines = refitted_.size() - 1;  // less the title
    const Layout one = layout(std::size(kSettingRows), lines, false);
    double scale =
        fingers_.scale(view, CardLayer::unit(view), kStepButtonSize.height, CardLayer::fits(view, one.panel()));
    double finger = fingers_.points(view, scale);
    // A finger's button and its gap (a sixth of its side) no longer fit a row's pitch: two columns,
    // kept inside the insets as the screen's corner controls are.
    const bool twoColumns = finger + finger / 6 > kRowPitch;
    Point centre = CardLayer::centre(view);
    if (twoColumns) {
        const scene::View::VisibleRect safe = fingers_.safeRect(view);
        const Layout two = layout(std::size(kSettingRows), lines, true);
        scale = fingers_.scale(view, CardLayer::unit(view), kStepButtonSize.height, CardLayer::fits(safe, two.panel()));
        finger = fingers_.points(view, scale);
        centre = CardLayer::centre(safe);
    }
    card_->setPosition(centre);
    card_->setScale(scale);
    // What the card's scale leaves short the buttons make up in their rows, keeping a finger's
    // gap to the row below.
    const double side =
        std::clamp(finger, kStepButtonSize.height, std::max(kStepButtonSize.height, kRowPitch - finger / 6));
    if (side == buttonSide_ && twoColumns == twoColumns_) return;
    arrange(twoColumns, side);
}

void SettingsCard::arrange(bool twoColumns, double side) {
    buttonSide_ = side;
    twoColumns_ = twoColumns;
    const Layout at = layout(std::size(kSettingRows), refitted_.size() - 1, twoColumns);
    panel_->setSize(at.panel());
    // A node's new place, and its new size.
    const auto place = [this](const std::string& name, Point at, std::optional<Size> size = std::nullopt) {
        const scene::NodePtr node = card_->findDescendant(name);
        if (!node) return;
        node->setPosition(at);
        if (auto button = std::dynamic_pointer_cast<scene::SpriteNode>(node); button && size) button->setSize(*size);
    };
    // The title and the help lines fitted to their column, from the size they were made at.
    for (std::size_t i = 0; i < refitted_.size(); ++i) {
        const auto& [label, fontSize] = refitted_[i];
        label->setFontSize(fontSize);
        shrinkToFit(*label, at.helpWidth());
        label->setPosition({at.helpX(), i == 0 ? at.title() : at.help(i - 1)});
    }
    // A volume's - and + grow outwards, the whole row moved left by what they gained, so that the
    // value keeps its room and + its right edge.
    const double gained = side - kStepButtonSize.width;
    const double control = at.rowsX() + kControlX;
    const double centre = control - gained;
    for (std::size_t i = 0; i < std::size(kSettingRows); ++i) {
        const SettingRow& row = kSettingRows[i];
        const double y = at.row(i);
        place(nodeName(row, "Label"), {at.rowsX() + kLabelX, y});
        if (row.kind != SettingKind::Percent) {
            place(nodeName(row), {control, y}, Size{kValueButtonSize.width, side});
            continue;
        }
        place(nodeName(row, "Down"), {centre - kStepOffset - gained / 2, y}, Size{side, side});
        place(nodeName(row, "Up"), {centre + kStepOffset + gained / 2, y}, Size{side, side});
        place(nodeName(row, "Value"), {centre, y});
    }
    place("SettingsDone", {at.helpX(), at.done()}, Size{kDoneButtonSize.width, std::max(kDoneButtonSize.height, side)});
}

bool SettingsCard::touch(scene::TouchPhase phase, int touchId, Point sceneLocation) {
    // A hidden card leaves the touch to others. A shown one is modal, which is the true passed to
    // the layer below.
    if (!isShown()) return false;
    return layer_.touch(phase, touchId, sceneLocation, true, activated_);
}

void SettingsCard::appendTo(scene::DrawList& out) const { layer_.appendTo(out); }

}  // namespace nestovo::app
