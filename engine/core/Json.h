#pragma once

// The JSON library, for source files only (see JsonFwd.h).
#include <nlohmann/json.hpp>

#include "engine/core/JsonFwd.h"

namespace engine {

/// Parses a whole text as JSON; none when it is not valid JSON. Never throws.
std::optional<Json> ParseJson(std::string_view text);

} // namespace engine
