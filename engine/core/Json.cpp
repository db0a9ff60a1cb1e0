#include "engine/core/Json.h"

#include <algorithm>
#include <limits>

namespace engine {
namespace {

/// Whether arrays and objects nest deeper than `limit` anywhere in the text; strings are skipped.
bool NestsDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

} // namespace

std::optional<Json> ParseJson(std::string_view text) {
    // The library copies, compares and writes values recursively, so a deep text would overflow the stack later.
    if (NestsDeeperThan(text, kMaxJsonDepth)) return std::nullopt;
    Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

float ToFloat(const Json& number) {
    const double value = number.get<double>();
    constexpr double Largest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value, -Largest, Largest));
}

} // namespace engine
