#pragma once

// A record lists its fields once, and that list serves JSON in both directions, template loading, cloning with inner
// references remapped, and the driver's `Class.field` lookup:
//
//     void Panel_Loading::Describe(Fields& fields) {
//         fields("slider", slider);          // Handle<Slider>: a reference, written as a path in templates
//         fields("lb_percent", lb_percent);
//     }
//
// A field may be a bool, an integer, a float or double, a std::string, a glm vector or quaternion, an enumeration
// declared with ENGINE_ENUM, a Handle to a Tracked class, another record (a class with Describe), or a std::vector or
// string-keyed std::map of any of these. The list itself knows no format: Records.h writes and reads JSON.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/EnumNames.h"
#include "engine/core/Handle.h"

namespace engine {

class Fields;

enum class FieldKind : std::uint8_t {
    Bool,
    Byte,
    Int32,
    UInt32,
    Int64,
    Float,
    Double,
    String,
    Vec2,
    Vec3,
    Vec4,
    Quat,
    Enum,
    Reference,
    Record,
    List,
    Map
};

/// How to reach one field of a type without knowing it: what the JSON codec, the templates and the cloner walk.
struct FieldType {
    FieldKind kind;
    const std::type_info* type;
    // Enum: the table and the width of the stored value.
    const EnumTable* (*enumTable)() = nullptr;
    std::size_t size = 0;
    // Reference: the target or null, and whether a candidate fits (then it is stored).
    Tracked* (*getReference)(const void* field) = nullptr;
    bool (*setReference)(void* field, Tracked* candidate) = nullptr;
    const std::type_info* referenceType = nullptr;
    // Record: lists its fields.
    void (*describe)(void* field, Fields& fields) = nullptr;
    // List: size, resize, element; Map: keys, find-or-add, the element type.
    std::size_t (*listSize)(const void* field) = nullptr;
    void (*listResize)(void* field, std::size_t size) = nullptr;
    void* (*listElement)(void* field, std::size_t index) = nullptr;
    std::vector<std::string> (*mapKeys)(const void* field) = nullptr;
    void* (*mapElement)(void* field, const std::string& key) = nullptr;
    void (*mapClear)(void* field) = nullptr;
    const FieldType* (*element)() = nullptr;
    // Every kind: copies a whole value.
    void (*assign)(void* field, const void* source) = nullptr;
};

/// One field of one object.
struct FieldRef {
    void* target;
    const FieldType* type;
};

template <class T>
const FieldType& FieldTypeOf();

/// Receives the fields a record lists. Implemented by the JSON codec, the template loader, the cloner and the driver.
class Fields {
public:
    virtual ~Fields() = default;

    template <class T>
    Fields& operator()(std::string_view name, T& value) {
        Field(name, FieldRef{&value, &FieldTypeOf<T>()});
        return *this;
    }
    virtual void Field(std::string_view name, FieldRef field) = 0;
};

/// A record: anything with Describe(Fields&).
template <class T>
concept Describable = requires(T& record, Fields& fields) { record.Describe(fields); };

namespace detail {

template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Element = T;
};
// std::map, std::unordered_map or OrderedMap with std::string keys.
template <class T>
concept StringMap = requires(T& map, const std::string& key) {
    typename T::value_type::first_type;
    requires std::is_same_v<std::remove_cv_t<typename T::value_type::first_type>, std::string>;
    map[key];
};

template <class T>
void Assign(void* field, const void* source) {
    *static_cast<T*>(field) = *static_cast<const T*>(source);
}

template <class T>
consteval FieldKind ScalarKind() {
    if constexpr (std::is_same_v<T, bool>)
        return FieldKind::Bool;
    else if constexpr (std::is_same_v<T, std::uint8_t>)
        return FieldKind::Byte;
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return FieldKind::Int32;
    else if constexpr (std::is_same_v<T, std::uint32_t>)
        return FieldKind::UInt32;
    else if constexpr (std::is_same_v<T, std::int64_t>)
        return FieldKind::Int64;
    else if constexpr (std::is_same_v<T, float>)
        return FieldKind::Float;
    else if constexpr (std::is_same_v<T, double>)
        return FieldKind::Double;
    else if constexpr (std::is_same_v<T, std::string>)
        return FieldKind::String;
    else if constexpr (std::is_same_v<T, glm::vec2>)
        return FieldKind::Vec2;
    else if constexpr (std::is_same_v<T, glm::vec3>)
        return FieldKind::Vec3;
    else if constexpr (std::is_same_v<T, glm::vec4>)
        return FieldKind::Vec4;
    else if constexpr (std::is_same_v<T, glm::quat>)
        return FieldKind::Quat;
    else
        static_assert(sizeof(T) == 0, "this type cannot be a field");
}

template <class T>
FieldType MakeFieldType() {
    FieldType type{.kind = FieldKind::Record, .type = &typeid(T)};
    if constexpr (std::is_copy_assignable_v<T>) type.assign = &Assign<T>;
    if constexpr (std::is_enum_v<T>) {
        type.kind = FieldKind::Enum;
        type.enumTable = [] { return &EnumTableOf(T{}); };
        type.size = sizeof(T);
    } else if constexpr (IsHandle<T>::value) {
        using Target = typename IsHandle<T>::Target;
        type.kind = FieldKind::Reference;
        type.referenceType = &typeid(Target);
        type.getReference = [](const void* field) -> Tracked* { return static_cast<const T*>(field)->Get(); };
        type.setReference = [](void* field, Tracked* candidate) {
            auto* target = dynamic_cast<Target*>(candidate);
            if (candidate && !target) return false;
            *static_cast<T*>(field) = target;
            return true;
        };
    } else if constexpr (IsVector<T>::value) {
        using Element = typename IsVector<T>::Element;
        type.kind = FieldKind::List;
        type.listSize = [](const void* field) { return static_cast<const T*>(field)->size(); };
        type.listResize = [](void* field, std::size_t size) { static_cast<T*>(field)->resize(size); };
        type.listElement = [](void* field, std::size_t index) -> void* { return &(*static_cast<T*>(field))[index]; };
        type.element = [] { return &FieldTypeOf<Element>(); };
    } else if constexpr (StringMap<T>) {
        using Element = std::remove_reference_t<decltype(std::declval<T&>()[std::string()])>;
        type.kind = FieldKind::Map;
        type.mapKeys = [](const void* field) {
            std::vector<std::string> keys;
            for (const auto& entry : *static_cast<const T*>(field))
                keys.push_back(entry.first);
            return keys;
        };
        type.mapElement = [](void* field, const std::string& key) -> void* { return &(*static_cast<T*>(field))[key]; };
        type.mapClear = [](void* field) {
            if constexpr (requires(T& map) { map.clear(); })
                static_cast<T*>(field)->clear();
            else
                static_cast<T*>(field)->Clear();
        };
        type.element = [] { return &FieldTypeOf<Element>(); };
    } else if constexpr (Describable<T>) {
        type.describe = [](void* field, Fields& fields) { static_cast<T*>(field)->Describe(fields); };
    } else {
        type.kind = ScalarKind<T>();
    }
    return type;
}

} // namespace detail

template <class T>
const FieldType& FieldTypeOf() {
    static const FieldType type = detail::MakeFieldType<T>();
    return type;
}

/// The fields of a record, as a FieldRef the codecs can walk.
template <Describable T>
FieldRef RecordRef(T& record) {
    return {&record, &FieldTypeOf<T>()};
}

} // namespace engine
