#include "app/automation/AutomationQueries.h"

#include <cmath>

#include <functional>

#include "platform/scene/LabelNode.h"
#include "platform/scene/SpriteNode.h"
#include "platform/services/ServicesHub.h"
#include "scenes/level/LevelScene.h"
#include "scenes/level/LevelSnapshot.h"
#include "scenes/title/GameScene.h"

namespace nestovo::app {

namespace {

bool isPath(std::string_view nameOrPath) { return nameOrPath.find('/') != std::string_view::npos; }

// Searches depth first, in child order, testing each child before its own descendants; `root`
// itself is never tested. A node with the right name that `accept` refuses does not end the
// search: its descendants and later siblings are still tried.
scene::NodePtr firstMatching(const scene::Node& root, std::string_view name,
                             const std::function<bool(const scene::Node&)>& accept) {
    for (const auto& child : root.children()) {
        if (child->name() == name && accept(*child)) return child;
        if (auto found = firstMatching(*child, name, accept)) return found;
    }
    return nullptr;
}

// The keys must stay the same as in levelGameFields, so that a reader finds the saved game under
// the same names in the title and in a level.
nlohmann::ordered_json gameFields(const state::Game& game) {
    nlohmann::ordered_json birds = nlohmann::ordered_json::array();
    for (const auto& bird : game.stack.birds) birds.push_back(bird.type());
    return {{"days", game.stack.days},
            {"perchCount", game.stack.perchCount},
            {"rotation", game.stack.rotation},
            {"birds", std::move(birds)},
            {"journal", game.stack.journalTextures},
            {"achievementIDs", game.achievementIDs},
            {"currentScene", game.stack.currentScene}};
}

nlohmann::ordered_json gameCenterFields(services::ServicesHub& services) {
    const auto& record = services.gameServicesStore().record();
    // Made as an array from the start: with no achievements it is written as [], where a default
    // JSON value would be null.
    nlohmann::ordered_json achievements = nlohmann::ordered_json::array();
    for (const auto& achievement : record.achievements()) achievements.push_back(achievement.identifier);
    nlohmann::ordered_json scores = nlohmann::ordered_json::array();
    for (const auto& score : record.scores()) scores.push_back(score.score);
    return {{"enabled", services.gameServices().enabled()},
            {"achievements", std::move(achievements)},
            {"scores", std::move(scores)}};
}

nlohmann::ordered_json levelGameFields(const level::LevelSnapshot& level) {
    return {{"days", level.days},
            {"perchCount", level.perchCount},
            {"rotation", level.rotation},
            {"birds", level.birds},
            {"journal", level.journal},
            {"achievementIDs", level.achievementIDs},
            {"currentScene", level.currentScene}};
}

// An empty line becomes null, so a reader can tell "no such line" without comparing strings.
nlohmann::ordered_json shownText(const level::LevelSnapshot::Line& line) {
    return line.text.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(line.text);
}

// What the level says in words, each part null while it is not on screen.
void levelWordFields(const level::LevelSnapshot& level, nlohmann::ordered_json& state) {
    if (level.progressLine.visible && !level.progressLine.text.empty())
        state["hud"] = {{"text", level.progressLine.text},
                        {"birds", level.progressBirds},
                        {"perchMaximum", level.perchMaximum},
                        {"strikesLeft", level.progressStrikesLeft}};
    if (level.curtain.alpha > 0.0 && !level.actionLine.text.empty())
        state["prompt"] = {{"label", level.startLabelText},
                           {"level", shownText(level.levelLine)},
                           {"goal", shownText(level.goalLine)},
                           {"action", shownText(level.actionLine)}};
    if (level.gameOver.alpha > 0.0 && !level.gameEndTitle.text.empty())
        state["gameEnd"] = {{"title", level.gameEndTitle.text},
                            {"cause", shownText(level.gameEndCause)},
                            {"caught", level.caughtThisRun},
                            {"lines", {level.gameEndCount.text, level.gameEndHint.text, level.gameEndAction.text}},
                            {"note", shownText(level.journalNote)}};
    if (level.completeCardShown) {
        nlohmann::ordered_json lines = {level.completeBirds.text};
        if (level.finale) {
            lines.push_back(level.completeJournal.text);
            lines.push_back(level.completeCue.text);
        }
        state["levelComplete"] = {{"title", level.completeTitle.text},
                                  {"birds", level.birdsGathered},
                                  {"lines", std::move(lines)},
                                  {"finale", level.finale}};
    }
}

}  // namespace

scene::NodePtr findNode(const scene::Node& root, std::string_view nameOrPath) {
    return root.findDescendant(nameOrPath);
}

// A path names one node, and if that one is not visible the answer is null. A plain name goes on
// past hidden matches: with two nodes of that name, the first hidden and the second showing, the
// second is returned.
scene::NodePtr findVisibleNode(const scene::Node& root, std::string_view nameOrPath) {
    if (isPath(nameOrPath)) {
        auto node = root.findDescendant(nameOrPath);
        return node && isVisible(*node) ? node : nullptr;
    }
    return firstMatching(root, nameOrPath, [](const scene::Node& node) { return isVisible(node); });
}

// Hidden state and zero alpha pass down the tree, so each ancestor up to the root must pass too.
// Alphas are tested one by one, not multiplied, and the negated test also counts a NaN alpha as
// not visible. Position plays no part: a node outside the screen can still pass.
bool isVisible(const scene::Node& node) {
    for (const scene::Node* n = &node; n; n = n->parent())
        if (n->isHidden() || !(n->alpha() > 0.0)) return false;
    return true;
}

// A node's position is in its parent's coordinates, so the parent's transform is applied and the
// node's own scale and rotation do not matter. Under a plain parent placed at (100, 50) in the
// scene, a child at (10, 5) gives (110, 55).
Point scenePosition(const scene::Node& node) {
    return node.parent() ? node.parent()->transformToScene().apply(node.position()) : node.position();
}

nlohmann::ordered_json describeNode(const scene::Node& node) {
    nlohmann::ordered_json texture = nullptr;
    if (const auto* sprite = dynamic_cast<const scene::SpriteNode*>(&node); sprite && !sprite->texture().isNull())
        texture = sprite->texture().name();
    nlohmann::ordered_json text = nullptr;
    // A label with no words gives an empty string here; null means that the node is not a label.
    if (const auto* label = dynamic_cast<const scene::LabelNode*>(&node)) text = label->text();
    nlohmann::ordered_json children = nlohmann::ordered_json::array();
    // Names only, one level down; to go deeper, describe a child in its turn.
    for (const auto& child : node.children()) children.push_back(child->name());
    return {{"node", node.name()},
            {"class", node.className()},
            {"position", {node.position().x, node.position().y}},
            {"alpha", node.alpha()},
            {"scale", {node.xScale(), node.yScale()}},
            {"zRotation", node.zRotation()},
            {"texture", std::move(texture)},
            {"text", std::move(text)},
            {"actions", node.actionCount()},
            {"children", std::move(children)}};
}

nlohmann::ordered_json describeMusic(const scene::MusicMix& mix, double gain) {
    if (mix.bed.empty()) return nullptr;
    const auto heard = [gain](double level) { return std::round(level * gain * 1000.0) / 1000.0; };
    const auto stem = [](const std::string& file) { return file.substr(0, file.rfind('.')); };
    nlohmann::ordered_json layers = nlohmann::ordered_json::object();
    for (const scene::MusicLayer& layer : mix.layers) layers[stem(layer.fileName)] = heard(layer.level);
    return {{"track", stem(mix.bed)}, {"volume", heard(mix.bedLevel)}, {"layers", std::move(layers)}};
}

nlohmann::ordered_json describeState(const scene::Scene* scene, services::ServicesHub& services,
                                     const std::map<std::string, long long>& sounds,
                                     const nlohmann::ordered_json& music) {
    nlohmann::ordered_json state = {
        {"scene", scene ? nlohmann::ordered_json(scene->className()) : nlohmann::ordered_json(nullptr)},
        {"days", nullptr},
        {"strikes", nullptr},
        {"gracePeriod", nullptr},
        {"loopStarted", nullptr},
        {"perchCount", nullptr},
        {"rotation", nullptr},
        {"stackPosX", nullptr},
        {"birds", nullptr},
        {"journal", nullptr},
        {"achievementIDs", nullptr},
        {"currentScene", nullptr},
        {"hud", nullptr},
        {"prompt", nullptr},
        {"gameEnd", nullptr},
        {"levelComplete", nullptr}};
    if (const auto* levelScene = dynamic_cast<const level::LevelScene*>(scene)) {
        const level::LevelSnapshot level = levelScene->snapshot();
        state.update(levelGameFields(level));
        state["strikes"] = level.strikes;
        state["gracePeriod"] = level.gracePeriod;
        state["loopStarted"] = level.loopStarted;
        state["stackPosX"] = level.stackPosX;
        levelWordFields(level, state);
    } else if (const auto* title = dynamic_cast<const title::GameScene*>(scene)) {
        state.update(gameFields(title->game()));
    }
    state["gameCenter"] = gameCenterFields(services);
    nlohmann::ordered_json counted = nlohmann::ordered_json::object();
    for (const auto& [file, count] : sounds) counted[file] = count;
    state["sounds"] = std::move(counted);
    state["music"] = music;
    return state;
}

nlohmann::ordered_json describeSettings(const services::PlayerSettings& settings) {
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    for (const services::SettingRow& row : services::kSettingRows) {
        if (row.kind == services::SettingKind::Percent)
            fields[std::string(row.name)] = services::settingValue(row, settings);
        else
            fields[std::string(row.name)] = settings.valueOf(row.name);
    }
    return fields;
}

}  // namespace nestovo::app
