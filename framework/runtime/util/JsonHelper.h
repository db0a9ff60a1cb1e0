#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Bytes.h"
#include "engine/core/JsonFwd.h"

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
};

} // namespace pv
