#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Bytes.h"
#include "engine/core/Dates.h"
#include "engine/core/EnumNames.h"
#include "engine/core/JsonFwd.h"
#include "engine/core/Log.h"
#include "engine/core/OrderedMap.h"
#include "engine/core/TypeName.h"
#include "framework/runtime/util/ColorTools.h"
#include "framework/runtime/util/JsonHelper.h"
#include "framework/runtime/util/ParseHelper.h"

namespace pv {

namespace detail {

/// An enumeration's value from a name, a number, or names joined by "," (their values or'ed), white space around
/// each allowed. None, with the reason in `error` when given, otherwise.
std::optional<std::int64_t> ParseEnumValue(std::span<const engine::EnumEntry> entries, std::string_view text,
                                           bool ignoreCase, std::string* error = nullptr);
/// The entries by ascending value, aliases kept in their declared order.
std::vector<const engine::EnumEntry*> SortedEntries(std::span<const engine::EnumEntry> entries);

} // namespace detail

/// The older parsing helpers: save files, request parameters, enumerations. Never throw. Any thread.
class StaticTools_parse {
public:
    static int TryParseInt(std::string_view str, int defaultValue) {
        return ParseHelper::TryParseInt(str, defaultValue);
    }
    static float TryParseFloat(std::string_view str, float defaultValue) {
        return ParseHelper::TryParseFloat(str, defaultValue);
    }

    /// After trimming white space: "{...}" or "[...]" that parses as JSON.
    static bool IsValidJsonString(std::string_view strInput);
    /// None unless IsValidJsonString; a parse failure also writes a log line.
    static std::optional<engine::Json> TryParseStringToJsonData(std::string_view str);
    /// The parsed value, or an empty (null) value for text that is not JSON, without a log line.
    static engine::Json ToJsonData(std::string_view str);
    /// A record read from JSON text; none, with an error line naming the type and the text, when it does not fit.
    template <class T>
    static std::optional<T> ToObject(std::string_view str) {
        std::string error;
        auto value = JsonHelper::ToObject<T>(str, JsonHelper::JsonLib::Primary, &error);
        if (!value)
            engine::Log::Error("Str {2} Serialize <{1}> ToObject Error: {0}", error.empty() ? "no text" : error,
                               engine::TypeNameOf<T>(), str);
        return value;
    }
    /// Compact JSON of the fields; empty text for none.
    static std::string ToString(const engine::OrderedMap<std::string, std::string>* dictionary);
    /// Compact JSON; empty text for none.
    static std::string ToString(const engine::Json* json);
    /// The value's own text form; empty text for none.
    template <class T>
        requires fmt::is_formattable<T>::value
    static std::string ToString(const T* obj) {
        return obj ? fmt::format("{}", *obj) : std::string();
    }
    static std::string GetProtocolParamToStr(const UrlParams& param) { return ParseHelper::ParseDicToUrlStr(param); }
    /// As ParseHelper::GetDateTimeString; its error line does not carry the reason.
    static std::string GetDateTimeString(const engine::DateTime& date, std::string_view format);

    /// Eight upper-case hexadecimal digits, red, green, blue, alpha.
    static std::string ColorToStr(const glm::vec4& colour) { return ColorTools::EncodeColor32(colour); }
    static glm::vec4 StrToColor(std::string_view str) { return ColorTools::ParseColor32(str); }

    static std::string EncodeBytesToBase64Str(engine::ByteSpan bytes);
    /// None for text that is not Base64.
    static std::optional<engine::Bytes> EncodeBase64StrToBytes(std::string_view str);

    /// T's default when the text names no value.
    template <class T>
    static T ParseEnum(std::string_view value) {
        T result{};
        TryParseEnum(value, result);
        return result;
    }
    template <class T>
    static bool TryParseEnum(std::string_view value, T& result) {
        return TryParseEnum(value, false, result);
    }
    /// `result` is T's default first. A number is taken as it is, even when no enumerator has it, as long as it fits
    /// T's type.
    template <class T>
    static bool TryParseEnum(std::string_view value, bool ignoreCase, T& result) {
        result = T{};
        const auto parsed = detail::ParseEnumValue(engine::EnumEntries<T>(), value, ignoreCase);
        if (!parsed || !std::in_range<std::underlying_type_t<T>>(*parsed)) return false;
        result = static_cast<T>(*parsed);
        return true;
    }
};

} // namespace pv
