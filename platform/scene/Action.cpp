#include "platform/scene/Action.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <optional>

#include "platform/scene/EngineContext.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SpriteNode.h"

namespace nestovo::scene {
namespace {

// Summed 1/60 s frames fall a hair short of whole seconds; without this slack a 1 s fade
// would need a 61st frame to end.
constexpr double kTimeSlack = 1e-9;

// NaN, infinite and negative times become 0, so an action made from one finishes at its first step
// instead of running forever or backwards.
double sanitized(double seconds) { return std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0; }
// From t = 1 on this returns `to` itself, because the formula could miss the target by a rounding
// error.
double lerp(double from, double to, double t) { return t >= 1.0 ? to : from + (to - from) * t; }
Point lerp(const Point& from, const Point& to, double t) { return {lerp(from.x, to.x, t), lerp(from.y, to.y, t)}; }
Color lerp(const Color& from, const Color& to, double t) {
    return {lerp(from.r, to.r, t), lerp(from.g, to.g, t), lerp(from.b, to.b, t), lerp(from.a, to.a, t)};
}

/// An action over time: `begin` captures start values at the first step, `apply(t)` is called
/// with 0 < t <= 1, and the last call is always with exactly t = 1.
class TimedInstance : public ActionInstance {
public:
    explicit TimedInstance(double duration) : duration_(duration) {}

    // With a duration of 1 s and 0.9 s elapsed, a step of 0.25 s brings the total to 1.15, applies
    // t = 1 and returns the unused 0.15.
    double step(Node& target, double dt) final {
        if (!started_) {
            started_ = true;
            begin(target);
        }
        elapsed_ += dt;
        // A duration of 0 meets this test at the first step, even with dt = 0, so the division
        // below is not reached with a zero divisor.
        if (elapsed_ + kTimeSlack >= duration_) {
            apply(target, 1.0);
            // The slack can end the action a hair before its duration. The difference is then
            // slightly negative and has to be raised to 0, as a negative result would mean "still
            // running".
            return std::max(0.0, elapsed_ - duration_);
        }
        apply(target, elapsed_ / duration_);
        return -1.0;
    }

protected:
    virtual void begin(Node&) {}
    virtual void apply(Node& target, double t) = 0;
    double elapsed() const { return elapsed_; }

private:
    double duration_;
    double elapsed_ = 0.0;
    bool started_ = false;
};

/// An action that happens once at its first step and takes no time.
class InstantInstance : public ActionInstance {
public:
    double step(Node& target, double dt) final {
        if (!done_) {
            done_ = true;
            fire(target);
        }
        // The whole dt is handed back, so an instant child costs a sequence no time and the next
        // child starts in the same step.
        return dt;
    }

protected:
    virtual void fire(Node& target) = 0;

private:
    bool done_ = false;
};

// ---- containers ---------------------------------------------------------------------------

class SequenceAction final : public Action {
public:
    // The base class is initialised before children_, so total reads the vector before it is moved
    // from. The children must not be null here, because total calls duration() on each.
    explicit SequenceAction(std::vector<ActionPtr> children)
        : Action(total(children)), children_(std::move(children)) {}
    std::unique_ptr<ActionInstance> instantiate() const override;
    const std::vector<ActionPtr>& children() const { return children_; }

private:
    static double total(const std::vector<ActionPtr>& children) {
        double sum = 0.0;
        for (const auto& c : children) sum += c->duration();
        return sum;
    }
    std::vector<ActionPtr> children_;
};

// Runs the children in order and keeps an instance of the current one only. It reads the child
// list through a reference to its action.
class SequenceInstance final : public ActionInstance {
public:
    explicit SequenceInstance(const SequenceAction& action) : action_(action) {}

    // For waits of 0.1 s and 0.2 s and a dt of 0.25 s, the first wait leaves 0.15 s, the second
    // takes all of it and the sequence returns -1. A further 0.05 s ends it. An empty sequence
    // returns dt unchanged.
    double step(Node& target, double dt) override {
        const auto& children = action_.children();
        double remaining = dt;
        while (index_ < children.size()) {
            // Each child is made when it first runs, so it captures start values then.
            if (!current_) current_ = children[index_]->instantiate();
            const double left = current_->step(target, remaining);
            // This is asked before the child's result is used: once the action counts as removed,
            // no later child may start, even if this one has finished.
            if (priv::NodeStepping::currentActionRemoved(target)) return -1.0;
            if (left < 0.0) return -1.0;
            // Clearing the finished instance is what makes the next pass of the loop instantiate
            // the following child.
            current_.reset();
            ++index_;
            remaining = left;  // the next child uses the time this one did not need
        }
        return remaining;
    }

private:
    const SequenceAction& action_;
    std::size_t index_ = 0;
    std::unique_ptr<ActionInstance> current_;
};

std::unique_ptr<ActionInstance> SequenceAction::instantiate() const {
    return std::make_unique<SequenceInstance>(*this);
}

class GroupAction final : public Action {
public:
    explicit GroupAction(std::vector<ActionPtr> children) : Action(longest(children)), children_(std::move(children)) {}
    std::unique_ptr<ActionInstance> instantiate() const override;
    const std::vector<ActionPtr>& children() const { return children_; }

private:
    // The group lasts as long as its longest child; without children the duration is 0.
    static double longest(const std::vector<ActionPtr>& children) {
        double most = 0.0;
        for (const auto& c : children) most = std::max(most, c->duration());
        return most;
    }
    std::vector<ActionPtr> children_;
};

class GroupInstance final : public ActionInstance {
public:
    explicit GroupInstance(const GroupAction& action) : action_(action) {}

    double step(Node& target, double dt) override {
        const auto& children = action_.children();
        // All children are instantiated together at the first step. They are then stepped in list
        // order, so a later child takes its start values after the earlier ones have already
        // changed the node.
        if (running_.empty() && !started_) {
            started_ = true;
            for (const auto& child : children) running_.push_back(child->instantiate());
        }
        bool anyRunning = false;
        double leftover = dt;
        for (auto& child : running_) {
            // A finished child stays in the list as a null pointer, so the vector is not altered
            // while it is being walked.
            if (!child) continue;
            // Children run side by side, so each gets the full dt and not what the previous child
            // left over.
            const double left = child->step(target, dt);
            if (priv::NodeStepping::currentActionRemoved(target)) return -1.0;
            if (left < 0.0) {
                anyRunning = true;
            } else {
                // If two children need 0.1 s and 0.3 s more and dt is 0.5 s, they leave 0.4 and
                // 0.2, and the group returns 0.2. Children that ended in earlier steps are skipped
                // and do not count.
                leftover = std::min(leftover, left);  // the group ends when its last child ends
                child.reset();
            }
        }
        // While one child still runs, leftovers of the finished ones are dropped, because nothing
        // after the group may start yet.
        return anyRunning ? -1.0 : leftover;
    }

private:
    const GroupAction& action_;
    std::vector<std::unique_ptr<ActionInstance>> running_;
    bool started_ = false;
};

std::unique_ptr<ActionInstance> GroupAction::instantiate() const { return std::make_unique<GroupInstance>(*this); }

// ---- timers and blocks --------------------------------------------------------------------

class WaitAction final : public Action {
public:
    explicit WaitAction(double seconds) : Action(seconds) {}
    std::unique_ptr<ActionInstance> instantiate() const override {
        // Only the clock of TimedInstance matters for a wait; there is nothing to apply to the
        // node.
        struct Instance final : TimedInstance {
            using TimedInstance::TimedInstance;
            void apply(Node&, double) override {}
        };
        return std::make_unique<Instance>(duration());
    }
};

class RunBlockAction final : public Action {
public:
    explicit RunBlockAction(std::function<void()> block) : Action(0.0), block_(std::move(block)) {}
    std::unique_ptr<ActionInstance> instantiate() const override {
        struct Instance final : InstantInstance {
            explicit Instance(const std::function<void()>& block) : block(block) {}
            void fire(Node&) override {
                // Calling an empty std::function would throw std::bad_function_call, so an action
                // made from one does nothing.
                if (block) block();
            }
            // A reference to the action's own block, not a copy: state the block keeps inside
            // itself carries over from one run to the next.
            const std::function<void()>& block;
        };
        return std::make_unique<Instance>(block_);
    }

private:
    std::function<void()> block_;
};

// ---- node properties ----------------------------------------------------------------------

class MoveToAction final : public Action {
public:
    MoveToAction(std::optional<double> x, std::optional<double> y, double seconds) : Action(seconds), x_(x), y_(y) {}
    std::unique_ptr<ActionInstance> instantiate() const override {
        struct Instance final : TimedInstance {
            Instance(std::optional<double> x, std::optional<double> y, double d) : TimedInstance(d), x(x), y(y) {}
            void begin(Node& node) override { from = node.position(); }
            void apply(Node& node, double t) override {
                // The current position is read at each step so that an axis without a target keeps
                // its present value. A moveToX and a moveToY can therefore run in one group
                // without undoing each other.
                Point p = node.position();
                if (x) p.x = lerp(from.x, *x, t);
                if (y) p.y = lerp(from.y, *y, t);
                node.setPosition(p);
            }
            std::optional<double> x, y;
            Point from;
        };
        return std::make_unique<Instance>(x_, y_, duration());
    }

private:
    std::optional<double> x_, y_;
};

class MoveByAction final : public Action {
public:
    MoveByAction(double dx, double dy, double seconds) : Action(seconds), delta_{dx, dy} {}
    std::unique_ptr<ActionInstance> instantiate() const override {
        struct Instance final : TimedInstance {
            Instance(Point delta, double d) : TimedInstance(d), delta(delta) {}
            void begin(Node& node) override { start = lastSet = node.position(); }
            void apply(Node& node, double t) override {
                const Point now = node.position();
                // A position other than the one this action wrote last shows that something else
                // moved the node. The flag then stays set until the end of the run.
                if (now != lastSet) shared = true;
                Point next;
                // While t goes from 0.25 to 0.5 with a delta of 100, the other branch adds 100 *
                // 0.25 = 25 to wherever the node is now. Such shares gather rounding errors, so an
                // undisturbed move computes its end from `start` instead.
                if (t >= 1.0 && !shared) {
                    // Nothing else moved the node: land exactly on start + delta.
                    next = {start.x + delta.x, start.y + delta.y};
                } else {
                    // Relative moves add up with whatever else moves the node.
                    next = {now.x + delta.x * (t - done), now.y + delta.y * (t - done)};
                }
                done = t;
                lastSet = next;
                node.setPosition(next);
            }
            Point delta, start, lastSet;
            // The fraction of the delta applied so far. It must be updated at each step, or the
            // next share would be counted twice.
            double done = 0.0;
            bool shared = false;  // something else moved the node meanwhile
        };
        return std::make_unique<Instance>(delta_, duration());
    }

private:
    Point delta_;
};

// A "to" action on one property of a node: it reads the property when it starts and moves it to
// the target in a straight line. The property says how it is read and written.
template <class Property>
class PropertyToAction final : public Action {
public:
    using Value = typename Property::Value;
    PropertyToAction(Value target, double seconds) : Action(seconds), target_(target) {}
    std::unique_ptr<ActionInstance> instantiate() const override {
        struct Instance final : TimedInstance {
            Instance(Value target, double d) : TimedInstance(d), to(target) {}
            void begin(Node& node) override { from = Property::get(node); }
            // The Value type selects the lerp overload: double for alpha and rotation, Point for
            // the pair of scales.
            void apply(Node& node, double t) override { Property::set(node, lerp(from, to, t)); }
            Value from{}, to;
        };
        return std::make_unique<Instance>(target_, duration());
    }

private:
    Value target_;
};

struct AlphaProperty {
    using Value = double;
    static Value get(const Node& node) { return node.alpha(); }
    static void set(Node& node, Value alpha) { node.setAlpha(alpha); }
};

// Angles are treated as plain numbers with no wrapping: going from 0.1 to 6.2 radians turns
// through 6.1 radians and does not take the short way back across zero.
struct RotationProperty {
    using Value = double;
    static Value get(const Node& node) { return node.zRotation(); }
    static void set(Node& node, Value radians) { node.setZRotation(radians); }
};

// Both scales, each from where it stood.
struct ScaleProperty {
    using Value = Point;
    static Value get(const Node& node) { return {node.xScale(), node.yScale()}; }
    static void set(Node& node, Value scale) {
        node.setXScale(scale.x);
        node.setYScale(scale.y);
    }
};

// Moves the colour and the blend factor together, on a sprite or on a scene's tint. On other kinds
// of node it changes nothing but still takes its full duration.
class ColorizeAction final : public Action {
public:
    ColorizeAction(Color color, double factor, double seconds) : Action(seconds), color_(color), factor_(factor) {}
    std::unique_ptr<ActionInstance> instantiate() const override {
        struct Instance final : TimedInstance {
            Instance(Color c, double f, double d) : TimedInstance(d), toColor(c), toFactor(f) {}
            void begin(Node& node) override {
                if (node.kind() == NodeKind::Sprite) {
                    // static_cast does no check at run time, so the test of kind() above is what
                    // makes the cast valid.
                    auto& sprite = static_cast<SpriteNode&>(node);
                    fromColor = sprite.color();
                    fromFactor = sprite.colorBlendFactor();
                } else if (node.kind() == NodeKind::Scene) {
                    auto& scene = static_cast<Scene&>(node);
                    fromColor = scene.tintColor();
                    fromFactor = scene.tintBlendFactor();
                }
            }
            void apply(Node& node, double t) override {
                if (node.kind() == NodeKind::Sprite) {
                    auto& sprite = static_cast<SpriteNode&>(node);
                    sprite.setColor(lerp(fromColor, toColor, t));
                    sprite.setColorBlendFactor(lerp(fromFactor, toFactor, t));
                } else if (node.kind() == NodeKind::Scene) {
                    auto& scene = static_cast<Scene&>(node);
                    scene.setTintColor(lerp(fromColor, toColor, t));
                    scene.setTintBlendFactor(lerp(fromFactor, toFactor, t));
                }
            }
            // Start values for the run; begin replaces them for sprites and scenes.
            Color fromColor = Color::white(), toColor;
            double fromFactor = 0.0, toFactor;
        };
        return std::make_unique<Instance>(color_, factor_, duration());
    }

private:
    Color color_;
    double factor_;
};

class AnimateAction final : public Action {
public:
    // The base class is initialised first, so frames.size() is read before the vector is moved
    // away. Five frames at 0.1 s each last 0.5 s, and an empty list lasts 0 s.
    AnimateAction(std::vector<Texture> frames, double timePerFrame)
        : Action(timePerFrame * static_cast<double>(frames.size())),
          frames_(std::move(frames)),
          timePerFrame_(timePerFrame) {}
    std::unique_ptr<ActionInstance> instantiate() const override {
        struct Instance final : TimedInstance {
            explicit Instance(const AnimateAction& a) : TimedInstance(a.duration()), action(a) {}
            void apply(Node& node, double t) override {
                // Besides skipping nodes that are not sprites, this guards the next line: size() -
                // 1 on an empty list would wrap round to a huge index.
                if (node.kind() != NodeKind::Sprite || action.frames_.empty()) return;
                const std::size_t last = action.frames_.size() - 1;
                // The last frame is the choice at the end of the run, and also when the time per
                // frame is 0.
                std::size_t index = last;
                if (t < 1.0 && action.timePerFrame_ > 0.0) {
                    // At 0.1 s per frame, 0.25 s elapsed gives floor(2.5) = 2, the third frame.
                    // The slack stops a sum that falls just short of a frame boundary from holding
                    // the old frame for one more step.
                    const double slot = std::floor(elapsed() / action.timePerFrame_ + kTimeSlack);
                    // With long frames the slack can lift the slot to one past the end shortly
                    // before the run finishes, so the index is capped at the last frame.
                    index = std::min(last, static_cast<std::size_t>(std::max(0.0, slot)));
                }
                static_cast<SpriteNode&>(node).setTexture(action.frames_[index]);
            }
            // Refers to the action to avoid copying the frame list for each run.
            const AnimateAction& action;
        };
        return std::make_unique<Instance>(*this);
    }

private:
    std::vector<Texture> frames_;
    double timePerFrame_;
};

class SetTextureAction final : public Action {
public:
    explicit SetTextureAction(Texture texture) : Action(0.0), texture_(texture) {}
    std::unique_ptr<ActionInstance> instantiate() const override {
        struct Instance final : InstantInstance {
            explicit Instance(Texture t) : texture(t) {}
            void fire(Node& node) override {
                // A node that is not a sprite is left alone, and the action still counts as done.
                if (node.kind() == NodeKind::Sprite) static_cast<SpriteNode&>(node).setTexture(texture);
            }
            Texture texture;
        };
        return std::make_unique<Instance>(texture_);
    }

private:
    Texture texture_;
};

class PlaySoundAction final : public Action {
public:
    explicit PlaySoundAction(std::string fileName) : Action(0.0), fileName_(std::move(fileName)) {}
    std::unique_ptr<ActionInstance> instantiate() const override {
        struct Instance final : InstantInstance {
            explicit Instance(const std::string& n) : name(n) {}
            void fire(Node& node) override {
                // Without an engine on the node there is no audio to play through; the sound is
                // skipped and the action finishes as usual.
                if (const EngineContext* engine = node.engine()) engine->audio().play(name);
            }
            const std::string& name;
        };
        return std::make_unique<Instance>(fileName_);
    }

private:
    std::string fileName_;
};

class RemoveFromParentAction final : public Action {
public:
    RemoveFromParentAction() : Action(0.0) {}
    std::unique_ptr<ActionInstance> instantiate() const override {
        struct Instance final : InstantInstance {
            // This happens while an action of the same node is being stepped. A sequence or group
            // around it consults currentActionRemoved right afterwards, before it goes on.
            void fire(Node& node) override { node.removeFromParent(); }
        };
        return std::make_unique<Instance>();
    }
};

std::vector<ActionPtr> withoutNulls(std::vector<ActionPtr> actions) {
    assert(std::find(actions.begin(), actions.end(), nullptr) == actions.end() &&
           "a sequence or group of actions holds no null action");
    std::erase(actions, nullptr);
    return actions;
}

}  // namespace

ActionPtr Action::sequence(std::vector<ActionPtr> actions) {
    return std::make_shared<SequenceAction>(withoutNulls(std::move(actions)));
}
ActionPtr Action::group(std::vector<ActionPtr> actions) {
    return std::make_shared<GroupAction>(withoutNulls(std::move(actions)));
}
ActionPtr Action::wait(double seconds) { return std::make_shared<WaitAction>(sanitized(seconds)); }
ActionPtr Action::run(std::function<void()> block) {
    assert(block && "a run block needs something to run");
    return std::make_shared<RunBlockAction>(std::move(block));
}
ActionPtr Action::fadeIn(double seconds) { return fadeAlphaTo(1.0, seconds); }
ActionPtr Action::fadeOut(double seconds) { return fadeAlphaTo(0.0, seconds); }
ActionPtr Action::fadeAlphaTo(double alpha, double seconds) {
    return std::make_shared<PropertyToAction<AlphaProperty>>(alpha, sanitized(seconds));
}
ActionPtr Action::moveToX(double x, double seconds) {
    return std::make_shared<MoveToAction>(x, std::nullopt, sanitized(seconds));
}
ActionPtr Action::moveToY(double y, double seconds) {
    return std::make_shared<MoveToAction>(std::nullopt, y, sanitized(seconds));
}
ActionPtr Action::moveTo(double x, double y, double seconds) {
    return std::make_shared<MoveToAction>(x, y, sanitized(seconds));
}
ActionPtr Action::moveBy(double dx, double dy, double seconds) {
    return std::make_shared<MoveByAction>(dx, dy, sanitized(seconds));
}
ActionPtr Action::rotateTo(double radians, double seconds) {
    return std::make_shared<PropertyToAction<RotationProperty>>(radians, sanitized(seconds));
}
ActionPtr Action::scaleTo(double scale, double seconds) {
    return std::make_shared<PropertyToAction<ScaleProperty>>(Point{scale, scale}, sanitized(seconds));
}
ActionPtr Action::colorize(Color color, double blendFactor, double seconds) {
    return std::make_shared<ColorizeAction>(color, blendFactor, sanitized(seconds));
}
ActionPtr Action::animate(std::vector<Texture> frames, double timePerFrame) {
    assert(!frames.empty() && "an animation needs at least one frame");
    return std::make_shared<AnimateAction>(std::move(frames), sanitized(timePerFrame));
}
ActionPtr Action::setTexture(Texture texture) { return std::make_shared<SetTextureAction>(texture); }
ActionPtr Action::playSound(std::string soundFileName, bool /*waitForCompletion*/) {
    // Sound lengths are not known to the engine; the game only ever starts sounds without waiting.
    return std::make_shared<PlaySoundAction>(std::move(soundFileName));
}
ActionPtr Action::removeFromParent() { return std::make_shared<RemoveFromParentAction>(); }

}  // namespace nestovo::scene
