#pragma once

// For headers that only name a JSON value. Source files that read or write one include "engine/core/Json.h";
// the full library costs seconds of compile time per file, so it stays out of headers.
#include <nlohmann/json_fwd.hpp>

namespace engine {

/// A JSON value whose objects keep their keys in insertion order, as the wire and the save files need.
using Json = nlohmann::ordered_json;

} // namespace engine
