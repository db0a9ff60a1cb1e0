#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace YAML {
class Node;
}

namespace tools {

/// What every generator is given: the picture size, its seed and the record's own settings.
struct PatternInput {
    int width = 2048;
    int height = 2048;
    std::uint32_t seed = 1;
    const YAML::Node* settings = nullptr;
    std::vector<std::uint32_t> palette; ///< colours chosen in the record, if any (0xRRGGBB)
};

/// A pattern family: turns a seed into the body of an SVG drawing (everything inside the root element). Throws
/// std::runtime_error with a message for settings it cannot use.
using PatternGenerator = std::function<std::string(const PatternInput&)>;

/// The generator of that family name, or none.
const PatternGenerator* FindGenerator(std::string_view family);

/// The names of all families, for error messages.
std::vector<std::string> GeneratorNames();

} // namespace tools
