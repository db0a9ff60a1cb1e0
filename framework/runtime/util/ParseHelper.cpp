/*
 * Converts text to numbers, dates, JSON and bytes and back, and reports bad input through the
 * caller's default or an empty optional. The number parsers share two templates, one for integers
 * and one for floating point, where trimming and the fallback to the default happen. The
 * dash-separated date parsers work in two stages: splitting into a fixed count of numbers, then
 * building a date from them, and only a failure of the second stage is logged. No state is kept
 * between calls, so they can come in any order.
 */
#include "framework/runtime/util/ParseHelper.h"

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "framework/runtime/util/StaticTools_parse.h"

namespace pv {
namespace {

// T is deduced from the default value, so the public wrappers choose width and signedness just by
// the type of default they pass on.
template <class T>
T ParseInteger(std::string_view str, T defaultValue) {
    return engine::ParseNumber<T>(engine::Trim(str)).value_or(defaultValue);
}

/// Drops "," group separators from the whole part of a number ("12,345.5" -> "12345.5"); none when one stands
/// where no digit comes before it.
std::optional<std::string> WithoutGroups(std::string_view text) {
    std::string out;
    bool inWhole = true;
    bool digitBefore = false;
    for (char c : text) {
        // An exponent ends the whole part just as the point does, so "1e1,0" is refused like
        // "1.5,0".
        if (c == '.' || c == 'e' || c == 'E') inWhole = false;
        if (c == ',') {
            // Only the position after some digit is checked, not the size of the groups: "1,2,3"
            // becomes "123", while ",5" and "-,5" are refused.
            if (!inWhole || !digitBefore) return std::nullopt;
            continue;
        }
        digitBefore |= c >= '0' && c <= '9';
        out += c;
    }
    return out;
}

template <class T>
T ParseFloating(std::string_view str, T defaultValue) {
    // The trim has to come first, because WithoutGroups copies white space through unchanged. A
    // misplaced comma ends here with the default and does not reach the number parser.
    const auto text = WithoutGroups(engine::Trim(str));
    if (!text) return defaultValue;
    return engine::ParseNumber<T>(*text).value_or(defaultValue);
}

/// Splits at every "-" and reads each part as a number (0 when it is not one); none unless there are `count` parts.
std::optional<std::vector<int>> DateParts(std::string_view str, std::size_t count) {
    const auto parts = engine::Split(str, '-');
    // Every dash is a separator, so a part cannot carry a minus sign and no number in the result
    // is negative.
    if (parts.size() != count) return std::nullopt;
    std::vector<int> numbers;
    numbers.reserve(parts.size());
    // A part that is not a number becomes 0, and what follows depends on its place: "2024-x-5"
    // gives month 0, which names no date, while a bad hour in the six-part form reads as midnight.
    for (std::string_view part : parts)
        numbers.push_back(ParseHelper::TryParseInt(part, 0));
    return numbers;
}

// Works byte by byte, so a character of several UTF-8 bytes gives one escape for each: "é" becomes
// "%C3%A9". A space becomes "%20", not "+".
std::string PercentEncode(std::string_view text) {
    std::string out;
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up are negative; the cast brings them into
        // 128..255 so that they print as exactly two hexadecimal digits.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved)
            out += c;
        else
            out += fmt::format("%{:02X}", byte);
    }
    return out;
}

long long SinceEpochTruncated(const engine::DateTime& dateTime, std::int64_t ticksPerUnit) {
    // Both sides of the subtraction must be in UTC, hence the conversion first. Integer division
    // drops the fraction toward zero, so 1.5 seconds before the epoch gives -1 in seconds, and the
    // last half second before it gives 0.
    return (dateTime.ToUniversalTime().Ticks() - engine::DateTime::UnixEpochTicks) / ticksPerUnit;
}

} // namespace

// Only the two words count; "1", "0" and "yes" give the default.
bool ParseHelper::TryParseBool(std::string_view str, bool defaultValue) {
    const std::string_view text = engine::Trim(str);
    if (engine::EqualsIgnoreCase(text, "true")) return true;
    if (engine::EqualsIgnoreCase(text, "false")) return false;
    return defaultValue;
}

int ParseHelper::TryParseInt(std::string_view str, int defaultValue) {
    return ParseInteger(str, defaultValue);
}

long long ParseHelper::TryParseLong(std::string_view str, long long defaultValue) {
    return ParseInteger(str, defaultValue);
}

unsigned long long ParseHelper::TryParseUlong(std::string_view str, unsigned long long defaultValue) {
    return ParseInteger(str, defaultValue);
}

float ParseHelper::TryParseFloat(std::string_view str, float defaultValue) {
    return ParseFloating(str, defaultValue);
}

double ParseHelper::TryParseDouble(std::string_view str, double defaultValue) {
    return ParseFloating(str, defaultValue);
}

engine::DateTime ParseHelper::TryParseDateTime(std::string_view str, const engine::DateTime& defaultValue) {
    return engine::ParseDateTime(str).value_or(defaultValue);
}

std::optional<engine::Json> ParseHelper::TryParseStringToJsonData(std::string_view str) {
    return StaticTools_parse::TryParseStringToJsonData(str);
}

std::string ParseHelper::TryParseJsonDataToString(const engine::Json& json) {
    // The replace handler matters: with the default strict one, dump throws on a string that is
    // not valid UTF-8.
    return json.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}

std::optional<std::string> ParseHelper::ParseBytesToString(engine::ByteSpan bytes) {
    if (bytes.empty()) return std::nullopt;
    const std::string_view text = engine::AsText(bytes);
    // Valid text is copied as it is. Only malformed bytes take the way through UTF-16 and back,
    // which is where the replacement characters come in.
    if (engine::IsValidUtf8(text)) return std::string(text);
    return engine::Utf16ToUtf8(engine::Utf8ToUtf16(text));
}

engine::Bytes ParseHelper::StringToBytesUtf8(std::string_view str) {
    const engine::ByteSpan bytes = engine::AsBytes(str);
    return {bytes.begin(), bytes.end()};
}

std::array<std::uint8_t, 4> ParseHelper::IntToBytes(std::int32_t value) {
    // Shifting the unsigned form gives the same bytes on every machine, whatever its own byte
    // order: 0x01020304 becomes 04 03 02 01, and -2 becomes FE FF FF FF.
    const auto bits = static_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
}

std::string ParseHelper::ParseDicToUrlStr(const UrlParams& param) {
    std::string text;
    for (const auto& [key, value] : param) {
        // Each field adds at least "=", so the text is empty only before the first field, even
        // when that field's key is empty.
        if (!text.empty()) text += '&';
        text += PercentEncode(key);
        text += '=';
        if (value) text += PercentEncode(*value);
    }
    return text;
}

std::string ParseHelper::ParseListToString(const std::vector<std::string>& list, std::string_view connectSymbol) {
    std::string text;
    for (const std::string& item : list) {
        if (!connectSymbol.empty() && !text.empty()) text += connectSymbol;
        text += item;
    }
    return text;
}

// "2023-2" has two parts and gives the default silently; "2023-2-30" passes the split as 2023, 2,
// 30 and fails only at FromParts, which is the case that logs.
engine::DateTime ParseHelper::ParseStringToDateTime(std::string_view str, const engine::DateTime& defaultValue) {
    const auto parts = DateParts(str, 3);
    if (!parts) return defaultValue;
    const auto date = engine::DateTime::FromParts((*parts)[0], (*parts)[1], (*parts)[2]);
    if (!date) {
        engine::Log::Error("ParseStringToDateTime => 无法解析, str = {}, error = {}", str,
                           "the year, month and day name no date");
        return defaultValue;
    }
    return *date;
}

// ParseStringToDateTime reads this form back. Without padding the texts do not sort by date:
// "2024-10-1" comes before "2024-9-1".
std::string ParseHelper::ParseDateTimeToString(const engine::DateTime& dateTime) {
    return fmt::format("{}-{}-{}", dateTime.Year(), dateTime.Month(), dateTime.Day());
}

engine::DateTime ParseHelper::ParseStringToLongDateTime(std::string_view str, const engine::DateTime& defaultValue) {
    const auto parts = DateParts(str, 6);
    if (!parts) return defaultValue;
    const auto& p = *parts;
    const auto date = engine::DateTime::FromParts(p[0], p[1], p[2], p[3], p[4], p[5]);
    if (!date) {
        engine::Log::Error("ParseStringToLongDateTime => 无法解析, str = {}, error = {}", str,
                           "the parts name no date and time");
        return defaultValue;
    }
    return *date;
}

// Fractions of a second are dropped, so reading the text back gives the date-time only to the
// whole second: 07:00:09 on 5 March 2024 is "2024-3-5-7-0-9".
std::string ParseHelper::ParseLongDateTimeToString(const engine::DateTime& dateTime) {
    return fmt::format("{}-{}-{}-{}-{}-{}", dateTime.Year(), dateTime.Month(), dateTime.Day(), dateTime.Hour(),
                       dateTime.Minute(), dateTime.Second());
}

std::string ParseHelper::GetDateTimeString(const engine::DateTime& date, std::string_view format) {
    if (auto text = engine::FormatDateTime(date, format)) return *text;
    engine::Log::Error("ParseHelper => GetDateTimeString, 获取DateTimeString失败 {}",
                       fmt::format("the pattern \"{}\" is not valid", format));
    // The fallback is the present moment, not the given date, so a caller cannot tell a bad
    // pattern from the returned text alone.
    return engine::ToGeneralString(engine::DateTime::Now());
}

long long ParseHelper::DateTime2Timestamp(const engine::DateTime& dateTime) {
    return SinceEpochTruncated(dateTime, engine::TimeSpan::TicksPerMillisecond);
}

long long ParseHelper::DateTimeToLong(const engine::DateTime& dateTime) {
    return SinceEpochTruncated(dateTime, engine::TimeSpan::TicksPerSecond);
}

} // namespace pv
