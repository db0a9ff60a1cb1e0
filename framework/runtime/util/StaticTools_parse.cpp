/*
 * Turns text into enumeration values, JSON and bytes, and turns JSON, dictionaries, dates and
 * bytes back into text. Failures come back as an empty optional, a default value or a fallback
 * text, some with a log line. The enumeration helpers in detail work on plain entry tables, so the
 * templates in the header only have to supply the table and cast the result.
 */
#include "framework/runtime/util/StaticTools_parse.h"

#include <algorithm>

#include "engine/core/Crypto.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace pv {

namespace detail {

std::optional<std::int64_t> ParseEnumValue(std::span<const engine::EnumEntry> entries, std::string_view text,
                                           bool ignoreCase, std::string* error) {
    // Lets each failing branch be a single return; the reason is dropped when the caller passed no
    // `error`.
    const auto fail = [&](std::string reason) -> std::optional<std::int64_t> {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    const std::string_view trimmed = engine::Trim(text);
    if (trimmed.empty()) return fail("Must specify valid information for parsing in the string.");
    // A leading digit or sign commits the text to being a number; it is not tried as a name
    // afterwards.
    const char first = trimmed.front();
    if ((first >= '0' && first <= '9') || first == '-' || first == '+') {
        if (const auto number = engine::ParseNumber<std::int64_t>(trimmed)) return number;
        return fail(fmt::format("Requested value '{}' was not found.", text));
    }
    std::int64_t value = 0;
    // Names combine by or: if A is 1 and B is 4, "A, B" gives 5. One unknown or empty part fails
    // the whole text, and the values gathered so far are discarded.
    for (std::string_view part : engine::Split(trimmed, ',')) {
        const std::string_view name = engine::Trim(part);
        const auto found = std::find_if(entries.begin(), entries.end(), [&](const engine::EnumEntry& entry) {
            return ignoreCase ? engine::EqualsIgnoreCase(entry.name, name) : entry.name == name;
        });
        if (name.empty() || found == entries.end())
            return fail(fmt::format("Requested value '{}' was not found.", name));
        value |= found->value;
    }
    return value;
}

// The result points into the caller's array, so that array must outlive it.
std::vector<const engine::EnumEntry*> SortedEntries(std::span<const engine::EnumEntry> entries) {
    std::vector<const engine::EnumEntry*> sorted;
    for (const engine::EnumEntry& entry : entries)
        sorted.push_back(&entry);
    // Entries lie in one array, so their addresses keep the declared order among equal values.
    std::sort(sorted.begin(), sorted.end(),
              [](auto* a, auto* b) { return a->value != b->value ? a->value < b->value : a < b; });
    return sorted;
}

} // namespace detail

bool StaticTools_parse::IsValidJsonString(std::string_view strInput) {
    const std::string_view text = engine::Trim(strInput);
    // The bracket test turns away bare JSON scalars such as 12 or true before the parser is asked.
    const bool bracketed =
        (text.starts_with('{') && text.ends_with('}')) || (text.starts_with('[') && text.ends_with(']'));
    return bracketed && engine::Json::accept(text);
}

std::optional<engine::Json> StaticTools_parse::TryParseStringToJsonData(std::string_view str) {
    // Text that passed the check can still fail to parse, so the second result is tested as well.
    if (!IsValidJsonString(str)) return std::nullopt;
    auto parsed = engine::ParseJson(str);
    if (!parsed) engine::Log::Info("ParseHelper => TryParseToJsonData failed, msg = nested too deep");
    return parsed;
}

engine::Json StaticTools_parse::ToJsonData(std::string_view str) {
    // No bracket test here, unlike TryParseStringToJsonData.
    return engine::ParseJson(str).value_or(engine::Json());
}

std::string StaticTools_parse::ToString(const engine::OrderedMap<std::string, std::string>* dictionary) {
    if (!dictionary) return {};
    // Starting from an object makes an empty dictionary print as {} and not as null. Values stay
    // JSON strings, so a value of 5 is written in quotes.
    engine::Json object = engine::Json::object();
    for (const auto& [key, value] : *dictionary)
        object[key] = value;
    return ToString(&object);
}

std::string StaticTools_parse::ToString(const engine::Json* json) {
    return json ? ParseHelper::TryParseJsonDataToString(*json) : std::string();
}

std::string StaticTools_parse::GetDateTimeString(const engine::DateTime& date, std::string_view format) {
    // When formatting fails, the text returned is the current time, not `date`; only the log line
    // tells the two apart.
    if (auto text = engine::FormatDateTime(date, format)) return *text;
    engine::Log::Error("ParseHelper => GetDateTimeString, 获取DateTimeString失败");
    return engine::ToGeneralString(engine::DateTime::Now());
}

std::string StaticTools_parse::EncodeBytesToBase64Str(engine::ByteSpan bytes) {
    return engine::Base64Encode(bytes);
}

// Decodes, despite its name.
std::optional<engine::Bytes> StaticTools_parse::EncodeBase64StrToBytes(std::string_view str) {
    return engine::Base64Decode(str);
}

} // namespace pv
