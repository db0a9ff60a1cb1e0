/*
 * Small helpers for text, patterns, hashing, interpolation, colours, encodings and a few engine
 * calls. Several overloads are layered: a text pattern is compiled and handed to the overload for
 * compiled ones, Remap_Clamp limits what Remap returns, and the two-part LoadEngineAsset joins its
 * parts and calls the one-part form. The Base64 and AES wrappers pass an absent text through as
 * absent, so callers can chain them without a check. The one thing kept between calls here is the
 * cache of waits at the end.
 */
#include "framework/runtime/util/StaticTool.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>

#include "engine/core/Crypto.h"
#include "engine/core/Format.h"
#include "engine/core/Regex.h"
#include "engine/core/Routine.h"
#include "engine/core/Text.h"
#include "engine/motion/Tween.h"
#include "framework/runtime/assets/ResourceManager.h"
#include "framework/runtime/io/CRC32.h"
#include "framework/runtime/io/CipherKeys.h"
#include "framework/runtime/io/EorEcrypt.h"
#include "framework/runtime/io/StringEncrypt.h"
#include "framework/runtime/util/ParseHelper.h"

namespace pv {
namespace {

struct NamedColor {
    std::string_view name;
    glm::vec4 color;
};

// Searched from the top, and the first match wins, so names must stay distinct. Several share a
// value on purpose of lookup by either name, such as "grey" and "gray" or "cyan" and "aqua". Note
// that "green" is the half-bright one and "lime" the full one.
constexpr NamedColor NamedColors[] = {
    {"red", {1, 0, 0, 1}},
    {"cyan", {0, 1, 1, 1}},
    {"blue", {0, 0, 1, 1}},
    {"darkblue", {0, 0, 0.627f, 1}},
    {"lightblue", {0.678f, 0.847f, 0.902f, 1}},
    {"purple", {0.502f, 0, 0.502f, 1}},
    {"yellow", {1, 1, 0, 1}},
    {"lime", {0, 1, 0, 1}},
    {"fuchsia", {1, 0, 1, 1}},
    {"white", {1, 1, 1, 1}},
    {"silver", {0.753f, 0.753f, 0.753f, 1}},
    {"grey", {0.502f, 0.502f, 0.502f, 1}},
    {"gray", {0.502f, 0.502f, 0.502f, 1}},
    {"black", {0, 0, 0, 1}},
    {"orange", {1, 0.647f, 0, 1}},
    {"brown", {0.647f, 0.165f, 0.165f, 1}},
    {"maroon", {0.502f, 0, 0, 1}},
    {"green", {0, 0.502f, 0, 1}},
    {"olive", {0.502f, 0.502f, 0, 1}},
    {"navy", {0, 0, 0.502f, 1}},
    {"teal", {0, 0.502f, 0.502f, 1}},
    {"aqua", {0, 1, 1, 1}},
    {"magenta", {1, 0, 1, 1}},
};

std::optional<glm::vec4> HexColor(std::string_view digits) {
    const std::size_t size = digits.size();
    // These lengths are what make the indexing at the end valid: each of them grows to exactly 8
    // digits, hence 4 bytes.
    if (size != 3 && size != 4 && size != 6 && size != 8) return std::nullopt;
    // Short forms repeat each digit: "#f80" is "#ff8800".
    std::string full;
    if (size <= 4) {
        for (char c : digits)
            full.append(2, c);
    } else {
        full = digits;
    }
    // Without alpha digits the colour is opaque: "f80" has become "ff8800", now turns into
    // "ff8800ff" and ends as about (1, 0.533, 0, 1).
    if (full.size() == 6) full += "ff";
    const auto bytes = engine::HexDecode(full);
    if (!bytes) return std::nullopt;
    return glm::vec4((*bytes)[0], (*bytes)[1], (*bytes)[2], (*bytes)[3]) / 255.0f;
}

} // namespace

std::string StaticTool::StrAppend(std::initializer_list<std::string_view> strings) {
    std::string text;
    for (std::string_view piece : strings)
        text += piece;
    return text;
}

std::string StaticTool::StrAppend(std::span<const std::string> strings) {
    std::string text;
    for (const std::string& piece : strings)
        text += piece;
    return text;
}

std::string StaticTool::StrAppendFormat(std::string_view format, const std::string& arg0) {
    const std::string args[] = {arg0};
    return engine::FormatIndexed(format, args);
}

std::string StaticTool::StrAppendFormat(std::string_view format, const std::string& arg0, const std::string& arg1) {
    const std::string args[] = {arg0, arg1};
    return engine::FormatIndexed(format, args);
}

std::string StaticTool::StrAppendFormat(std::string_view format, const std::string& arg0, const std::string& arg1,
                                        const std::string& arg2) {
    // The position in this array is the index used in the format, so "{2}" stands for arg2.
    const std::string args[] = {arg0, arg1, arg2};
    return engine::FormatIndexed(format, args);
}

bool StaticTool::IsStringInclude(std::string_view oStr, std::string_view tStr) {
    // The group makes "+" apply to the whole of tStr and not just its last character. tStr is not
    // escaped: "a.c" is also found in "abc".
    return RegexMatchTest(oStr, fmt::format("({})+", tStr));
}

bool StaticTool::RegexMatchTest(std::string_view source, const engine::Regex* regex) {
    return !source.empty() && regex && regex->Search(source);
}

bool StaticTool::RegexMatchTest(std::string_view source, std::string_view pattern) {
    if (source.empty()) return false;
    // The pattern is compiled on each call; for repeated tests with one pattern, the overload
    // taking a compiled Regex avoids that.
    const auto regex = engine::Regex::Compile(pattern);
    return RegexMatchTest(source, regex ? &*regex : nullptr);
}

// Empty text can mean an invalid pattern, no match or a match of no length; the result does not
// tell them apart.
std::string StaticTool::RegexCatchTest(std::string_view str, std::string_view pattern) {
    const auto regex = engine::Regex::Compile(pattern);
    if (!regex) return {};
    return std::string(regex->First(str).value_or(std::string_view()));
}

std::string StaticTool::GetFileNameWithoutExtension(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    // The directory is cut off before the dot is sought, so that "v1.2/readme" gives "readme" and
    // not "v1". Only "/" separates here; a backslash counts as part of the name.
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string StaticTool::Combine(std::string_view dir0, std::string_view dir1) {
    // The order of the two drops matters: "/\x" loses both characters, while "\/x" loses only the
    // backslash, still starts with "/" and is returned alone. With an empty dir0, "/x" comes back
    // as "x".
    if (dir1.starts_with('/')) dir1.remove_prefix(1);
    if (dir1.starts_with('\\')) dir1.remove_prefix(1);
    if (dir0.empty() || dir1.starts_with('/')) return std::string(dir1);
    if (dir1.empty()) return std::string(dir0);
    return dir0.ends_with('/') ? fmt::format("{}{}", dir0, dir1) : fmt::format("{}/{}", dir0, dir1);
}

std::uint32_t StaticTool::HashString(std::string_view str) {
    std::uint32_t hash = 2166136261u;
    // Each UTF-16 unit goes in whole, so ASCII text hashes the same as with the usual byte-wise
    // form and other text does not. The unsigned product wraps at 32 bits by design of the hash.
    // PoolManager derives its pool ids from this value.
    for (char16_t unit : engine::Utf8ToUtf16(str)) {
        hash ^= unit;
        hash *= 16777619u;
    }
    return hash;
}

// inputMin and inputMax must differ, because their difference is the divisor. Mapping 2.5 from
// 0..10 onto 100..200 gives 100 * 2.5 / 10 + 100 = 125.
float StaticTool::Remap(float inputMin, float inputMax, float outputMin, float outputMax, float inputValue) {
    return (outputMax - outputMin) * (inputValue - inputMin) / (inputMax - inputMin) + outputMin;
}

float StaticTool::Remap_Clamp(float inputMin, float inputMax, float outputMin, float outputMax, float inputValue) {
    const float value = Remap(inputMin, inputMax, outputMin, outputMax, inputValue);
    // The bounds are compared as given, so outputMin must not be greater than outputMax.
    if (value < outputMin) return outputMin;
    if (value > outputMax) return outputMax;
    return value;
}

// t is not limited to 0..1: from 10 to 20 with t = 1.5 gives 25. The vector forms below behave the
// same.
float StaticTool::FloatLerp(float begin, float end, float t) {
    return begin + (end - begin) * t;
}

glm::vec2 StaticTool::Vector2Lerp(glm::vec2 begin, glm::vec2 end, float t) {
    return begin + (end - begin) * t;
}

glm::vec3 StaticTool::Lerp_Vector3(glm::vec3 begin, glm::vec3 end, float t) {
    return begin + (end - begin) * t;
}

glm::vec4 StaticTool::StringToColor(std::string_view str, glm::vec4 defaultColor) {
    // A leading "#" settles the form: bad digits give the default without a look at the names.
    // Names are compared untrimmed, so " red" is not found.
    if (str.starts_with('#')) return HexColor(str.substr(1)).value_or(defaultColor);
    for (const NamedColor& named : NamedColors)
        if (engine::EqualsIgnoreCase(named.name, str)) return named.color;
    return defaultColor;
}

// Compares calendar dates, not elapsed time: 23:59 and 00:01 two minutes later are different days.
bool StaticTool::IsSameDay(const engine::DateTime& time1, const engine::DateTime& time2) {
    return time1.Date() == time2.Date();
}

std::optional<std::string> StaticTool::Encrypt_Base64(std::optional<std::string_view> str) {
    if (!str) return std::nullopt;
    return engine::Base64Encode(engine::AsBytes(*str));
}

std::optional<std::string> StaticTool::Decrypt_Base64(std::optional<std::string_view> str) {
    if (!str) return std::nullopt;
    // Handled apart because ParseBytesToString gives none for no bytes, which would turn empty
    // text into absent text.
    if (str->empty()) return std::string();
    const auto bytes = engine::Base64Decode(*str);
    if (!bytes) {
        engine::Log::Error("StaticTool::Decrypt_Base64: the text is not Base64");
        return std::nullopt;
    }
    return ParseHelper::ParseBytesToString(*bytes);
}

std::string StaticTool::FileCRC32(const std::filesystem::path& filePath) {
    // Binary mode keeps line endings from being translated on Windows, which would change the
    // checksum.
    std::ifstream file(filePath, std::ios::binary);
    const auto text = file ? CRC32Algorithm::StreamCRC32(file) : std::nullopt;
    if (!text) {
        engine::Log::Info("StaticTool::FileCRC32 failed: cannot read {}: {}", filePath.string(), std::strerror(errno));
        return {};
    }
    return *text;
}

std::optional<std::string> StaticTool::Encrypt_AES(std::optional<std::string_view> str) {
    if (!str) return std::nullopt;
    return StringEncrypt::Encrypt(*str, CipherKeys::Get().ConfigKey);
}

// Must use the same key as Encrypt_AES, or text written by one could not be read by the other.
std::optional<std::string> StaticTool::Decrypt_AES(std::optional<std::string_view> str) {
    if (!str) return std::nullopt;
    return StringEncrypt::Decrypt(*str, CipherKeys::Get().ConfigKey);
}

// Decode_Bytes serves both directions, in spite of its name.
engine::Bytes StaticTool::EnCode_BF(engine::ByteSpan bytes) {
    return Decode_Bytes().Encode(bytes);
}

std::optional<engine::Bytes> StaticTool::DeCode_BF(engine::ByteSpan bytes) {
    return Decode_Bytes().Decode(bytes);
}

void StaticTool::KillTweener(engine::Tween* tweener, bool complete) {
    // The kill check reads through the pointer, so the tween object must still exist even when it
    // is already dead.
    if (tweener && !tweener->IsKilled()) tweener->Kill(complete);
}

std::shared_ptr<TextAsset> StaticTool::LoadEngineAsset(std::string_view path) {
    if (path.empty()) return nullptr;
    return ResourceManager::Instance().LoadSync_Res(std::string(path));
}

std::shared_ptr<TextAsset> StaticTool::LoadEngineAsset(std::string_view directory, std::string_view path) {
    // Tested before joining; otherwise an empty path would ask for the directory itself. Unlike
    // Combine, the join keeps a leading "/" of path, so "a" and "/b" give "a//b".
    if (path.empty()) return nullptr;
    if (directory.empty()) return LoadEngineAsset(path);
    std::string joined(directory);
    if (!joined.ends_with('/')) joined += '/';
    joined += path;
    return LoadEngineAsset(joined);
}

const engine::Seconds& StaticTool::GetYieldInstruction(float seconds) {
    static std::map<float, engine::Seconds> cache; // main thread only; entries never move
    // A new wait is built only for a duration not seen before, and none is removed, so the cache
    // grows by one entry per distinct value. NaN must not be passed, as it breaks the map's
    // ordering.
    return cache.try_emplace(seconds, seconds).first->second;
}

} // namespace pv
