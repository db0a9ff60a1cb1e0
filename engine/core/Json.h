#pragma once

// The JSON library, for source files only (see JsonFwd.h).
#include <nlohmann/json.hpp>

#include "engine/core/JsonFwd.h"

namespace engine {

/// Arrays and objects nest at most this deep in a text that ParseJson reads; far beyond any file or reply of ours.
inline constexpr int kMaxJsonDepth = 512;

/// Parses a whole text as JSON; none when it is not valid JSON or nests deeper than kMaxJsonDepth. Never throws.
std::optional<Json> ParseJson(std::string_view text);

/// A JSON number as a float, held to the float range (a double beyond it cannot be converted).
float ToFloat(const Json& number);

} // namespace engine
