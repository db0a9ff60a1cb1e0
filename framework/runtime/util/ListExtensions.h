#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Random.h"

namespace pv {

/// Swap and shuffle for any list. Main thread (the shuffle draws from the process's shared random source).
class ListExtensions {
public:
    /// Nothing unless both indices lie in the list.
    template <class T>
    static void Swap(std::vector<T>& list, std::size_t indexA, std::size_t indexB) {
        if (indexA < list.size() && indexB < list.size()) std::swap(list[indexA], list[indexB]);
    }
    /// Every order equally likely.
    template <class T>
    static void RandomList_Shuffle(std::vector<T>& list) {
        engine::SharedRandom().Shuffle(list);
    }
};

/// What a deep copy of a shared record looks like.
template <class T>
class IClone {
public:
    virtual ~IClone() = default;
    virtual std::shared_ptr<T> Clone() const = 0;
};

class CloneListExtension {
public:
    /// A deep copy of every element in order; null elements are skipped, so the copy can be shorter.
    template <class T>
        requires requires(const T& item) {
            { item.Clone() } -> std::convertible_to<std::shared_ptr<T>>;
        }
    static std::vector<std::shared_ptr<T>> CloneAll(const std::vector<std::shared_ptr<T>>& list) {
        std::vector<std::shared_ptr<T>> copies;
        copies.reserve(list.size());
        for (const auto& item : list)
            if (item) copies.push_back(item->Clone());
        return copies;
    }
};

} // namespace pv
