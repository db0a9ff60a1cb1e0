#pragma once

// The YAML sources of templates (screens, scenes, animated pictures) in the JSON form that the game reads: maps become
// objects in their written order, sequences arrays; a plain scalar becomes null (~, null or nothing), a boolean
// (true, false), an integer or a decimal number when it reads as one, and text otherwise. Quoted scalars are text.

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/JsonFwd.h"

namespace tools {

/// None, with `error` saying where, when the text is not YAML.
std::optional<engine::Json> YamlToJson(std::string_view text, std::string* error = nullptr);

} // namespace tools
