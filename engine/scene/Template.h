#pragma once

// Templates: trees of objects written as data. The YAML sources are packed at build time into the JSON form that
// this loader reads (the format is in README.md). Building a template makes the whole tree first, sets every field
// and resolves every reference, and only then runs Awake and OnEnable. An unknown class, field or key, a value of the
// wrong type, or a path that leads nowhere fails the build: each error is logged with the file and the node, nothing
// is left in the scene, and the call returns null. Main thread only.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/core/Delegate.h"
#include "engine/core/JsonFwd.h"

namespace engine {

class Object;
class Transform;
class Tracked;

class Templates {
public:
    /// The packed JSON text of a template by name ("Common/RoundButton"); none when there is no such template.
    using Source = Delegate<std::optional<std::string>(std::string_view name)>;
    static void SetSource(Source source);
    /// A source that reads the packed templates under `folder`: "Common/RoundButton" is
    /// `folder`/Common/RoundButton.json. A name with an unsafe part (see `IsSafeName`) has no template.
    static Source FolderSource(std::filesystem::path folder);

    /// A key of a node beyond the built-in ones (the UI's "rect"). `makeTransform`, when set, makes the Transform of
    /// a node that has the key; `apply` reads the key's value onto the built object and returns false with `error`
    /// set when it does not fit.
    struct NodeKey {
        Delegate<std::unique_ptr<Transform>()> makeTransform;
        Delegate<bool(Object& object, const Json& value, std::string& error)> apply;
    };
    static void AddNodeKey(std::string key, NodeKey handler);

    /// Reference fields to things that are not in the scene (a texture, a font) are resolved by this with the text
    /// of the field; null is an error.
    using AssetResolver = Delegate<Tracked*(std::string_view path, const std::type_info& type)>;
    static void SetAssetResolver(AssetResolver resolver);

    /// Builds the named template under `parent` (null: at the root of the active scene).
    static Object* Instantiate(std::string_view name, Transform* parent = nullptr);
    /// Builds a node given as JSON; `file` names it in errors.
    static Object* InstantiateJson(std::string_view file, const Json& node, Transform* parent = nullptr);
    static Object* InstantiateText(std::string_view file, std::string_view text, Transform* parent = nullptr);
    /// Forgets the parsed templates (after the source changed).
    static void ClearCache();
    /// Forgets one parsed template: its next use reads it from the source again.
    static void Release(std::string_view name);
};

} // namespace engine
