#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Bytes.h"
#include "engine/core/JsonFwd.h"
#include "engine/core/Records.h"

namespace pv {

/// The one gateway between JSON values and text or files. Any thread.
class JsonHelper {
public:
    /// How text is written: Primary compact, Secondary indented. Both read the same.
    enum class JsonLib { Primary = 0, Secondary = 1 };

    /// Strings that are not valid UTF-8 are written with U+FFFD, so this does not fail.
    static std::string ToJson(const engine::Json& obj, JsonLib libType = JsonLib::Primary);
    /// Replaces the file (through engine::WriteFileAtomic) with the UTF-8 text. False for an empty path or when the
    /// write fails.
    static bool ToJsonFile(const engine::Json& obj, const std::filesystem::path& fullFilePath,
                           JsonLib libType = JsonLib::Primary);
    /// None for empty text, and for text that is not JSON, in which case `error` (when given) says why.
    static std::optional<engine::Json> ToObject(std::string_view jsonString, JsonLib libType = JsonLib::Primary,
                                                std::string* error = nullptr);
    /// The file's whole text through ToObject; none for an empty path or a file that cannot be read.
    static std::optional<engine::Json> ToObjectWithPath(const std::filesystem::path& jsonFilePath,
                                                        JsonLib libType = JsonLib::Primary);
    /// None for no bytes. Otherwise the bytes as UTF-8; when that is not JSON, the bytes after the first three (a
    /// byte-order mark) are tried. On failure `error` reads "step1: <reason>" (fewer than four bytes) or
    /// "step1: <reason>\nstep2: <reason>".
    static std::optional<engine::Json>
    ToObjectWithUTF8Bytes(engine::ByteSpan utf8Bytes, JsonLib libType = JsonLib::Primary, std::string* error = nullptr);

    // Records (classes with Describe), and lists and maps of them or of plain values, through their field lists.

    template <class T>
        requires(!std::is_same_v<T, engine::Json>)
    static std::string ToJson(const T& obj, JsonLib libType = JsonLib::Primary) {
        return engine::ToJsonText(Ref(const_cast<T&>(obj)), libType == JsonLib::Secondary ? 4 : -1);
    }
    template <class T>
        requires(!std::is_same_v<T, engine::Json>)
    static bool ToJsonFile(const T& obj, const std::filesystem::path& fullFilePath,
                           JsonLib libType = JsonLib::Primary) {
        return WriteText(ToJson(obj, libType), fullFilePath);
    }
    /// None for empty text, and when the text is not JSON or a field does not fit (`error` says which).
    template <class T>
    static std::optional<T> ToObject(std::string_view jsonString, JsonLib libType = JsonLib::Primary,
                                     std::string* error = nullptr) {
        if (jsonString.empty()) return std::nullopt;
        T value{};
        if (!engine::FromJsonText(Ref(value), jsonString, error)) return std::nullopt;
        return value;
    }
    template <class T>
    static std::optional<T> ToObjectWithPath(const std::filesystem::path& jsonFilePath,
                                             JsonLib libType = JsonLib::Primary) {
        const auto text = ReadText(jsonFilePath);
        return text ? ToObject<T>(*text, libType) : std::nullopt;
    }
    template <class T>
    static std::optional<T> ToObjectWithUTF8Bytes(engine::ByteSpan utf8Bytes, JsonLib libType = JsonLib::Primary,
                                                  std::string* error = nullptr) {
        std::optional<T> value;
        TwoSteps(utf8Bytes, error, [&](std::string_view text, std::string* reason) {
            value = ToObject<T>(text, libType, reason);
            return value.has_value();
        });
        return value;
    }

private:
    template <class T>
    static engine::FieldRef Ref(T& value) {
        return {&value, &engine::FieldTypeOf<T>()};
    }
    static bool WriteText(const std::string& text, const std::filesystem::path& path);
    static std::optional<std::string> ReadText(const std::filesystem::path& path);
    /// The whole bytes, then the bytes after the first three; `parse` says whether a text was read.
    static void TwoSteps(engine::ByteSpan bytes, std::string* error,
                         const std::function<bool(std::string_view text, std::string* reason)>& parse);
};

} // namespace pv
