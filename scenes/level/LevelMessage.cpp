// A level that cannot be played: its scene file lacks a node the engine needs, or the next level
// cannot be opened. Rather than a curtain that never lifts, the player reads why and touches to
// go back to the title.
#include "levels/SceneSchema.h"
#include "platform/scene/LabelNode.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/Transition.h"
#include "platform/scene/View.h"
#include "scenes/level/LevelScene.h"

namespace nestovo::level {

namespace {

/// The title scene's class and scene file. The level engine knows it only by name, as every
/// scene is found.
constexpr std::string_view kTitleSceneName = levels::schema::kTitleScene;
constexpr double kTitleFadeSeconds = 2.0;
/// Above everything a scene file holds.
constexpr double kMessageZ = 10000;
constexpr double kHeadlineSize = 36;
constexpr double kPromptSize = 28;
constexpr double kHeadlineY = 40;
constexpr double kPromptY = -30;
/// The share of the scene's width a line of the message may take.
constexpr double kWidestShare = 0.9;
/// Ink for the light curtain, when the scene file has no start label to borrow from.
constexpr Color kInk{0.18, 0.24, 0.28, 1.0};

}  // namespace

void LevelScene::showMessage(const std::string& headline) {
    // The start label, when there is one, gives the look of text on this curtain.
    const std::string startLabelPath =
        std::string(levels::schema::kCurtain) + "/" + std::string(levels::schema::kStartLabel);
    const auto startLabel = std::dynamic_pointer_cast<scene::LabelNode>(findDescendant(startLabelPath));
    auto makeLabel = [&](const char* name, const std::string& text, double size, double y) {
        auto label = scene::LabelNode::make(text);
        label->setName(name);
        if (startLabel) label->setFontName(startLabel->fontName());
        label->setFontColor(startLabel ? startLabel->fontColor() : kInk);
        label->setFontSize(size);
        // Translations run longer than the English: a line wider than the scene is made smaller.
        const double widest = kWidestShare * this->size().width;
        if (const double width = label->textBox().width; width > widest && widest > 0)
            label->setFontSize(size * widest / width);
        label->setVerticalAlignment(scene::VerticalAlignment::Center);
        label->setPosition({0, y});
        label->setZPosition(kMessageZ);
        return label;
    };

    if (const auto curtain = childNodeWithName(std::string(levels::schema::kCurtain))) {
        curtain->removeAllActions();
        curtain->setAlpha(1.0);
    }
    run_.curtainDropped();
    for (const char* name : {kMessageName, kMessagePromptName})
        if (const auto old = childNodeWithName(name)) old->removeFromParent();
    addChild(makeLabel(kMessageName, headline, kHeadlineSize, kHeadlineY));
    addChild(makeLabel(kMessagePromptName, services_.localized(kReturnToTitleText), kPromptSize, kPromptY));
    showsMessage_ = true;
}

void LevelScene::returnToTitle() {
    scene::View* shownIn = view();
    if (returningToTitle_ || !shownIn) return;
    auto title = shownIn->engine().loadScene(kTitleSceneName);
    if (!title) return;  // the loader has written its line; the message stays
    returningToTitle_ = true;
    title->setScaleMode(scene::ScaleMode::AspectFill);
    shownIn->presentScene(title, scene::Transition::crossFade(kTitleFadeSeconds));
}

}  // namespace nestovo::level
