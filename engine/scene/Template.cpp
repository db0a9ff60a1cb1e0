/*
 * Turns JSON descriptions into trees of scene objects. The Instantiate calls lead to a Builder,
 * which merges each node with the template it uses, makes objects, components and children from
 * the top down, and last connects the references between them. Errors are gathered on the way and
 * decide at the end whether the tree is kept or destroyed. The source, the extra node keys and the
 * parsed templates live in one shared state, so a source has to be set before a template can be
 * loaded by name.
 */
#include "engine/scene/Template.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Records.h"
#include "engine/core/SafeName.h"
#include "engine/core/Singletons.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneWorld.h"

namespace engine {
namespace {

// Limits the chain in which a template's root uses another template, whose root uses another, and
// so on.
constexpr int MaxUseDepth = 16;
// Make reports a key that is neither listed here nor registered through AddNodeKey. "use" and
// "with" are absent because Expand consumes them before Make sees the node; "params" is accepted
// but not read by Make.
constexpr std::string_view BuiltInKeys[] = {"name", "active", "layer", "transform", "components", "children", "params"};

// Shared by every build. The keys are a list and not a map because their order counts: Make goes
// through the handlers in the order they were added.
struct TemplateState {
    Templates::Source source;
    std::vector<std::pair<std::string, Templates::NodeKey>> keys;
    // Templates as loaded, before any parameter is filled in, so one entry serves uses with
    // different parameters.
    std::unordered_map<std::string, Json> parsed;
};

// Made on the first call, so node keys can be registered even while other files' static objects
// are being initialised.
TemplateState& State() {
    static TemplateState state;
    return state;
}

// The pointer leads into the key list and holds only until AddNodeKey changes that list.
const Templates::NodeKey* FindKey(std::string_view key) {
    for (auto& [name, handler] : State().keys) {
        if (name == key) return &handler;
    }
    return nullptr;
}

// A component entry of a node: "Class" or {"Class": {fields}}.
std::optional<std::pair<std::string, Json>> ComponentEntry(const Json& entry) {
    if (entry.is_string()) return std::pair{entry.get<std::string>(), Json::object()};
    if (entry.is_object() && entry.size() == 1 && entry.begin().value().is_object()) {
        return std::pair{entry.begin().key(), entry.begin().value()};
    }
    // {"Class": null} is what a YAML entry "Class:" with nothing after it becomes; it means the
    // class with its default fields.
    if (entry.is_object() && entry.size() == 1 && entry.begin().value().is_null()) {
        return std::pair{entry.begin().key(), Json::object()};
    }
    // Anything else, such as a number or an object with two keys, is no component; AddComponent
    // turns this into an error.
    return std::nullopt;
}

// Holds the state of a single build. Nothing clears the lists of errors and references, so each
// build needs a new Builder.
class Builder {
public:
    explicit Builder(std::string file) : m_File(std::move(file)) {}

    Object* Build(const Json& node, Transform* parent) {
        SceneWorld& world = World();
        // A count and not a flag, because a build may start while another is running; the inner
        // one must not switch hooks back on for the outer.
        ++world.building;
        std::optional<Json> expanded = Expand(node, "", 0);
        Object* root = expanded ? Make(*expanded, parent, "") : nullptr;
        // Waits until the whole tree exists, so a path may lead to a node that comes later in the
        // data. It also runs after earlier errors, so that bad paths are reported in the same go.
        if (root) ResolveReferences(root);
        --world.building;
        if (!m_Errors.empty()) {
            for (const std::string& error : m_Errors)
                Log::Error("{}", error);
            if (root) DestroyImmediate(root);
            return nullptr;
        }
        // An inner build leaves this to the outermost one, whose tree is not finished yet.
        if (!world.building) SceneHooks::Refresh(*root);
        return root;
    }

private:
    // A reference field met while reading, kept with the object its path starts from and the text
    // that names it in an error.
    struct PendingReference {
        FieldRef field;
        std::string path;
        Object* owner;
        std::string where;
    };

    // Only records the error and does not stop the build: callers go on where they can, so one
    // attempt reports several mistakes. A single entry is enough to make Build return null.
    void Fail(std::string_view where, std::string_view message) {
        m_Errors.push_back(fmt::format("{}: node {}: {}", m_File, where.empty() ? "(root)" : where, message));
    }

    // "Menu" and "Title" give "Menu/Title"; under an empty path the name stands alone.
    static std::string Join(std::string_view where, std::string_view name) {
        return where.empty() ? std::string(name) : fmt::format("{}/{}", where, name);
    }

    // Replaces "$name" values and "${name}" inside text with the parameters.
    bool Substitute(Json& value, const Json& params, std::string_view where) {
        // Only values are replaced, never the keys of an object.
        if (value.is_object() || value.is_array()) {
            for (auto& inner : value) {
                if (!Substitute(inner, params, where)) return false;
            }
            return true;
        }
        if (!value.is_string()) return true;
        std::string text = value.get<std::string>();
        // A text that is nothing but "$name" takes the parameter's JSON value with its type, so
        // "$size" can become a number, a list or an object. A lone "$" stays as it is.
        if (text.size() > 1 && text[0] == '$' && text[1] != '{') {
            auto found = params.find(text.substr(1));
            if (found == params.end()) {
                Fail(where, fmt::format("no parameter {}", text));
                return false;
            }
            value = *found;
            return true;
        }
        // Here the result is always text: with n = 3, "Row ${n}" becomes "Row 3". An opening "${"
        // without a closing brace is left alone.
        for (std::size_t at = text.find("${"); at != std::string::npos; at = text.find("${", at)) {
            auto end = text.find('}', at);
            if (end == std::string::npos) break;
            auto found = params.find(text.substr(at + 2, end - at - 2));
            if (found == params.end()) {
                Fail(where, fmt::format("no parameter {}", text.substr(at, end - at + 1)));
                return false;
            }
            // A string goes in without quotes; other values go in as their JSON text.
            std::string replacement = found->is_string() ? found->get<std::string>() : found->dump();
            text.replace(at, end - at + 1, replacement);
            // Moves past the inserted text, so a "${" that came from a parameter is not replaced
            // again.
            at += replacement.size();
        }
        value = text;
        return true;
    }

    // A node with its "use" applied: the used template's root, its parameters filled, this node's keys on top.
    std::optional<Json> Expand(const Json& node, std::string_view where, int depth) {
        if (!node.is_object()) {
            Fail(where, "a node is an object");
            return std::nullopt;
        }
        auto use = node.find("use");
        if (use == node.end()) return node;
        if (!use->is_string()) {
            Fail(where, "use names a template");
            return std::nullopt;
        }
        std::string name = use->get<std::string>();
        // m_Using holds the templates whose roots are being expanded now. If the root of A uses B
        // and the root of B uses A, the second A is found here.
        if (depth >= MaxUseDepth || std::ranges::find(m_Using, name) != m_Using.end()) {
            Fail(where, fmt::format("template {} uses itself", name));
            return std::nullopt;
        }
        const Json* base = Load(name);
        if (!base) {
            Fail(where, fmt::format("no template named {}", name));
            return std::nullopt;
        }
        // Works on a copy, since the cached template must stay unfilled for its next use.
        Json merged = *base;
        // The template's "params" holds the defaults and also the full set of names: "with" may
        // override one but not add one, which catches misspelt parameters.
        Json params = merged.value("params", Json::object());
        merged.erase("params");
        if (auto with = node.find("with"); with != node.end()) {
            if (!with->is_object()) {
                Fail(where, "with is an object");
                return std::nullopt;
            }
            for (const auto& [key, value] : with->items()) {
                if (!params.contains(key)) {
                    Fail(where, fmt::format("template {} has no parameter {}", name, key));
                    return std::nullopt;
                }
                params[key] = value;
            }
        }
        // Must come before the inner Expand, so that a parameter can also reach the "use" and
        // "with" of the template's own root and children.
        if (!Substitute(merged, params, where)) return std::nullopt;
        m_Using.push_back(name);
        std::optional<Json> expanded = Expand(merged, where, depth + 1);
        m_Using.pop_back();
        if (!expanded) return std::nullopt;
        // The using node has the last word, key by key: children are added after the template's,
        // components are merged by class, transform fields are replaced one at a time, and every
        // other key replaces the template's value whole.
        for (const auto& [key, value] : node.items()) {
            if (key == "use" || key == "with") continue;
            if (key == "children" && value.is_array()) {
                Json& children = (*expanded)["children"];
                if (!children.is_array()) children = Json::array();
                for (const Json& child : value)
                    children.push_back(child);
            } else if (key == "components" && value.is_array()) {
                MergeComponents((*expanded)["components"], value);
            } else if (key == "transform" && value.is_object() && expanded->value("transform", Json()).is_object()) {
                (*expanded)["transform"].update(value);
            } else {
                (*expanded)[key] = value;
            }
        }
        // Without a name on either side the object takes the last part of the template's name:
        // "Common/RoundButton" gives "RoundButton". In a chain of uses the innermost template gets
        // here first, so its name is the one that stays.
        if (!node.contains("name") && !expanded->contains("name")) {
            (*expanded)["name"] = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
        }
        return expanded;
    }

    // Components of the using node set fields of the used template's component of the same class, or are added.
    static void MergeComponents(Json& base, const Json& overrides) {
        if (!base.is_array()) base = Json::array();
        for (const Json& entry : overrides) {
            auto parsed = ComponentEntry(entry);
            std::optional<std::pair<std::string, Json>> existing; // the entry of `same`, once found
            auto same = std::ranges::find_if(base, [&](const Json& candidate) {
                existing = ComponentEntry(candidate);
                return parsed && existing && existing->first == parsed->first;
            });
            // An entry that is no valid component is added as it stands, so that AddComponent
            // reports it later with its node.
            if (!parsed || !existing || same == base.end()) {
                base.push_back(entry);
                continue;
            }
            // Fields are replaced whole, not merged deeper: {"a": 1, "b": {"x": 1}} updated with
            // {"b": {"y": 2}} gives {"a": 1, "b": {"y": 2}}.
            Json fields = std::move(existing->second);
            fields.update(parsed->second);
            *same = Json::object({{parsed->first, fields}});
        }
    }

    // Returns a pointer into the cache. Loading further templates does not move it, but Release
    // and ClearCache end it. Failures are not cached, so a missing template is asked for again on
    // its next use.
    const Json* Load(const std::string& name) {
        TemplateState& state = State();
        if (auto found = state.parsed.find(name); found != state.parsed.end()) return &found->second;
        if (!state.source) return nullptr;
        std::optional<std::string> text = state.source(name);
        if (!text) return nullptr;
        std::optional<Json> json = ParseJson(*text);
        if (!json) {
            Fail("", fmt::format("template {} is not valid JSON", name));
            return nullptr;
        }
        return &state.parsed.emplace(name, std::move(*json)).first->second;
    }

    // Builds one expanded node and then its children. Errors do not stop it, so it returns an
    // object even for a faulty node, and Build destroys the tree afterwards.
    Object* Make(const Json& node, Transform* parent, std::string_view parentWhere) {
        std::string name = node.value("name", std::string("GameObject"));
        std::string where = Join(parentWhere, name);
        for (const auto& [key, value] : node.items()) {
            bool builtIn = std::ranges::find(BuiltInKeys, key) != std::end(BuiltInKeys);
            if (!builtIn && !FindKey(key)) Fail(where, fmt::format("unknown key {}", key));
        }

        std::unique_ptr<Transform> transform;
        // The transform's type has to be settled before the object is made, because an object gets
        // its transform at creation. When several keys of the node could make one, the key
        // registered first wins.
        for (auto& [key, handler] : State().keys) {
            if (node.contains(key) && handler.makeTransform) {
                transform = handler.makeTransform();
                break;
            }
        }
        if (!transform) transform = std::make_unique<Transform>();
        Object* object = SceneHooks::MakeObject(name, std::move(transform), parent);

        if (auto active = node.find("active"); active != node.end()) {
            if (active->is_boolean())
                object->SetActive(active->get<bool>());
            else
                Fail(where, "active is true or false");
        }
        if (auto layer = node.find("layer"); layer != node.end()) SetLayer(*object, *layer, where);
        if (auto fields = node.find("transform"); fields != node.end()) {
            ReadFields(SceneHooks::ComponentFields(object->transform()), *fields, object, where + " Transform");
        }
        // Handlers run after the plain transform fields and before the components, in the order
        // they were registered.
        for (auto& [key, handler] : State().keys) {
            auto value = node.find(key);
            if (value == node.end() || !handler.apply) continue;
            std::string error;
            if (!handler.apply(*object, *value, error)) Fail(where, fmt::format("{}: {}", key, error));
        }
        if (auto components = node.find("components"); components != node.end()) {
            if (!components->is_array())
                Fail(where, "components is a list");
            else
                for (const Json& entry : *components)
                    AddComponent(*object, entry, where);
        }
        if (auto children = node.find("children"); children != node.end()) {
            if (!children->is_array())
                Fail(where, "children is a list");
            else {
                for (const Json& child : *children) {
                    // Each child's "use" is applied only now, so errors from it carry this node's
                    // path. A child that fails is skipped and its siblings are still built.
                    if (auto expanded = Expand(child, where, 0)) Make(*expanded, &object->transform(), where);
                }
            }
        }
        return object;
    }

    void SetLayer(Object& object, const Json& layer, std::string_view where) {
        // A value that is neither an integer nor a string keeps -1 and so fails the range check
        // below.
        int index = -1;
        if (layer.is_number_integer())
            index = layer.get<int>();
        else if (layer.is_string())
            index = Layers::NameToLayer(layer.get<std::string>());
        if (index < 0 || index > 31)
            Fail(where, fmt::format("no layer {}", layer.dump()));
        else
            object.SetLayer(index);
    }

    void AddComponent(Object& object, const Json& entry, std::string_view where) {
        auto parsed = ComponentEntry(entry);
        if (!parsed) {
            Fail(where, fmt::format("a component is a class name or {{Class: {{fields}}}}, not {}", entry.dump()));
            return;
        }
        auto component = ClassRegistry<Component>::Create(parsed->first);
        if (!component) {
            Fail(where, fmt::format("unknown class {}", parsed->first));
            return;
        }
        // The component is attached before its fields are read, and without hooks, so Awake later
        // finds the fields already set.
        Component* added = SceneHooks::AddSilently(object, std::move(component));
        ReadFields(SceneHooks::ComponentFields(*added), parsed->second, &object,
                   fmt::format("{} {}", where, parsed->first));
    }

    // Plain values are written at once, while reference fields come back through the callback and
    // wait in m_References.
    void ReadFields(FieldRef record, const Json& fields, Object* owner, const std::string& where) {
        std::string error;
        ReferenceReader onReference = [&](FieldRef field, const Json& value, std::string_view path) {
            // Null leaves the field at the value the class gave it.
            if (value.is_null()) return;
            if (!value.is_string()) {
                Fail(where, fmt::format("{}: expected a path", path));
                return;
            }
            // The error text reads like "Menu/Title Label.target": node path, class, then field.
            m_References.push_back({field, value.get<std::string>(), owner, fmt::format("{}.{}", where, path)});
        };
        if (!FromJson(record, fields, &error, /*strict=*/true, onReference)) Fail(where, error);
    }

    // Paths are relative to the node that holds the component: "Content/Bar", "." itself, ".." its parent, a leading
    // "/" the root of what is being built.
    Object* Follow(Object* from, std::string_view path, Object* root) {
        Transform* at = &from->transform();
        if (path.starts_with('/')) {
            at = &root->transform();
            path.remove_prefix(1);
        }
        // Ends with null when a name is not found or ".." goes above a scene root. From the built
        // root, ".." reaches the parent given to Build, so a path can leave the new tree.
        while (at && !path.empty()) {
            auto slash = path.find('/');
            std::string_view step = path.substr(0, slash);
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
            // Empty steps are skipped, so "Content//Bar" and "Content/Bar/" both lead to Bar.
            if (step == "." || step.empty()) continue;
            at = step == ".." ? at->parent() : at->Find(step);
        }
        return at ? &at->gameObject() : nullptr;
    }

    void ResolveReferences(Object* root) {
        for (PendingReference& reference : m_References) {
            const FieldType& type = *reference.field.type;
            Object* target = Follow(reference.owner, reference.path, root);
            // The two failures get their own messages: the path may lead nowhere, or lead to an
            // object that has nothing of the field's type.
            if (target && Assign(reference.field, *target)) continue;
            if (!target)
                Fail(reference.where, fmt::format("path {} leads nowhere", reference.path));
            else
                Fail(reference.where, fmt::format("{} has no {}", reference.path, TypeName(*type.referenceType)));
        }
    }

    // Offers the object itself first, then its components in order, and stops at the first one the
    // field accepts. With two components of a fitting type, the earlier one is taken.
    static bool Assign(FieldRef field, Object& target) {
        const FieldType& type = *field.type;
        if (type.setReference(field.target, &target)) return true;
        for (const auto& component : target.components()) {
            if (type.setReference(field.target, component.get())) return true;
        }
        return false;
    }

    std::string m_File;
    std::vector<std::string> m_Errors;
    std::vector<std::string> m_Using;
    std::vector<PendingReference> m_References;
};

} // namespace

void Templates::SetSource(Source source) {
    State().source = std::move(source);
    // What was parsed came from the old source and must not be served for the new one.
    State().parsed.clear();
}

// The returned source keeps its own copy of the folder. An unsafe name and an unreadable file both
// come back as no template.
Templates::Source Templates::FolderSource(std::filesystem::path folder) {
    return [folder = std::move(folder)](std::string_view name) -> std::optional<std::string> {
        std::filesystem::path path = folder;
        std::string_view rest = name;
        while (true) {
            const std::size_t slash = rest.find('/');
            const std::string_view part = rest.substr(0, slash);
            // Each part is checked before it is used, so no file is read for a name with a refused
            // part.
            if (!IsSafeName(part)) return std::nullopt;
            if (slash == std::string_view::npos) {
                path /= std::string(part) + ".json";
                break;
            }
            path /= part;
            rest.remove_prefix(slash + 1);
        }
        std::optional<Bytes> bytes = ReadFile(path);
        if (!bytes) return std::nullopt;
        return std::string(AsText(*bytes));
    };
}

void Templates::AddNodeKey(std::string key, NodeKey handler) {
    auto& keys = State().keys;
    // Registering a key again replaces its handler and moves it to the end of the order that Make
    // follows.
    std::erase_if(keys, [&key](const auto& entry) { return entry.first == key; });
    keys.emplace_back(std::move(key), std::move(handler));
}

void Templates::ClearCache() {
    State().parsed.clear();
}

void Templates::Release(std::string_view name) {
    State().parsed.erase(std::string(name));
}

// Wraps the name in a node that has only a "use", so named templates and JSON nodes take the same
// way through Expand.
Object* Templates::Instantiate(std::string_view name, Transform* parent) {
    return InstantiateJson(name, Json::object({{"use", std::string(name)}}), parent);
}

Object* Templates::InstantiateJson(std::string_view file, const Json& node, Transform* parent) {
    return Builder(std::string(file)).Build(node, parent);
}

Object* Templates::InstantiateText(std::string_view file, std::string_view text, Transform* parent) {
    std::optional<Json> json = ParseJson(text);
    // No Builder exists yet to collect this error, so it is logged here.
    if (!json) {
        Log::Error("{}: not valid JSON", file);
        return nullptr;
    }
    return InstantiateJson(file, *json, parent);
}

} // namespace engine
