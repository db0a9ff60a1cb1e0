/*
 * Turns the text of an enumerator list into name and value pairs, then looks them up in either
 * direction. The constructor splits the text at commas and counts as C++ does. It calls ValueOf on
 * the entries made so far, so an enumerator may be defined through an earlier one. Look-ups scan
 * in declaration order and the first match wins.
 */
#include "engine/core/EnumNames.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::string_view Trim(std::string_view text) {
    auto first = text.find_first_not_of(" \t\n");
    if (first == std::string_view::npos) return {};
    auto last = text.find_last_not_of(" \t\n");
    return text.substr(first, last - first + 1);
}

// The whole text must be one number: "1 << 2" gives nullopt. Sign and prefix come off first
// because from_chars takes no "0x", so "-0x10" is read as 16 in base 16 and returned as -16.
std::optional<std::int64_t> ParseInteger(std::string_view text) {
    bool negative = text.starts_with('-');
    if (negative) text.remove_prefix(1);
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    }
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return negative ? -value : value;
}

} // namespace

EnumTable::EnumTable(std::string_view declaration) {
    std::int64_t next = 0;
    while (!declaration.empty()) {
        auto comma = declaration.find(',');
        std::string_view item = declaration.substr(0, comma);
        declaration = comma == std::string_view::npos ? std::string_view() : declaration.substr(comma + 1);
        auto equals = item.find('=');
        std::string_view name = Trim(item.substr(0, equals));
        // A blank item, as between the commas of "A,,B", adds no entry and leaves the count alone.
        if (name.empty()) continue;
        if (equals != std::string_view::npos) {
            std::string_view valueText = Trim(item.substr(equals + 1));
            if (auto value = ParseInteger(valueText))
                next = *value;
            else if (auto named = ValueOf(valueText))
                next = *named;
            else
                Log::Error("enumerator {} has a value that is not a number: {}", name, valueText);
        }
        // "A = 5, B, C = A" gives A 5, B 6, C 5; NameOf(5) then answers A.
        m_Entries.push_back({std::string(name), next++});
    }
}

std::string_view EnumTable::NameOf(std::int64_t value) const {
    auto found = std::ranges::find(m_Entries, value, &EnumEntry::value);
    return found == m_Entries.end() ? std::string_view() : std::string_view(found->name);
}

std::optional<std::int64_t> EnumTable::ValueOf(std::string_view name) const {
    auto found = std::ranges::find(m_Entries, name, &EnumEntry::name);
    if (found == m_Entries.end()) return std::nullopt;
    return found->value;
}

} // namespace engine
