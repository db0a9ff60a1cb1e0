#pragma once

#include <charconv>
#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Malformed UTF-8 (bad or overlong sequences, surrogates, values past U+10FFFF) becomes U+FFFD, one per bad
/// sequence, so that hashes over the result are the same on every machine.
std::u16string Utf8ToUtf16(std::string_view text);
/// A lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
bool IsValidUtf8(std::string_view text);

/// Case-blind for ASCII letters only, the same in every locale.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
/// Negative, zero or positive, ordering as if both were lower-case.
int CompareIgnoreCase(std::string_view a, std::string_view b);
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);
std::string ToLowerAscii(std::string_view text);

/// White space is ASCII: space, tab, line feed, vertical tab, form feed, carriage return.
bool IsSpaceAscii(char c);
std::string_view Trim(std::string_view text);
std::string_view TrimStart(std::string_view text);
std::string_view TrimEnd(std::string_view text);

/// Every piece between separators, empty ones included unless `skipEmpty`; an empty text gives one empty piece.
std::vector<std::string_view> Split(std::string_view text, char separator, bool skipEmpty = false);
/// An empty separator gives the whole text as one piece.
std::vector<std::string_view> Split(std::string_view text, std::string_view separator, bool skipEmpty = false);
std::string Join(const std::vector<std::string>& pieces, std::string_view separator);
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

/// Locale-free number parsing. The whole text must be the number: no white space, an optional leading "+" or "-"
/// (no "-" for unsigned types), decimal digits; floating-point numbers may carry a fraction and an exponent. None when
/// the text is anything else or the value does not fit the type; "inf" and "nan" are refused.
template <class T>
    requires std::integral<T> || std::floating_point<T>
std::optional<T> ParseNumber(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-') || text.starts_with('+')) return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    if constexpr (std::floating_point<T>) {
        // from_chars reads "inf", "nan" and hexadecimal-free forms; refuse the named values.
        const char first = text[0] == '-' && text.size() > 1 ? text[1] : text[0];
        if (first != '.' && (first < '0' || first > '9')) return std::nullopt;
    }
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

inline std::optional<int> ParseInt(std::string_view text) {
    return ParseNumber<int>(text);
}
inline std::optional<long long> ParseInt64(std::string_view text) {
    return ParseNumber<long long>(text);
}
inline std::optional<float> ParseFloat(std::string_view text) {
    return ParseNumber<float>(text);
}
inline std::optional<double> ParseDouble(std::string_view text) {
    return ParseNumber<double>(text);
}

/// Locale-free formatting. Floating-point numbers use the shortest text that reads back to the same value, with no
/// exponent for ordinary magnitudes ("0.1", "12", "-3.5"; "1E+15" from 1e15 up and "1E-05" below 1e-4).
std::string FormatNumber(long long value);
std::string FormatNumber(unsigned long long value);
inline std::string FormatNumber(int value) {
    return FormatNumber(static_cast<long long>(value));
}
std::string FormatNumber(double value);
std::string FormatNumber(float value);
/// Exactly `decimals` digits (0 to 30) after the point, correctly rounded from the binary value, an exact tie to
/// even ("2.50", "-0.13"); never "-0.00".
std::string FormatFixed(double value, int decimals);

} // namespace engine
