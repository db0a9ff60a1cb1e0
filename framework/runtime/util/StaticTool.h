#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Bytes.h"
#include "engine/core/Dates.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "framework/runtime/util/StaticTools_parse.h"

namespace engine {
class Regex;
class Tween;
struct Seconds;
} // namespace engine

namespace pv {

class TextAsset;

/// The framework's everyday helpers: text, hashing, remapping, colour text, codec wrappers, enumerations. Main thread
/// only where a row says it keeps shared state (the wait cache); the rest is safe anywhere.
class StaticTool {
public:
    // ---- text and hashing

    static std::string StrAppend(std::initializer_list<std::string_view> strings);
    static std::string StrAppend(std::span<const std::string> strings);
    /// "{0}"-style formatting that never fails (see engine::FormatIndexed).
    static std::string StrAppendFormat(std::string_view format, const std::string& arg0);
    static std::string StrAppendFormat(std::string_view format, const std::string& arg0, const std::string& arg1);
    static std::string StrAppendFormat(std::string_view format, const std::string& arg0, const std::string& arg1,
                                       const std::string& arg2);
    /// Whether `oStr` contains `tStr` read as a pattern, one or more times in a row.
    static bool IsStringInclude(std::string_view oStr, std::string_view tStr);
    /// False for empty source or a missing (or invalid) pattern; else whether the pattern matches somewhere.
    static bool RegexMatchTest(std::string_view source, const engine::Regex* regex);
    static bool RegexMatchTest(std::string_view source, std::string_view pattern);
    /// The first match's text, or empty text.
    static std::string RegexCatchTest(std::string_view str, std::string_view pattern);
    /// The last part of the path without its extension: "a/b.tar.gz" -> "b.tar", ".hidden" -> "".
    static std::string GetFileNameWithoutExtension(std::string_view path);
    /// Joins after dropping one leading "/" and then one leading "\\" from `dir1`; a `dir1` that is still absolute
    /// stands alone.
    static std::string Combine(std::string_view dir0, std::string_view dir1);
    /// FNV-1a, 32 bits, over the text's UTF-16 code units; stable across runs and machines.
    static std::uint32_t HashString(std::string_view str);

    // ---- numbers, vectors, colour, dates

    /// Linear map of `inputValue` from the input range onto the output range, not clamped.
    static float Remap(float inputMin, float inputMax, float outputMin, float outputMax, float inputValue);
    /// The same, then held within outputMin..outputMax.
    static float Remap_Clamp(float inputMin, float inputMax, float outputMin, float outputMax, float inputValue);
    static float FloatLerp(float begin, float end, float t);
    static glm::vec2 Vector2Lerp(glm::vec2 begin, glm::vec2 end, float t);
    static glm::vec3 Lerp_Vector3(glm::vec3 begin, glm::vec3 end, float t);
    static glm::vec3 V2ToV3(glm::vec2 v) { return {v.x, v.y, 0.0f}; }
    static glm::vec2 V3ToV2(glm::vec3 v) { return {v.x, v.y}; }
    /// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (either case) or a common colour name ("red", "teal", ...); otherwise
    /// `defaultColor`. Channels 0..1.
    static glm::vec4 StringToColor(std::string_view str, glm::vec4 defaultColor);
    static bool IsSameDay(const engine::DateTime& time1, const engine::DateTime& time2);

    // ---- codec wrappers

    /// The short-text cipher with the deep-link key (CipherKeys::ConfigKey); none stays none, and a text that does
    /// not decipher gives none.
    static std::optional<std::string> Encrypt_AES(std::optional<std::string_view> str);
    static std::optional<std::string> Decrypt_AES(std::optional<std::string_view> str);
    /// The container of downloaded bundles; none when the bytes are not one.
    static engine::Bytes EnCode_BF(engine::ByteSpan bytes);
    static std::optional<engine::Bytes> DeCode_BF(engine::ByteSpan bytes);
    /// Base64 of the UTF-8 bytes; none stays none, empty stays empty.
    static std::optional<std::string> Encrypt_Base64(std::optional<std::string_view> str);
    /// None for none and for text that is not Base64 (with an error line); invalid UTF-8 in the result becomes U+FFFD.
    static std::optional<std::string> Decrypt_Base64(std::optional<std::string_view> str);
    /// The zip CRC-32 of the file as 8 lower-case hexadecimal digits of its 4 bytes, least significant first (the
    /// check value 0xCBF43926 reads "2639f4cb"). Empty text, and a log line, when the file cannot be read.
    static std::string FileCRC32(const std::filesystem::path& filePath);
    /// A deep copy: records are values, so this is their copy.
    template <class T>
    static T BinaryDeepCopy(const T& t) {
        return t;
    }

    // ---- enumerations (declared with ENGINE_ENUM)

    /// Every enumerator by ascending value (aliases included).
    template <class T, class Each>
    static void ForeachEnum(Each eachCall) {
        for (const engine::EnumEntry* entry : detail::SortedEntries(engine::EnumEntries<T>()))
            eachCall(static_cast<T>(entry->value));
    }
    template <class T>
    static int GetEnumCount() {
        return static_cast<int>(engine::EnumEntries<T>().size());
    }
    template <class T>
    static bool IsIntCanParseToEnum(long long value) {
        for (const engine::EnumEntry& entry : engine::EnumEntries<T>())
            if (entry.value == value) return true;
        return false;
    }
    /// A name, a number, or names joined by commas; on failure an error line "Enum try parse error ...".
    template <class T>
    static bool IsStringCanParseToEnum(std::string_view str) {
        return StrToEnumOrNone<T>(str).has_value();
    }
    /// The parsed value, or T's default after the same error line.
    template <class T>
    static T StrToEnum(std::string_view str) {
        return StrToEnumOrNone<T>(str).value_or(T{});
    }

    // ---- objects and hierarchy (main thread; a destroyed object counts as missing)

    /// The object's component of type T, added when it has none; null for a missing object.
    template <class T>
    static T* GetOrAddComponent(engine::Object* gameObject) {
        if (!gameObject || !gameObject->IsAlive()) return nullptr;
        if (T* found = gameObject->GetComponent<T>()) return found;
        return gameObject->AddComponent<T>();
    }
    /// Re-parents `child` under `target` without keeping its world placement; `resetPosition` then gives it scale 1,
    /// position 0 and no rotation, `setLayerFromParent` the target's layer down its whole tree.
    static void AddChildToTarget(engine::Object* target, engine::Object* child, bool resetPosition,
                                 bool setLayerFromParent);
    /// The layer on the object and every descendant.
    static void SetLayer(engine::Object* target, int layer);
    /// Nothing for an empty or unknown name (an unknown one logs an error line).
    static void SetLayer(engine::Object* target, std::string_view layerName);
    /// The child of this name, or at this path of names, under `target`; otherwise the first match depth-first
    /// through the children in order. Null for a missing target, an empty name or no match.
    static engine::Transform* FindDeepChild(engine::Object* target, std::string_view childName);
    /// Adds the T of every ancestor of `t` (not `t` itself), nearest first, that is not in the list yet.
    template <class T>
    static void GetAllComponentsInParent(engine::Object* t, std::vector<T*>& resultList) {
        if (!t || !t->IsAlive()) return;
        for (engine::Transform* at = t->transform().parent(); at; at = at->parent()) {
            T* found = at->gameObject().GetComponent<T>();
            if (found && std::find(resultList.begin(), resultList.end(), found) == resultList.end())
                resultList.push_back(found);
        }
    }

    // ---- engine chores

    /// Kills the tween unless it is null or already dead; with `complete` it jumps to its end first.
    static void KillTweener(engine::Tween* tweener, bool complete);
    /// A built-in resource read whole (`directory` and `path` joined by "/"); null for an empty path or a missing
    /// resource.
    static std::shared_ptr<TextAsset> LoadEngineAsset(std::string_view path);
    static std::shared_ptr<TextAsset> LoadEngineAsset(std::string_view directory, std::string_view path);
    /// One shared wait per duration, for routines to co_await. Main thread only; the object lives for the process.
    static const engine::Seconds& GetYieldInstruction(float seconds);

private:
    template <class T>
    static std::optional<T> StrToEnumOrNone(std::string_view str) {
        std::string error;
        const auto value = detail::ParseEnumValue(engine::EnumEntries<T>(), str, false, &error);
        if (!value) {
            engine::Log::Error("Enum try parse error {}", error);
            return std::nullopt;
        }
        return static_cast<T>(*value);
    }
};

} // namespace pv
