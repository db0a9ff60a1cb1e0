#include "engine/core/Json.h"

namespace engine {

std::optional<Json> ParseJson(std::string_view text) {
    Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

} // namespace engine
