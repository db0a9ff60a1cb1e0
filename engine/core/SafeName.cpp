/*
 * Checks one path component by its length, the two dot names and its bytes.
 */
#include "engine/core/SafeName.h"

#include <algorithm>

namespace engine {

bool IsSafeName(std::string_view name) {
    if (name.empty() || name.size() > MaxSafeNameLength || name == "." || name == "..") return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Where char is signed, UTF-8 bytes from 0x80 up would compare below 0x20 and be refused.
        const auto byte = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f;
    });
}

} // namespace engine
