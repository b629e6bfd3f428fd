#include "platform/scene/SceneFile.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/core/Console.h"
#include "platform/scene/ColorText.h"
#include "platform/scene/EngineContext.h"
#include "platform/scene/LabelNode.h"
#include "platform/scene/SpriteNode.h"

namespace nestovo::scene {

// ---- registry ---------------------------------------------------------------------------------

void SceneRegistry::add(std::string className, Factory factory) {
    assert(!className.empty() && factory && "a scene class needs a name and a factory");
    assert(!factories_.contains(className) && "a scene class is registered once");
    factories_[std::move(className)] = std::move(factory);
}

std::shared_ptr<Scene> SceneRegistry::make(std::string_view className) const {
    // An entry holding an empty std::function is passed over, since calling it would throw
    // std::bad_function_call.
    if (auto it = factories_.find(className); it != factories_.end() && it->second) {
        if (auto scene = it->second()) return scene;
        // A registered factory that yields null ends the search, so even "SKScene" then gives
        // nullptr instead of the plain scene below.
        return nullptr;
    }
    // Reached when no usable factory has this name, so a registered "SKScene" takes precedence
    // over the plain one.
    if (className == "SKScene") return std::make_shared<Scene>();
    return nullptr;
}

namespace files {
namespace {

using nlohmann::json;

// Deeper trees than this are refused rather than risking the stack on a hostile file.
constexpr int kMaxDepth = 64;

/// Reads members of one document, remembering the first problem as a readable message. Every
/// getter leaves its output untouched when the member is absent, and fails on a wrong type.
class Reader {
public:
    explicit Reader(const EngineContext* engine = nullptr) : engine(engine) {}
    /// Where the emitters' particle files come from; none when only a document is read.
    const EngineContext* engine;

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    // Returns false so that a getter can record a problem and leave in one statement. The joining
    // space means a recorded message is never empty, which lets failed() test error_ alone.
    bool fail(const std::string& where, const std::string& problem) {
        if (error_.empty()) error_ = where + " " + problem;
        return false;
    }

    // Integers pass as well as fractions, so 3 and 3.0 read alike. where and key together name the
    // member, as in "children[2].alpha is not a number".
    bool number(const json& object, const char* key, const std::string& where, double& out) {
        const auto it = object.find(key);
        if (it == object.end()) return true;
        if (!it->is_number() || !std::isfinite(it->get<double>())) return fail(where + key, "is not a number");
        out = it->get<double>();
        return true;
    }

    // Works on a copy so that a negative number never reaches out. With the member absent the copy
    // holds the caller's default, which is tested too, so that default must not be negative.
    bool nonNegative(const json& object, const char* key, const std::string& where, double& out) {
        double value = out;
        if (!number(object, key, where, value)) return false;
        if (value < 0.0) return fail(where + key, "is negative");
        out = value;
        return true;
    }

    bool count(const json& object, const char* key, const std::string& where, int& out) {
        const auto it = object.find(key);
        if (it == object.end()) return true;
        // The range is tested as long long before the cast, so 3000000000 is refused instead of
        // being squeezed into an int. 2.0 is refused as well, because the JSON library stores it
        // as a floating-point number.
        if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > 1'000'000'000)
            return fail(where + key, "is not a count");
        out = static_cast<int>(it->get<long long>());
        return true;
    }

    bool boolean(const json& object, const char* key, const std::string& where, bool& out) {
        const auto it = object.find(key);
        if (it == object.end()) return true;
        if (!it->is_boolean()) return fail(where + key, "is not true or false");
        out = it->get<bool>();
        return true;
    }

    bool text(const json& object, const char* key, const std::string& where, std::string& out) {
        const auto it = object.find(key);
        if (it == object.end()) return true;
        if (!it->is_string()) return fail(where + key, "is not a string");
        out = it->get<std::string>();
        return true;
    }

    bool pair(const json& object, const char* key, const std::string& where, double& first, double& second) {
        const auto it = object.find(key);
        if (it == object.end()) return true;
        // Both numbers are checked before either is written, so [4, "x"] leaves first as it was.
        if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
            return fail(where + key, "is not a pair of numbers");
        const double a = (*it)[0].get<double>(), b = (*it)[1].get<double>();
        if (!std::isfinite(a) || !std::isfinite(b)) return fail(where + key, "is not a pair of numbers");
        first = a;
        second = b;
        return true;
    }

    bool color(const json& value, const std::string& where, Color& out) {
        if (!value.is_string()) return fail(where, "is not a colour");
        const auto parsed = colorFromText(value.get_ref<const std::string&>());
        if (!parsed) return fail(where, "is not a colour");
        out = *parsed;
        return true;
    }

    bool color(const json& object, const char* key, const std::string& where, Color& out) {
        const auto it = object.find(key);
        if (it == object.end()) return true;
        return color(*it, where + key, out);
    }

    template <typename Enum>
    bool choice(const json& object, const char* key, const std::string& where,
                std::initializer_list<std::pair<const char*, Enum>> options, Enum& out) {
        // Words must match exactly, case included. A value that is not a string ends in the same
        // message as an unknown word, for example "blendMode must be one of alpha, add".
        const auto it = object.find(key);
        if (it == object.end()) return true;
        if (it->is_string())
            for (const auto& [word, value] : options)
                if (it->get_ref<const std::string&>() == word) {
                    out = value;
                    return true;
                }
        std::string names;
        for (const auto& [word, value] : options) names += (names.empty() ? "" : ", ") + std::string(word);
        return fail(where + key, "must be one of " + names);
    }

    bool header(const json& document, const char* format) {
        if (!document.is_object()) return fail("document", "is not a JSON object");
        const auto f = document.find("format");
        if (f == document.end() || !f->is_string() || f->get_ref<const std::string&>() != format)
            return fail("format", std::string("is not \"") + format + "\"");
        const auto v = document.find("version");
        // Compared as a double, so 1 and 1.0 are both accepted, while 1.5 and "1" are refused.
        if (v == document.end() || !v->is_number() || v->get<double>() != 1.0) return fail("version", "is not 1");
        return true;
    }

private:
    std::string error_;
};

// Writes into s member by member, so after a false return s may hold a mix of new values and
// defaults; the caller passes a scratch object for that reason.
bool readEmitterSettings(Reader& r, const json& d, EmitterSettings& s) {
    const std::string at;
    std::string texture;
    // Absent or null keeps the texture s already has, an empty string sets an empty Texture, and
    // other text names one. The flag keeps null away from text(), which would refuse it.
    const bool hasTexture = d.contains("texture") && !d["texture"].is_null();
    if (hasTexture && !r.text(d, "texture", at, texture)) return false;
    if (hasTexture) s.texture = texture.empty() ? Texture{} : Texture::named(texture);
    if (!r.pair(d, "particleSize", at, s.particleSize.width, s.particleSize.height)) return false;
    if (!r.nonNegative(d, "birthRate", at, s.birthRate) || !r.count(d, "numParticlesToEmit", at, s.numParticlesToEmit))
        return false;
    if (!r.number(d, "lifetime", at, s.lifetime) || !r.nonNegative(d, "lifetimeRange", at, s.lifetimeRange))
        return false;
    if (!r.pair(d, "positionRange", at, s.positionRange.x, s.positionRange.y)) return false;
    if (!r.number(d, "emissionAngle", at, s.emissionAngle) ||
        !r.number(d, "emissionAngleRange", at, s.emissionAngleRange))
        return false;
    if (!r.number(d, "speed", at, s.speed) || !r.number(d, "speedRange", at, s.speedRange)) return false;
    if (!r.pair(d, "acceleration", at, s.acceleration.x, s.acceleration.y)) return false;
    if (!r.number(d, "alpha", at, s.alpha) || !r.number(d, "alphaRange", at, s.alphaRange) ||
        !r.number(d, "alphaSpeed", at, s.alphaSpeed))
        return false;
    if (!r.number(d, "scale", at, s.scale) || !r.number(d, "scaleRange", at, s.scaleRange) ||
        !r.number(d, "scaleSpeed", at, s.scaleSpeed))
        return false;
    if (!r.number(d, "rotation", at, s.rotation) || !r.number(d, "rotationRange", at, s.rotationRange) ||
        !r.number(d, "rotationSpeed", at, s.rotationSpeed))
        return false;
    if (!r.color(d, "color", at, s.color) || !r.number(d, "colorBlendFactor", at, s.colorBlendFactor)) return false;
    if (const auto ramp = d.find("colorRamp"); ramp != d.end()) {
        if (!ramp->is_array()) return r.fail("colorRamp", "is not an array");
        // A ramp in the document replaces the one in s as a whole, so an empty array leaves no
        // keys.
        s.colorRamp.clear();
        for (std::size_t i = 0; i < ramp->size(); ++i) {
            const json& key = (*ramp)[i];
            const std::string where = "colorRamp[" + std::to_string(i) + "]";
            if (!key.is_array() || key.size() != 2 || !key[0].is_number() || !std::isfinite(key[0].get<double>()))
                return r.fail(where, "is not [time, colour]");
            Color c;
            if (!r.color(key[1], where, c)) return false;
            s.colorRamp.emplace_back(std::clamp(key[0].get<double>(), 0.0, 1.0), c);
        }
        // Keys may be listed in any order. The sort is stable, so keys with equal times keep their
        // written order, including those the clamp made equal: 1.2 and 1.5 both become 1.0.
        std::stable_sort(s.colorRamp.begin(), s.colorRamp.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    return r.choice(d, "blendMode", at, {{"alpha", BlendMode::Alpha}, {"add", BlendMode::Add}}, s.blendMode);
}

/// Builds one node (and its subtree) of a scene file; nullptr after recording the problem.
NodePtr readNode(Reader& r, const json& n, const std::string& where, int depth) {
    // The comma expressions record the problem and then return the null node. Top-level nodes have
    // depth 1 and each level adds one, so 64 levels are accepted and the 65th is refused.
    if (depth > kMaxDepth) return r.fail(where, "is nested too deeply"), nullptr;
    if (!n.is_object()) return r.fail(where, "is not an object"), nullptr;
    // Grows into a path through the tree, so a problem deep down reads like
    // "children[2].children[0].alpha is not a number".
    const std::string at = where + ".";
    const auto kindIt = n.find("kind");
    if (kindIt == n.end() || !kindIt->is_string())
        return r.fail(at + "kind", "must be one of node, sprite, label, emitter"), nullptr;
    const std::string& kind = kindIt->get_ref<const std::string&>();

    NodePtr node;
    if (kind == "node") {
        node = Node::make();
    } else if (kind == "sprite") {
        auto sprite = SpriteNode::make();
        const auto texture = n.find("texture");
        // Null, an empty string or no member at all leaves the sprite with the empty texture from
        // make().
        if (texture != n.end() && !texture->is_null()) {
            if (!texture->is_string()) return r.fail(at + "texture", "is not a string or null"), nullptr;
            if (!texture->get_ref<const std::string&>().empty())
                sprite->setTexture(Texture::named(texture->get_ref<const std::string&>()));
        }
        // These starting values match SpriteNode's own, so members left out change nothing. A
        // texture gives the sprite no size; that comes from the size member alone.
        Size size;
        Point anchor{0.5, 0.5};
        Color color = Color::white();
        double factor = 0.0;
        BlendMode blend = BlendMode::Alpha;
        bool blocksTouches = false;
        if (!r.pair(n, "size", at, size.width, size.height) || !r.pair(n, "anchor", at, anchor.x, anchor.y) ||
            !r.color(n, "color", at, color) || !r.number(n, "colorBlendFactor", at, factor) ||
            !r.choice(n, "blendMode", at, {{"alpha", BlendMode::Alpha}, {"add", BlendMode::Add}}, blend) ||
            !r.boolean(n, "blocksTouches", at, blocksTouches))
            return nullptr;
        sprite->setBlocksTouchesBeneath(blocksTouches);
        sprite->setSize(size);
        sprite->setAnchorPoint(anchor);
        sprite->setColor(color);
        sprite->setColorBlendFactor(factor);
        sprite->setBlendMode(blend);
        node = sprite;
    } else if (kind == "label") {
        auto label = LabelNode::make();
        // Font, size and colour start from the new label, so members left out keep its defaults;
        // the alignments start from the values given here.
        std::string text, font = label->fontName();
        double fontSize = label->fontSize();
        Color color = label->fontColor();
        auto h = HorizontalAlignment::Center;
        auto v = VerticalAlignment::Baseline;
        if (!r.text(n, "text", at, text) || !r.text(n, "font", at, font) || !r.number(n, "fontSize", at, fontSize) ||
            !r.color(n, "fontColor", at, color) ||
            !r.choice(n, "align", at,
                      {{"center", HorizontalAlignment::Center},
                       {"left", HorizontalAlignment::Left},
                       {"right", HorizontalAlignment::Right}},
                      h) ||
            !r.choice(n, "verticalAlign", at,
                      {{"baseline", VerticalAlignment::Baseline},
                       {"center", VerticalAlignment::Center},
                       {"top", VerticalAlignment::Top},
                       {"bottom", VerticalAlignment::Bottom}},
                      v))
            return nullptr;
        label->setText(std::move(text));
        label->setFontName(std::move(font));
        label->setFontSize(fontSize);
        label->setFontColor(color);
        label->setHorizontalAlignment(h);
        label->setVerticalAlignment(v);
        node = label;
    } else if (kind == "emitter") {
        std::string file;
        if (!r.text(n, "file", at, file)) return nullptr;
        std::shared_ptr<EmitterNode> emitter;
        // No file name, or no engine to load it with, leaves emitter null. Neither that nor a load
        // that yields null counts as an error in the document, so r stays clear and reading goes
        // on.
        if (!file.empty() && r.engine) emitter = r.engine->loadEmitter(file);
        if (!emitter) {
            // The scene stays usable without its effect; an emitter that emits nothing stands in.
            if (!file.empty()) Console::line("Particle file " + file + " not found");
            EmitterSettings quiet;
            quiet.birthRate = 0.0;
            emitter = EmitterNode::make(quiet);
        }
        node = emitter;
    } else {
        return r.fail(at + "kind", "must be one of node, sprite, label, emitter"), nullptr;
    }

    // Members shared by all kinds. They are set even when absent, so an emitter from loadEmitter
    // also gets these defaults for name, position, scale and the rest.
    std::string name;
    Point position;
    double z = 0.0, rotation = 0.0, alpha = 1.0, sx = 1.0, sy = 1.0;
    bool hidden = false;
    // scale takes a pair, so [2, 0.5] sets the x scale to 2 and the y scale to 0.5, and a lone
    // number is refused.
    if (!r.text(n, "name", at, name) || !r.pair(n, "position", at, position.x, position.y) ||
        !r.number(n, "z", at, z) || !r.number(n, "zRotation", at, rotation) || !r.pair(n, "scale", at, sx, sy) ||
        !r.number(n, "alpha", at, alpha) || !r.boolean(n, "hidden", at, hidden))
        return nullptr;
    node->setName(std::move(name));
    node->setPosition(position);
    node->setZPosition(z);
    node->setZRotation(rotation);
    node->setXScale(sx);
    node->setYScale(sy);
    node->setAlpha(alpha);
    node->setHidden(hidden);

    if (const auto children = n.find("children"); children != n.end()) {
        if (!children->is_array()) return r.fail(at + "children", "is not an array"), nullptr;
        for (std::size_t i = 0; i < children->size(); ++i) {
            auto child = readNode(r, (*children)[i], at + "children[" + std::to_string(i) + "]", depth + 1);
            // One bad descendant rejects the whole document: the null travels up to the entry
            // function, and the nodes built so far are released with their shared pointers.
            if (!child) return nullptr;
            node->addChild(std::move(child));
        }
    }
    return node;
}

}  // namespace

std::shared_ptr<Scene> sceneFromJson(const nlohmann::json& document, std::string_view what,
                                     const EngineContext& engine) {
    Reader r(&engine);
    auto malformed = [&] {
        Console::line("Malformed scene file " + std::string(what) + ": " + r.error());
        return nullptr;
    };
    if (!r.header(document, "nestovo-scene")) return malformed();

    std::string className = "SKScene";
    Size size = kDefaultSceneSize;
    Color background{0.15, 0.15, 0.15, 1.0};
    ScaleMode scaleMode = ScaleMode::AspectFill;
    if (!r.text(document, "class", "", className) || !r.pair(document, "size", "", size.width, size.height) ||
        !r.color(document, "backgroundColor", "", background) ||
        !r.choice(document, "scaleMode", "",
                  {{"fill", ScaleMode::Fill},
                   {"aspectFill", ScaleMode::AspectFill},
                   {"aspectFit", ScaleMode::AspectFit},
                   {"resizeFill", ScaleMode::ResizeFill}},
                  scaleMode))
        return malformed();
    // pair() checks only that the numbers are finite, so a size such as [0, 1334] is caught here.
    // The comma records the message before malformed() prints it.
    if (size.width <= 0.0 || size.height <= 0.0) return r.fail("size", "is not positive"), malformed();

    // Read the whole tree before making the scene, so a bad file never half-builds a scene object.
    std::vector<NodePtr> children;
    if (const auto list = document.find("children"); list != document.end()) {
        if (!list->is_array()) return r.fail("children", "is not an array"), malformed();
        for (std::size_t i = 0; i < list->size(); ++i) {
            auto child = readNode(r, (*list)[i], "children[" + std::to_string(i) + "]", 1);
            if (!child) return malformed();
            children.push_back(std::move(child));
        }
    }

    // Looked up after the tree has been read, so a document with both problems is reported as
    // malformed, not as naming an unknown class.
    auto scene = engine.sceneClasses().make(className);
    if (!scene) {
        Console::line("Unknown scene class " + className + " in scene file " + std::string(what));
        return nullptr;
    }
    // These calls overwrite what the factory set, with defaults too: a class that picks its own
    // size becomes 750 by 1334 when the document names none.
    scene->setClassName(className);
    scene->setSize(size);
    scene->setBackgroundColor(background);
    scene->setScaleMode(scaleMode);
    for (auto& child : children) scene->addChild(std::move(child));
    return scene;
}

// Reads into a local object so that out changes only on success. The Reader gets no engine, as
// particle settings hold no nodes that would need one.
bool emitterSettingsFromJson(const nlohmann::json& document, EmitterSettings& out, std::string_view what) {
    Reader r;
    EmitterSettings settings;
    if (!r.header(document, "nestovo-particles") || !readEmitterSettings(r, document, settings)) {
        Console::line("Malformed particle file " + std::string(what) + ": " + r.error());
        return false;
    }
    out = std::move(settings);
    return true;
}

}  // namespace files
}  // namespace nestovo::scene
