#include "platform/scene/View.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/scene/EmitterNode.h"
#include "platform/scene/LabelNode.h"
#include "platform/scene/SpriteNode.h"
#include "platform/scene/WindowFraming.h"

namespace nestovo::scene {

View::View(EngineContext& engine) : engine_(&engine) { framedVisible_ = visibleRectOf(framing_); }

View::View() : ownEngine_(std::make_unique<EngineContext>()), engine_(ownEngine_.get()) {
    framedVisible_ = visibleRectOf(framing_);
}

View::~View() {
    if (outgoing_) outgoing_->setView(nullptr);
    if (scene_) scene_->setView(nullptr);
}

// ---- presenting ------------------------------------------------------------------------------

void View::presentScene(std::shared_ptr<Scene> scene) {
    presentScene(std::move(scene), Transition{Transition::Kind::CrossFade, 0.0, Color::black()});
}

void View::presentScene(std::shared_ptr<Scene> scene, const Transition& transition) {
    if (outgoing_) finishTransition();  // a new presentation cuts the running transition short
    if (scene == scene_) return;
    std::shared_ptr<Scene> previous = std::move(scene_);
    lastTouch_.clear();
    outgoingFraming_ = framing();
    // Versions count per scene: a later scene could sit where a freed one was, at the same count.
    busyCacheScene_ = nullptr;
    const bool animated = previous && scene && transition.duration > 0.0 && std::isfinite(transition.duration);
    if (previous && !animated) {
        previous->willMoveFromView(*this);
        previous->setView(nullptr);
    }
    scene_ = std::move(scene);
    if (animated) {
        outgoing_ = previous;
        transition_ = transition;
        transitionElapsed_ = 0.0;
        outgoing_->setPaused(true);
    }
    if (scene_) {
        scene_->setView(this);
        scene_->didMoveToView(*this);
        if (animated) scene_->setPaused(true);
    }
    refreshFraming(0.0);
    // `previous` (when not kept as the outgoing scene) is released here, unless one of its own
    // actions presented this scene: it is stepping, and lives until its step ends.
    if (previous && steppingScene_) replacedDuringStep_.push_back(std::move(previous));
}

void View::finishTransition() {
    std::shared_ptr<Scene> old = std::move(outgoing_);
    outgoing_.reset();
    transitionElapsed_ = 0.0;
    if (scene_) scene_->setPaused(false);
    if (old) {
        old->willMoveFromView(*this);
        old->setView(nullptr);
        if (steppingScene_) replacedDuringStep_.push_back(std::move(old));  // it may be the one stepping
    }
}

// ---- time ------------------------------------------------------------------------------------

void View::advance(double dt) {
    if (paused_) return;
    if (!std::isfinite(dt) || dt < 0.0) dt = 0.0;
    time_ += dt;
    if (outgoing_) {
        transitionElapsed_ += dt;
        // Same slack as timed actions: sixty 1/60 s frames make one full second.
        if (transitionElapsed_ + 1e-9 >= transition_.duration) finishTransition();
    }
    if (Scene* scene = scene_.get(); scene && !scene->isPaused()) {
        // The view holds the scene; should one of its own actions replace it, the view keeps it
        // until its step ends. No reference is counted for it every frame.
        const bool outermost = !std::exchange(steppingScene_, true);
        stepScene(*scene, dt);
        if (outermost) {
            steppingScene_ = false;
            replacedDuringStep_.clear();
        }
    }
    engine_->mainQueue().drain();
    refreshFraming(dt);
}

namespace {
bool stillIn(const Node& node, const Scene& scene) {
    const Node* at = &node;
    while (at->parent()) at = at->parent();
    return at == &scene;
}
}  // namespace

void View::refreshBusyNodes(Scene& scene) {
    const std::uint64_t version = scene.busyTreeVersion();
    // Nodes listed then may have gone idle since (and leave the list as they do); none can have
    // become busy.
    if (busyCacheScene_ == &scene && busyCacheVersion_ == version) return;
    busyNodes_.clear();
    busyEmitters_.clear();
    // Only nodes with something to step: running actions, or particles to move.
    const auto collect = [this](const auto& self, const NodePtr& node) -> void {
        const bool emitter = node->kind() == NodeKind::Emitter;
        if (emitter || node->hasActions()) busyNodes_.push_back({node.get(), node});
        if (emitter) busyEmitters_.push_back({node.get(), node});
        for (const auto& child : node->children()) self(self, child);
    };
    for (const auto& child : scene.children()) collect(collect, child);
    busyCacheScene_ = &scene;
    busyCacheVersion_ = version;
}

std::size_t View::stepBusyNodes(Scene& scene, const std::vector<BusyNode>& nodes, double dt, std::uint64_t step,
                                std::uint64_t treeAsListed, bool particles) {
    std::size_t idle = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (scene_.get() != &scene) return idle;  // the scene was replaced by one of its own actions
        const BusyNode& busy = nodes[i];
        NodePtr held;  // keeps the node alive while it steps, once the tree has changed
        Node* node = busy.node;
        if (scene.busyTreeVersion() != treeAsListed) {
            held = busy.weak.lock();
            if (!held || !stillIn(*held, scene)) continue;
            node = held.get();
        }
        if (particles)
            priv::NodeStepping::advanceSelf(*node, dt);
        else if (!priv::NodeStepping::stepActions(*node, dt, step))
            ++idle;
    }
    return idle;
}

void View::stepScene(Scene& scene, double dt) {
    const std::uint64_t step = engine_->stepClock().beginStep();
    // The order is fixed before anything runs: actions may add, remove or free nodes. A node
    // that gets its first action during the step would not start it before the next step anyway.
    const bool sceneBusy = scene.hasActions();
    refreshBusyNodes(scene);
    const std::uint64_t treeAsListed = scene.busyTreeVersion();
    scene.stepping_ = true;
    if (sceneBusy) priv::NodeStepping::stepActions(scene, dt, step);
    const std::size_t wentIdle = stepBusyNodes(scene, busyNodes_, dt, step, treeAsListed, false);
    stepBusyNodes(scene, busyEmitters_, dt, step, treeAsListed, true);
    scene.stepping_ = false;
    // A node whose actions have ended leaves the list, unless the tree changed meanwhile (then it
    // is walked again next step). Most of a level's listed nodes are idle most of the time, and
    // an empty step for each of them every frame was a fifth of a headless run. A node only
    // becomes busy again by a change that has the tree walked again.
    if (wentIdle > 0 && scene_.get() == &scene && scene.busyTreeVersion() == treeAsListed)
        std::erase_if(busyNodes_, [](const BusyNode& busy) { return !busy.node->hasActions(); });
    // What left the tree during the step is freed now, unless someone else still holds it (no
    // longer stepping, the scene keeps nothing more while these go).
    scene.leftDuringStep_.clear();
    if (scene_.get() == &scene) scene.update(time_);
    engine_->stepClock().endStep();
}

// ---- touches ---------------------------------------------------------------------------------

void View::dispatchTouch(TouchPhase phase, int touchId, Point sceneLocation) {
    dispatchTouches(phase, {{touchId, sceneLocation}});
}

void View::dispatchTouches(TouchPhase phase, const std::vector<std::pair<int, Point>>& touches) {
    if (!scene_ || outgoing_ || touches.empty()) return;
    std::vector<Touch> batch;
    batch.reserve(touches.size());
    for (const auto& [id, location] : touches) {
        Touch touch{id, location, location};
        if (phase != TouchPhase::Began)
            if (auto it = lastTouch_.find(id); it != lastTouch_.end()) touch.previousLocation = it->second;
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled)
            lastTouch_.erase(id);
        else
            lastTouch_[id] = location;
        batch.push_back(touch);
    }
    dispatch(phase, std::move(batch));
}

void View::dispatch(TouchPhase phase, std::vector<Touch> touches) {
    const std::shared_ptr<Scene> scene = scene_;  // a handler may present another scene
    switch (phase) {
        case TouchPhase::Began: scene->touchesBegan(touches); break;
        case TouchPhase::Moved: scene->touchesMoved(touches); break;
        case TouchPhase::Ended: scene->touchesEnded(touches); break;
        case TouchPhase::Cancelled: scene->touchesCancelled(touches); break;
    }
}

// ---- viewport mapping ------------------------------------------------------------------------

namespace {

// How quickly the framing follows a play area that moves: the distance left shrinks by e every
// this many seconds, so a new perch or the curtain lifting is followed within about a second.
constexpr double kFramingFollowSeconds = 0.2;
// Closer than this (in scene points, a fraction of a pixel) the framing settles exactly where the
// play area is.
constexpr double kFramingSettleDistance = 0.1;

SceneRect easedToward(const SceneRect& from, const SceneRect& to, double dt) {
    const double keep = std::exp(-dt / kFramingFollowSeconds);
    const SceneRect eased{to.x0 + (from.x0 - to.x0) * keep, to.y0 + (from.y0 - to.y0) * keep,
                          to.x1 + (from.x1 - to.x1) * keep, to.y1 + (from.y1 - to.y1) * keep};
    const double left = std::max({std::abs(eased.x0 - to.x0), std::abs(eased.y0 - to.y0), std::abs(eased.x1 - to.x1),
                                  std::abs(eased.y1 - to.y1)});
    return left < kFramingSettleDistance ? to : eased;
}

}  // namespace

void View::setViewportSize(Size pixels) {
    if (pixels == viewport_) return;
    viewport_ = pixels;
    refreshFraming(0.0);
}

void View::setShowsWholeScene(bool whole) {
    showsWholeScene_ = whole;
    refreshFraming(0.0);
}

ScaleMode View::displayedScaleMode() const {
    const ScaleMode asked = scene_ ? scene_->scaleMode() : ScaleMode::AspectFill;
    return showsWholeScene_ && asked == ScaleMode::AspectFill ? ScaleMode::AspectFit : asked;
}

Framing View::targetFraming() const {
    if (!scene_) return Framing::whole(kDefaultSceneSize);
    const ScaleMode mode = displayedScaleMode();
    if (!showsWholeScene_ || scene_->scaleMode() != ScaleMode::AspectFill) return Framing::whole(scene_->size(), mode);
    // A phone-shaped screen shows the whole scene: its play area, measured on the tower's nodes
    // every frame, is not needed there.
    if (!framesPlayArea(scene_->size(), viewport_)) return {mode, SceneRect::around(scene_->size())};
    return {mode, frameForWindow(scene_->size(), scene_->playArea(), viewport_)};
}

bool View::framingIsCurrent() const {
    const Size size = scene_ ? scene_->size() : kDefaultSceneSize;
    return framedMode_ == displayedScaleMode() && framedSceneSize_ == size;
}

Framing View::framing() const { return framingIsCurrent() ? framing_ : targetFraming(); }

void View::refreshFraming(double dt) {
    const bool wasCurrent = framingIsCurrent();
    const Framing target = targetFraming();
    const Framing before = framing_;
    framedMode_ = displayedScaleMode();
    framedSceneSize_ = scene_ ? scene_->size() : kDefaultSceneSize;
    const bool follows = dt > 0.0 && wasCurrent && target.mode == framing_.mode;
    // Settled on the play area (most frames): nothing to ease.
    if (!follows || !(framing_.area == target.area))
        framing_ = follows ? Framing{target.mode, easedToward(framing_.area, target.area, dt)} : target;
    // Told at once when nothing eases (a new scene, a new window size), else only on a change.
    if (!(framing_ == before) || !(framedViewport_ == viewport_)) {
        framedVisible_ = visibleRectOf(framing_);
        framedViewport_ = viewport_;
    }
    if (scene_ && (!follows || !(framing_ == before))) scene_->didChangeVisibleArea(framedVisible_);
}

View::VisibleRect View::visibleRectOf(const Framing& framing) const {
    const Point topLeft = viewportToScene(framing, viewport_, {0, 0});
    const Point bottomRight = viewportToScene(framing, viewport_, {viewport_.width, viewport_.height});
    return {topLeft.x, bottomRight.y, bottomRight.x, topLeft.y};
}

// Asked for every frame by the overlays that keep to the screen's edges, and mostly unchanged:
// the rectangle is kept with the framing it was made from.
View::VisibleRect View::visibleSceneRect() const {
    return framingIsCurrent() ? framedVisible_ : visibleRectOf(targetFraming());
}

Point View::sceneFromViewport(Point pixel) const { return viewportToScene(framing(), viewport_, pixel); }

Point View::viewportFromScene(Point p) const { return sceneToViewport(framing(), viewport_).apply(p); }

double View::viewportScale() const {
    const Point k = viewportAxisScales(framing(), viewport_);
    return std::min(k.x, k.y);
}

// ---- drawing ---------------------------------------------------------------------------------

namespace {

/// Appends commands into a layer, overwriting old entries first so their strings keep their storage.
class CommandWriter {
public:
    CommandWriter(std::vector<DrawCommand>& commands, double textScale, double sceneWidth)
        : textScale(textScale), sceneWidth(sceneWidth), commands_(commands) {}
    ~CommandWriter() { commands_.resize(used_); }
    DrawCommand& next() {
        if (used_ == commands_.size()) commands_.emplace_back();
        return commands_[used_++];
    }

    /// How much larger than designed the player wants text, and the scene's width, which a label
    /// without a width of its own may grow to fill.
    const double textScale;
    const double sceneWidth;

private:
    std::vector<DrawCommand>& commands_;
    std::size_t used_ = 0;
};

// The room a label without a maximum width of its own may grow into: the scene's width, less a
// margin, on the side(s) its alignment grows toward, in the label's own points.
double roomInScene(const LabelNode& label, const Affine& toScene, double sceneWidth) {
    const double scale = std::hypot(toScene.a, toScene.b);
    if (!(scale > 0.0)) return 0.0;
    const double half = sceneWidth * 0.47;
    const double x = toScene.tx;
    double room = 0.0;
    switch (label.horizontalAlignment()) {
        case HorizontalAlignment::Center: room = 2.0 * (half - std::abs(x)); break;
        case HorizontalAlignment::Left: room = half - x; break;
        case HorizontalAlignment::Right: room = x + half; break;
    }
    return std::max(0.0, room) / scale;
}

Color withAlpha(Color c, double a) {
    c.a = a;
    return c;
}

void drawParticles(const EmitterNode& emitter, double alpha, CommandWriter& out) {
    const auto& particles = emitter.particles();
    if (particles.empty()) return;
    const EmitterSettings& s = emitter.settings();
    const Affine targetToScene = emitter.targetNode()->transformToScene();
    const double w = s.particleSize.width, h = s.particleSize.height;
    for (const Particle& p : particles) {
        const double a = std::clamp(p.alpha, 0.0, 1.0) * alpha;
        if (!(a > 0.0)) continue;
        const double c = std::cos(p.rotation) * p.scale, sn = std::sin(p.rotation) * p.scale;
        DrawCommand& cmd = out.next();
        cmd.kind = DrawCommand::Kind::Particle;
        cmd.texture = s.texture;
        cmd.transform = targetToScene * Affine{c, sn, -sn, c, p.position.x, p.position.y};
        cmd.x = -w / 2;
        cmd.y = -h / 2;
        cmd.width = w;
        cmd.height = h;
        const double f = s.colorBlendFactor, keep = 1.0 - f;
        cmd.modulation = {keep + p.color.r * f, keep + p.color.g * f, keep + p.color.b * f, a * p.color.a};
        cmd.blend = s.blendMode;
        cmd.text.clear();
        cmd.fontName.clear();
        cmd.fontSize = 0.0;
    }
}

void drawNode(const Node& node, const Affine& toScene, double alpha, CommandWriter& out) {
    switch (node.kind()) {
        case NodeKind::Sprite: {
            const auto& sprite = static_cast<const SpriteNode&>(node);
            const Size size = sprite.size();
            const Point anchor = sprite.anchorPoint();
            DrawCommand& cmd = out.next();
            cmd.kind = DrawCommand::Kind::Sprite;
            cmd.texture = sprite.texture();
            cmd.transform = toScene;
            cmd.x = -anchor.x * size.width;
            cmd.y = -anchor.y * size.height;
            cmd.width = size.width;
            cmd.height = size.height;
            // Without a texture the sprite is a rectangle filled with its colour.
            const Color tint = sprite.texture().isNull() ? sprite.color() : sprite.modulation();
            cmd.modulation = withAlpha(tint, tint.a * alpha);
            cmd.blend = sprite.blendMode();
            cmd.text.clear();
            cmd.fontName.clear();
            cmd.fontSize = 0.0;
            break;
        }
        case NodeKind::Label: {
            const auto& label = static_cast<const LabelNode&>(node);
            if (label.text().empty()) break;
            const double fontSize =
                out.textScale == 1.0 ? label.fontSize()
                                     : label.scaledFontSize(out.textScale, roomInScene(label, toScene, out.sceneWidth));
            const LabelNode::Box box = label.textBoxAtSize(fontSize);
            DrawCommand& cmd = out.next();
            cmd.kind = DrawCommand::Kind::Label;
            cmd.texture = Texture{};
            cmd.transform = toScene;
            cmd.x = box.x;
            cmd.y = box.y;
            cmd.width = box.width;
            cmd.height = box.height;
            const Color color = label.fontColor();
            cmd.modulation = withAlpha(color, color.a * alpha);
            cmd.blend = BlendMode::Alpha;
            cmd.text = label.text();
            cmd.fontName = label.fontName();
            cmd.fontSize = fontSize;
            cmd.hAlign = label.horizontalAlignment();
            break;
        }
        case NodeKind::Emitter: drawParticles(static_cast<const EmitterNode&>(node), alpha, out); break;
        case NodeKind::Group:
        case NodeKind::Scene: break;
    }
}

// Siblings by z (stable), each parent before its children; hidden or fully transparent
// subtrees are skipped.
void drawChildren(const Node& parent, const Affine& toScene, double alpha, CommandWriter& out,
                  std::vector<const Node*>& scratch) {
    const auto& children = parent.children();
    if (children.empty()) return;
    const std::size_t first = scratch.size();
    for (const auto& child : children) scratch.push_back(child.get());
    const auto begin = scratch.begin() + static_cast<std::ptrdiff_t>(first);
    auto byZ = [](const Node* a, const Node* b) { return a->zPosition() < b->zPosition(); };
    if (!std::is_sorted(begin, scratch.end(), byZ)) std::stable_sort(begin, scratch.end(), byZ);
    for (std::size_t i = first; i < first + children.size(); ++i) {
        const Node& child = *scratch[i];
        const double childAlpha = alpha * child.alpha();
        if (child.isHidden() || !(childAlpha > 0.0)) continue;
        const Affine childToScene = toScene * child.transformToParent();
        drawNode(child, childToScene, childAlpha, out);
        drawChildren(child, childToScene, childAlpha, out, scratch);
    }
    scratch.resize(first);
}

void buildLayer(const Scene& scene, const Framing& framing, double opacity, DrawLayer& layer,
                std::vector<const Node*>& scratch, double textScale) {
    layer.framing = framing;
    layer.background = scene.shownBackgroundColor();
    layer.opacity = opacity;
    CommandWriter out(layer.commands, textScale, scene.size().width);
    const double alpha = scene.alpha();
    if (scene.isHidden() || !(alpha > 0.0)) return;
    drawChildren(scene, Affine{}, alpha, out, scratch);
}

}  // namespace

DrawList View::buildDrawList() const {
    DrawList list;
    buildDrawList(list);
    return list;
}

void View::buildDrawList(DrawList& out) const {
    out.overlay = Color::clear();
    if (!scene_) {
        out.layers.clear();
        return;
    }
    if (!outgoing_) {
        out.layers.resize(1);
        buildLayer(*scene_, framing(), 1.0, out.layers[0], drawScratch_, textScale_);
        return;
    }
    const double p = transition_.duration > 0.0 ? std::clamp(transitionElapsed_ / transition_.duration, 0.0, 1.0) : 1.0;
    if (transition_.kind == Transition::Kind::CrossFade) {
        out.layers.resize(2);
        buildLayer(*outgoing_, outgoingFraming_, 1.0 - p, out.layers[0], drawScratch_, textScale_);
        buildLayer(*scene_, framing(), p, out.layers[1], drawScratch_, textScale_);
        return;
    }
    // Fade through a colour: the old scene under a rising veil, then the new one as it lifts.
    out.layers.resize(1);
    const bool firstHalf = p < 0.5;
    if (firstHalf)
        buildLayer(*outgoing_, outgoingFraming_, 1.0, out.layers[0], drawScratch_, textScale_);
    else
        buildLayer(*scene_, framing(), 1.0, out.layers[0], drawScratch_, textScale_);
    const double veil = firstHalf ? p * 2.0 : (1.0 - p) * 2.0;
    out.overlay = withAlpha(transition_.color, transition_.color.a * veil);
}

}  // namespace nestovo::scene
