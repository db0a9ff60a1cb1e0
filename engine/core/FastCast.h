#pragma once

// FastCast: dynamic_cast with its answer kept for each dynamic type. The runtime's dynamic_cast compares type names as
// text whenever a base does not match, and component and rectangle look-ups run tens of thousands of times a frame;
// within one dynamic type the place of a base never changes, so it is found once. Any thread; each keeps its own.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

namespace engine {

template <class To, class From>
To* FastCast(From* from) {
    static_assert(std::is_polymorphic_v<From>);
    if (!from) return nullptr;
    // The offset of the To within an object of that dynamic type, from its From; kNone when it has none.
    constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
    thread_local std::unordered_map<const std::type_info*, std::ptrdiff_t> offsets;
    // Most look-ups in a row meet the same dynamic type (a chain of rectangles, a list of one kind of component):
    // the last answer is kept beside the map.
    thread_local const std::type_info* lastType = nullptr;
    thread_local std::ptrdiff_t lastOffset = kNone;
    const std::type_info* type = &typeid(*from);
    std::ptrdiff_t offset = lastOffset;
    if (type != lastType) {
        auto [at, added] = offsets.try_emplace(type, kNone);
        if (added) {
            To* to = dynamic_cast<To*>(from);
            if (to) at->second = reinterpret_cast<const char*>(to) - reinterpret_cast<const char*>(from);
        }
        lastType = type;
        lastOffset = offset = at->second;
    }
    if (offset == kNone) return nullptr;
    return reinterpret_cast<To*>(reinterpret_cast<char*>(const_cast<std::remove_const_t<From>*>(from)) + offset);
}

} // namespace engine
