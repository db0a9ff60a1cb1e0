/*
 * Copies an object tree in two passes. The first walks the originals level by level, makes a fresh
 * counterpart for each object and component, and notes original and copy in a map. The second
 * copies field values through each class's own Describe and uses the map to turn references into
 * the tree towards the copies. World().building stays above zero meanwhile, which holds Awake and
 * OnEnable back until the root is refreshed at the end.
 */
#include <unordered_map>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneWorld.h"

namespace engine {

ENGINE_REGISTER_CLASS(Component, Transform);

namespace {

using Remap = std::unordered_map<const Tracked*, Tracked*>;

struct Collect : Fields {
    std::vector<FieldRef> fields;
    void Field(std::string_view, FieldRef field) override { fields.push_back(field); }
};

std::vector<FieldRef> FieldsOf(FieldRef record) {
    Collect collect;
    record.type->describe(record.target, collect);
    return collect.fields;
}

// A reference that is not in the map, being null or pointing outside the copied tree, stays as it
// is. Lists, maps and records are walked down to the references inside them.
void RemapField(FieldRef field, const Remap& remap) {
    const FieldType& type = *field.type;
    switch (type.kind) {
    case FieldKind::Reference: {
        auto found = remap.find(type.getReference(field.target));
        if (found != remap.end()) type.setReference(field.target, found->second);
        break;
    }
    case FieldKind::List:
        for (std::size_t i = 0; i < type.listSize(field.target); ++i) {
            RemapField({type.listElement(field.target, i), type.element()}, remap);
        }
        break;
    case FieldKind::Map:
        for (const std::string& key : type.mapKeys(field.target)) {
            RemapField({type.mapElement(field.target, key), type.element()}, remap);
        }
        break;
    case FieldKind::Record:
        for (FieldRef inner : FieldsOf(field))
            RemapField(inner, remap);
        break;
    default:
        break;
    }
}

// Copies the fields of one record onto another of the same class, then points references into the copy.
void CopyFields(FieldRef to, FieldRef from, const Remap& remap) {
    std::vector<FieldRef> target = FieldsOf(to);
    std::vector<FieldRef> source = FieldsOf(from);
    // Fields pair up by position, which relies on a class describing the same fields in the same
    // order for both.
    for (std::size_t i = 0; i < target.size() && i < source.size(); ++i) {
        if (source[i].type->assign)
            source[i].type->assign(target[i].target, source[i].target);
        else if (source[i].type->kind == FieldKind::Record)
            CopyFields(target[i], source[i], remap);
        // Runs on the target after the assignment, because the assigned value still names the
        // original: a field pointing at child B first receives B, then becomes B's copy.
        RemapField(target[i], remap);
    }
}

} // namespace

// Components are walked through their virtual Describe.
FieldRef SceneHooks::ComponentFields(Component& component) {
    static const FieldType type{
        .kind = FieldKind::Record, .type = &typeid(Component), .describe = [](void* target, Fields& fields) {
            static_cast<Component*>(target)->Describe(fields);
        }};
    return {&component, &type};
}

namespace {

std::unique_ptr<Component> MakeLike(const Component& original) {
    auto made = ClassRegistry<Component>::Create(original.ClassName());
    if (!made) {
        Log::Error("cannot copy {} of {}: the class is not registered", original.ClassName(), original.name());
    }
    return made;
}

} // namespace

Object* Instantiate(const Object& original, Transform* parent) {
    if (!original.IsAlive()) return nullptr;
    auto transform = MakeLike(original.transform());
    if (!dynamic_cast<Transform*>(transform.get())) return nullptr;
    std::unique_ptr<Transform> rootTransform(static_cast<Transform*>(transform.release()));

    SceneWorld& world = World();
    // Raised only once the root Transform has been made, so the early returns above leave the
    // counter balanced.
    ++world.building;
    Remap remap;
    std::vector<std::pair<Component*, const Component*>> pairs;

    struct Pending {
        const Object* original;
        Transform* parent;
        std::unique_ptr<Transform> transform;
    };
    std::vector<Pending> queue;
    queue.push_back({&original, parent, std::move(rootTransform)});
    Object* root = nullptr;
    // The queue grows inside the loop, so it is walked by index; push_back may reallocate and
    // would invalidate iterators.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const Object& source = *queue[i].original;
        Object* copy = SceneHooks::MakeObject(source.name(), std::move(queue[i].transform), queue[i].parent);
        if (!root) root = copy;
        copy->SetLayer(source.layer());
        copy->SetActive(source.activeSelf());
        remap[&source] = copy;
        remap[&source.transform()] = &copy->transform();
        pairs.emplace_back(&copy->transform(), &source.transform());
        for (const auto& component : source.components()) {
            if (component.get() == &source.transform() || !SceneHooks::Live(*component)) continue;
            auto made = MakeLike(*component);
            // An unregistered class costs only that component. References to it keep pointing at
            // the original, as the map gets no entry for it.
            if (!made) continue;
            made->SetEnabled(component->enabled());
            Component* added = SceneHooks::AddSilently(*copy, std::move(made));
            remap[component.get()] = added;
            pairs.emplace_back(added, component.get());
        }
        for (Transform* child : source.transform().children()) {
            auto childTransform = MakeLike(*child);
            // A child whose Transform cannot be made is left out with its whole subtree.
            if (!dynamic_cast<Transform*>(childTransform.get())) continue;
            queue.push_back({&child->gameObject(), &copy->transform(),
                             std::unique_ptr<Transform>(static_cast<Transform*>(childTransform.release()))});
        }
    }
    // Waits until the whole tree is built, as a field may refer to an object deeper down.
    for (auto [copy, source] : pairs)
        CopyFields(SceneHooks::ComponentFields(*copy), SceneHooks::ComponentFields(const_cast<Component&>(*source)),
                   remap);
    --world.building;
    // The counter may still be raised by an enclosing build, which then has to send the hooks
    // itself.
    if (!world.building) SceneHooks::Refresh(*root);
    return root;
}

} // namespace engine
