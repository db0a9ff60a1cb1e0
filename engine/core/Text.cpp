/*
 * Converts between UTF-8 and UTF-16, compares and cuts up text, and formats numbers, all without
 * the locale. Both directions of conversion go through single code points: DecodeUtf8 feeds
 * Utf8ToUtf16 and the validity check, and EncodeUtf8 writes what Utf16ToUtf8 has paired up.
 * Splitting and trimming return views into the caller's text, which must outlive them. The
 * shortest number format takes its digits from std::to_chars and only places the point or exponent
 * itself.
 */
#include "engine/core/Text.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr char32_t Replacement = 0xFFFD;

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// Decodes one code point at `at`, moving past it; a malformed sequence yields U+FFFD and moves past its longest
/// valid-looking prefix (at least one byte).
char32_t DecodeUtf8(std::string_view text, std::size_t& at) {
    // The caller must make sure that `at` is inside the text; this read is not checked.
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) return lead;
    int length;
    char32_t value;
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        length = 1, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 2, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 3, value = lead & 0x07, minimum = 0x10000;
    } else {
        return Replacement;
    }
    for (int i = 0; i < length; ++i) {
        // The offending byte is not consumed, so it starts the next sequence: E2 82 41 gives
        // U+FFFD and then "A".
        if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) return Replacement;
        value = value << 6 | (static_cast<unsigned char>(text[at++]) & 0x3F);
    }
    // The minimum catches overlong forms: C0 80 decodes to 0, which is below the 0x80 that two
    // bytes must reach.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return Replacement;
    return value;
}

// Expects a valid code point and does not check it. U+20AC takes the three-byte branch and becomes
// E2 82 AC.
void EncodeUtf8(char32_t value, std::string& out) {
    if (value < 0x80) {
        out += static_cast<char>(value);
    } else if (value < 0x800) {
        out += static_cast<char>(0xC0 | value >> 6);
        out += static_cast<char>(0x80 | (value & 0x3F));
    } else if (value < 0x10000) {
        out += static_cast<char>(0xE0 | value >> 12);
        out += static_cast<char>(0x80 | (value >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (value & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | value >> 18);
        out += static_cast<char>(0x80 | (value >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (value >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (value & 0x3F));
    }
}

// "a,,b" gives "a", "" and "b", and a separator at the end gives a last empty piece. The separator
// must not be empty: find would return `start` again and the loop would never advance.
template <class Separator>
std::vector<std::string_view> SplitBy(std::string_view text, Separator separator, std::size_t separatorSize,
                                      bool skipEmpty) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        const std::string_view piece = text.substr(start, at == std::string_view::npos ? at : at - start);
        if (!skipEmpty || !piece.empty()) pieces.push_back(piece);
        if (at == std::string_view::npos) return pieces;
        start = at + separatorSize;
    }
}

} // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough for every input: a code unit comes from at least one byte, and a surrogate pair from
    // four.
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const char32_t value = DecodeUtf8(text, at);
        if (value >= 0x10000) {
            // The 20 bits above 0x10000 are halved between the two units: U+1F600 leaves 0xF600,
            // which gives D83D and DE00.
            out += static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((value - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(value);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        char32_t value = unit;
        // A high surrogate counts only with a low one right after it; the `++i` in the sum
        // consumes that second unit.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            value = 0x10000 + ((unit - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (unit >= 0xD800 && unit <= 0xDFFF)
            value = Replacement;
        EncodeUtf8(value, out);
    }
    return out;
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        // A genuine U+FFFD in the text decodes to the same value as an error, so the bytes
        // consumed tell them apart.
        if (DecodeUtf8(text, at) == Replacement && text.substr(start, at - start) != "\xEF\xBF\xBD") return false;
    }
    return true;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // Lowering ASCII letters never changes the length, so texts of different sizes can be refused
    // without comparing.
    return a.size() == b.size() && CompareIgnoreCase(a, b) == 0;
}

int CompareIgnoreCase(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        // Compared as unsigned, so that bytes from 0x80 up sort after ASCII whether or not char is
        // signed. Since letters are lowered, "_" (0x5F) sorts before "A" (as 0x61).
        const auto x = static_cast<unsigned char>(LowerAscii(a[i]));
        const auto y = static_cast<unsigned char>(LowerAscii(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

std::string ToLowerAscii(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), LowerAscii);
    return out;
}

bool IsSpaceAscii(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view TrimStart(std::string_view text) {
    while (!text.empty() && IsSpaceAscii(text.front()))
        text.remove_prefix(1);
    return text;
}

std::string_view TrimEnd(std::string_view text) {
    while (!text.empty() && IsSpaceAscii(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view Trim(std::string_view text) {
    return TrimEnd(TrimStart(text));
}

std::vector<std::string_view> Split(std::string_view text, char separator, bool skipEmpty) {
    return SplitBy(text, separator, 1, skipEmpty);
}

std::vector<std::string_view> Split(std::string_view text, std::string_view separator, bool skipEmpty) {
    // Handled here because SplitBy cannot advance over an empty separator.
    if (separator.empty())
        return skipEmpty && text.empty() ? std::vector<std::string_view>{} : std::vector<std::string_view>{text};
    return SplitBy(text, separator, separator.size(), skipEmpty);
}

std::string Join(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) out += separator;
        out += pieces[i];
    }
    return out;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    if (from.empty()) return std::string(text);
    std::string out;
    std::size_t start = 0;
    // The search goes on behind the match in the source and never looks at inserted text, so it
    // ends even when `to` contains `from`. "aaa" with "aa" replaced by "a" gives "aa".
    for (std::size_t at; (at = text.find(from, start)) != std::string_view::npos; start = at + from.size()) {
        out += text.substr(start, at - start);
        out += to;
    }
    out += text.substr(start);
    return out;
}

std::string FormatNumber(long long value) {
    // The longest result has 20 characters. to_chars writes no terminator, so the string is cut at
    // the returned pointer.
    char buffer[24];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

std::string FormatNumber(unsigned long long value) {
    char buffer[24];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

namespace {

// A template, so that a float gets its own shortest digits: widened to double first, 0.1f would
// print the digits of its rounding error.
template <class T>
std::string FormatShortest(T value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    // Negative zero also compares equal to 0 and loses its sign here.
    if (value == 0) return "0";
    // The shortest digits in scientific form: "-d.dddde±x".
    char buffer[64];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    const std::string_view scientific(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t e = scientific.find('e');
    const bool negative = scientific[0] == '-';
    std::string digits;
    // `negative` serves as an offset of 0 or 1 that skips the sign.
    for (char c : scientific.substr(negative, e - negative))
        if (c != '.') digits += c;
    // The exponent text carries a sign, as in "+03"; ParseInt accepts the plus, which from_chars
    // alone would refuse.
    const int exponent = *ParseInt(scientific.substr(e + 1));

    std::string out = negative ? "-" : "";
    if (exponent >= 15 || exponent < -4) {
        out += digits[0];
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += fmt::format("E{}{:02}", exponent < 0 ? '-' : '+', std::abs(exponent));
    } else if (exponent < 0) {
        // 0.00025 has digits "25" and exponent -4, so three zeros go in between.
        out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (static_cast<std::size_t>(exponent) + 1 >= digits.size()) {
        // A whole number is padded up to its units: 1200 has digits "12" and exponent 3, so two
        // zeros follow.
        out += digits + std::string(static_cast<std::size_t>(exponent) + 1 - digits.size(), '0');
    } else {
        // The point falls inside the digits: 123.45 has exponent 2, so three digits go before it.
        out += digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
               digits.substr(static_cast<std::size_t>(exponent) + 1);
    }
    return out;
}

} // namespace

std::string FormatNumber(double value) {
    return FormatShortest(value);
}

std::string FormatNumber(float value) {
    return FormatShortest(value);
}

std::string FormatFixed(double value, int decimals) {
    // The limit also keeps the buffer below large enough: sign, 309 digits, point and 30 decimals
    // make 341 characters.
    decimals = std::clamp(decimals, 0, 30);
    if (!std::isfinite(value)) return FormatNumber(value);
    char buffer[400];
    char* end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals).ptr;
    std::string out(buffer, end);
    // Rounding can leave only zeros behind the sign: -0.001 with two decimals is "-0.00" and
    // becomes "0.00".
    if (out[0] == '-' && out.find_first_not_of("0.", 1) == std::string::npos) out.erase(0, 1);
    return out;
}

} // namespace engine
