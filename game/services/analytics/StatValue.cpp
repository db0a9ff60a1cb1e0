/*
 * Writes analytics values as JSON or as plain text, choosing the form by the alternative the
 * variant holds. The map overload builds the object and calls the single-value overload for each
 * entry that is not null. Keys and texts go through the same escaping routine.
 */
#include "game/services/analytics/StatValue.h"

#include <fmt/format.h>

#include "engine/core/Text.h"

namespace pv {
namespace {

void AppendText(std::string& out, const std::string& text) {
    out += '"';
    for (char16_t unit : engine::Utf8ToUtf16(text)) {
        switch (unit) {
        case u'"':
            out += "\\\"";
            break;
        case u'\\':
            out += "\\\\";
            break;
        case u'\b':
            out += "\\b";
            break;
        case u'\f':
            out += "\\f";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        case u'\t':
            out += "\\t";
            break;
        default:
            if (unit >= 32 && unit <= 126)
                out += static_cast<char>(unit);
            else
                out += fmt::format("\\u{:04X}", static_cast<unsigned>(unit));
        }
    }
    out += '"';
}

std::string DoubleText(double value) {
    std::string text = engine::FormatNumber(value);
    // Whole numbers get ".0" so that they still read as doubles: "2" becomes "2.0", while "1E+20"
    // stays. Text without a digit gets no suffix.
    if (text.find_first_of(".Ee") == std::string::npos && text.find_first_of("0123456789") != std::string::npos)
        text += ".0";
    return text;
}

} // namespace

std::string ToStatJson(const StatValue& value) {
    std::string out;
    std::visit(
        [&out](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                out = "null";
            else if constexpr (std::is_same_v<T, std::string>)
                AppendText(out, v);
            else if constexpr (std::is_same_v<T, int>)
                out = std::to_string(v);
            else if constexpr (std::is_same_v<T, float>)
                out = engine::FormatNumber(v);
            else if constexpr (std::is_same_v<T, double>)
                out = DoubleText(v);
            else
                out = std::to_string(v.value);
        },
        value);
    return out;
}

std::string ToStatJson(const StatMap& map) {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : map) {
        // The skip comes before the comma test, so a leading null leaves no stray comma.
        if (std::holds_alternative<std::monostate>(value)) continue;
        if (!first) out += ',';
        first = false;
        AppendText(out, key);
        out += ':';
        out += ToStatJson(value);
    }
    out += '}';
    return out;
}

std::string ToStatText(const StatValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (std::holds_alternative<std::monostate>(value)) return {};
    // Doubles bypass ToStatJson, which would add the ".0"; here "2" stays "2".
    if (const auto* d = std::get_if<double>(&value)) return engine::FormatNumber(*d);
    return ToStatJson(value);
}

} // namespace pv
