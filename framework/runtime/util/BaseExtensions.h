#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/scene/Object.h"
#include "framework/runtime/util/Color32.h"
#include "framework/runtime/util/MathUtil.h"

namespace engine::ui {
class Graphic;
class RectTransform;
} // namespace engine::ui

namespace pv {

/// Everyday chores on colours, lists and maps. Any thread, on values the caller owns.
class BaseExtensions {
public:
    /// The key of the short-text cipher for deep-link parameters (a setting, see CipherKeys).
    static std::string ConfigKey();
    /// The short-text cipher with a key of the caller's; Decrypt gives none when the text does not decipher.
    static std::string Encrypt(std::string_view text, std::string_view key);
    static std::optional<std::string> Decrypt(std::string_view text, std::string_view key);

    // Scene objects (main thread): each does nothing for a missing (null or destroyed) one.

    /// One component of the world or local position replaced, the others kept.
    static void ChangePositionX(engine::Transform* transform, float value);
    static void ChangePositionY(engine::Transform* transform, float value);
    static void ChangePositionZ(engine::Transform* transform, float value);
    static void ChangeLocalPositionX(engine::Transform* transform, float value);
    static void ChangeLocalPositionY(engine::Transform* transform, float value);
    static void ChangeLocalPositionZ(engine::Transform* transform, float value);
    /// Under `parent` with local position 0, scale 1 and no world rotation.
    static void SetParentIdentity(engine::Transform* transform, engine::Transform* parent);
    /// One component of the anchored position replaced, the other kept.
    static void ChangeAnchorPositionX(engine::ui::RectTransform* rect, float x);
    static void ChangeAnchorPositionY(engine::ui::RectTransform* rect, float y);
    static void SetAnchoredPositionX(engine::ui::RectTransform* rect, float x) { ChangeAnchorPositionX(rect, x); }
    static void SetAnchoredPositionY(engine::ui::RectTransform* rect, float y) { ChangeAnchorPositionY(rect, y); }
    static void ChangeScaleY(engine::ui::RectTransform* rect, float value);
    /// The colour's alpha as given, unclamped.
    static void ChangeColorAlpha(engine::ui::Graphic* graphic, float value);
    /// The colour's alpha clamped to 0..1.
    static void SetAlpha(engine::ui::Graphic* graphic, float alpha);
    /// 0 for a missing graphic.
    static float GetAlpha(const engine::ui::Graphic* graphic);
    /// The object's T, added when absent; null for a missing object.
    template <class T>
    static T* GetOrAddComponent(engine::Object* gameObject) {
        if (!gameObject || !gameObject->IsAlive()) return nullptr;
        T* found = gameObject->GetComponent<T>();
        return found ? found : gameObject->AddComponent<T>();
    }
    template <class T>
    static T* GetOrAddComponent(engine::Component* component) {
        return component && component->IsAlive() ? GetOrAddComponent<T>(&component->gameObject()) : nullptr;
    }

    /// Each channel floor(c x 255), channels outside 0..1 first held to it.
    static Color32 ToColor32(glm::vec4 color);
    static glm::vec4 ToColor(Color32 color);
    /// "{0}"-style formatting that never fails (see engine::FormatIndexed).
    static std::string Format(std::string_view text, std::span<const std::string> args);

    template <class T, class Action>
    static void ForEach(std::span<T> array, Action action) {
        for (T& element : array)
            action(element);
    }
    template <class T, class Action>
    static void ForEachNeedIndex(std::span<T> array, Action action) {
        for (std::size_t i = 0; i < array.size(); ++i)
            action(static_cast<int>(i), array[i]);
    }
    template <class Map, class Action>
    static void Foreach(Map& dictionary, Action action) {
        for (auto& [key, value] : dictionary)
            action(key, value);
    }

    /// The whole list with MathUtil's quicksort; compare(x, y) < 0 puts x first.
    template <class T, class Compare>
    static void QuickSort(std::vector<T>& list, Compare compare) {
        MathUtil::QuickSort(list, 0, static_cast<long long>(list.size()) - 1, compare);
    }

    static std::vector<int> ListCopy(const std::vector<int>& list) { return list; }
    /// Elements start..end inclusive, stopping at the list's end; empty when end < start or start is past the end.
    static std::vector<int> SubList(const std::vector<int>& list, int start, int end);
    /// Nothing when a == b or either index lies outside the list.
    static void ListSwap(std::vector<int>& list, int a, int b);
    /// A shuffle that the seed decides: the same seed gives the same order.
    static void DisruptList(std::vector<int>& list, int seed);
    /// The same, but the value that was last ends last again. Nothing for an empty list.
    static void DisruptList_Special(std::vector<int>& list, int seed);

    /// Map lookups by scanning the keys with ==, so a key of another type that compares equal still matches.
    template <class Map, class Key>
    static bool ContainsKey_Kx(const Map& dic, const Key& t) {
        return std::any_of(dic.begin(), dic.end(), [&](const auto& entry) { return t == entry.first; });
    }
    /// The value of the first equal key, or null.
    template <class Map, class Key>
    static auto TryGetValue_Kx(Map& dic, const Key& t) -> decltype(&dic.begin()->second) {
        for (auto& entry : dic)
            if (t == entry.first) return &entry.second;
        return nullptr;
    }
    /// Removes every equal key.
    template <class Map, class Key>
    static void Remove_Kx(Map& dic, const Key& t) {
        for (auto at = dic.begin(); at != dic.end();)
            at = t == at->first ? dic.erase(at) : std::next(at);
    }
};

} // namespace pv
