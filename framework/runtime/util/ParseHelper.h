#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Bytes.h"
#include "engine/core/Dates.h"
#include "engine/core/JsonFwd.h"
#include "engine/core/OrderedMap.h"

namespace pv {

/// Form or query fields in the order they are sent; a field without a value is sent as "key=".
using UrlParams = engine::OrderedMap<std::string, std::optional<std::string>>;

/// Text to values and back without throwing: every parser gives the caller's default on empty or bad text. Numbers
/// and dates are read and written the same on every device (no culture): integers may carry white space around them
/// and a leading sign; floating-point numbers also a "." fraction, an exponent and "," group separators in the whole
/// part; infinities and NaN are refused. Any thread.
class ParseHelper {
public:
    /// "true" or "false" in any letter case, white space around allowed.
    static bool TryParseBool(std::string_view str, bool defaultValue);
    static int TryParseInt(std::string_view str, int defaultValue);
    static long long TryParseLong(std::string_view str, long long defaultValue);
    static unsigned long long TryParseUlong(std::string_view str, unsigned long long defaultValue);
    static float TryParseFloat(std::string_view str, float defaultValue);
    static double TryParseDouble(std::string_view str, double defaultValue);
    /// The common invariant forms of engine::ParseDateTime.
    static engine::DateTime TryParseDateTime(std::string_view str, const engine::DateTime& defaultValue);

    /// None unless the text is an object or array (see StaticTools_parse::IsValidJsonString).
    static std::optional<engine::Json> TryParseStringToJsonData(std::string_view str);
    /// Compact JSON text. Strings that are not valid UTF-8 are written with U+FFFD, so this does not fail.
    static std::string TryParseJsonDataToString(const engine::Json& json);
    /// None for no bytes; malformed UTF-8 becomes U+FFFD.
    static std::optional<std::string> ParseBytesToString(engine::ByteSpan bytes);
    static engine::Bytes StringToBytesUtf8(std::string_view str);
    /// Little-endian.
    static std::array<std::uint8_t, 4> IntToBytes(std::int32_t value);

    /// "k1=v1&k2=v2" in the fields' order, each key and value percent-encoded (letters, digits and "-._~" stay),
    /// so that a value holding "&", "=", "+" or "%" arrives as it was. Empty text for no fields.
    static std::string ParseDicToUrlStr(const UrlParams& param);
    /// Joins the items; the symbol goes before an item only once the text is not empty, so leading empty items leave
    /// no separators: ["", "a", "", "b"] with "," gives "a,,b".
    static std::string ParseListToString(const std::vector<std::string>& list, std::string_view connectSymbol);

    /// "y-m-d" (numbers, zero padding optional): exactly three parts, a part that is not a number counts as 0. A date
    /// that does not exist logs an error line and gives the default; a wrong number of parts gives it silently.
    static engine::DateTime ParseStringToDateTime(std::string_view str, const engine::DateTime& defaultValue);
    /// "y-m-d" without zero padding.
    static std::string ParseDateTimeToString(const engine::DateTime& dateTime);
    /// "y-m-d-h-m-s", the same rules with six parts.
    static engine::DateTime ParseStringToLongDateTime(std::string_view str, const engine::DateTime& defaultValue);
    static std::string ParseLongDateTimeToString(const engine::DateTime& dateTime);
    /// The date in the pattern (engine::FormatDateTime); for a pattern that is not valid an error line and the
    /// current local time in the general form.
    static std::string GetDateTimeString(const engine::DateTime& date, std::string_view format);
    /// Whole milliseconds and seconds since 1970-01-01 00:00 UTC (a local or unspecified date-time goes through the
    /// local zone as it was at that date), truncated toward zero.
    static long long DateTime2Timestamp(const engine::DateTime& dateTime);
    static long long DateTimeToLong(const engine::DateTime& dateTime);
    /// Compact JSON of a record (see JsonHelper::ToJson).
    template <class T>
    static std::string ClassToString(const T& obj);
};

} // namespace pv

#include "framework/runtime/util/JsonHelper.h"

template <class T>
std::string pv::ParseHelper::ClassToString(const T& obj) {
    return JsonHelper::ToJson(obj);
}
