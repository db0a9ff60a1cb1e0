/*
 * Expands numbered placeholders in a single left-to-right pass over the pattern. Inserted
 * arguments are not scanned again, so braces inside them stay as they are.
 */
#include "engine/core/Format.h"

#include <charconv>

namespace engine {

std::string FormatIndexed(std::string_view pattern, std::span<const std::string> args) {
    std::string out;
    out.reserve(pattern.size());
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        // Tested before placeholders, so "{{0}}" gives "{0}" and not an argument.
        if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
            out += c;
            i += 2;
            continue;
        }
        if (c == '{') {
            const std::size_t close = pattern.find('}', i + 1);
            if (close != std::string_view::npos) {
                const std::string_view digits = pattern.substr(i + 1, close - i - 1);
                std::size_t index = 0;
                const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
                // The end check refuses "{0:N2}", where parsing stops at the colon; the error
                // check refuses numbers too large for the index.
                if (!digits.empty() && error == std::errc() && end == digits.data() + digits.size() &&
                    index < args.size()) {
                    out += args[index];
                    i = close + 1;
                    continue;
                }
            }
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace engine
