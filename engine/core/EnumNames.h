#pragma once

// Enumerations whose values have names as text (saves, analytics, templates, the driver). Declare them with
//     ENGINE_ENUM(PicTextureType, int, UnpaintedLow = 0, PaintedLow = 1, NetIcon = 5);
// at namespace scope, or with ENGINE_NESTED_ENUM inside a class. Values follow the C++ rules: explicit integers or
// one more than the previous value.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

struct EnumEntry {
    std::string name;
    std::int64_t value;
};

/// The names of one enumeration, parsed once from its declaration text.
class EnumTable {
public:
    explicit EnumTable(std::string_view declaration);
    /// Empty when no enumerator has this value.
    std::string_view NameOf(std::int64_t value) const;
    std::optional<std::int64_t> ValueOf(std::string_view name) const;
    std::span<const EnumEntry> Entries() const { return m_Entries; }

private:
    std::vector<EnumEntry> m_Entries;
};

/// The enumerator's name; empty for a value that has none.
template <class E>
std::string_view EnumName(E value) {
    return EnumTableOf(E{}).NameOf(static_cast<std::int64_t>(value));
}

/// The name, or the number for a value that has none.
template <class E>
std::string EnumText(E value) {
    std::string_view name = EnumName(value);
    return name.empty() ? std::to_string(static_cast<std::int64_t>(value)) : std::string(name);
}

/// The enumerator of this exact name; none otherwise.
template <class E>
std::optional<E> ParseEnum(std::string_view name) {
    auto value = EnumTableOf(E{}).ValueOf(name);
    if (!value) return std::nullopt;
    return static_cast<E>(*value);
}

template <class E>
std::span<const EnumEntry> EnumEntries() {
    return EnumTableOf(E{}).Entries();
}

} // namespace engine

#define ENGINE_ENUM(Name, Type, ...)                                                                                   \
    enum class Name : Type { __VA_ARGS__ };                                                                            \
    inline const ::engine::EnumTable& EnumTableOf(Name) {                                                              \
        static const ::engine::EnumTable table(#__VA_ARGS__);                                                          \
        return table;                                                                                                  \
    }

#define ENGINE_NESTED_ENUM(Name, Type, ...)                                                                            \
    enum class Name : Type { __VA_ARGS__ };                                                                            \
    friend const ::engine::EnumTable& EnumTableOf(Name) {                                                              \
        static const ::engine::EnumTable table(#__VA_ARGS__);                                                          \
        return table;                                                                                                  \
    }
