/*
 * Parses YAML with yaml-cpp and rebuilds the node tree as JSON. Convert recurses through maps and
 * sequences and hands each leaf to Scalar, which decides its type with the help of Number. Errors
 * travel as yaml-cpp exceptions up to YamlToJson, which turns them into none and a message.
 */
#include "tools/pack/YamlToJson.h"

#include <charconv>

#include <yaml-cpp/yaml.h>

#include "engine/core/Json.h"

namespace tools {
namespace {

using engine::Json;

// Succeeds only when the whole text is consumed and the value fits T: "12px" stops early and gives
// none. The plus sign is skipped because from_chars does not accept one.
template <class T>
std::optional<T> Number(const std::string& text) {
    T value{};
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (begin != end && *begin == '+') ++begin;
    auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

Json Scalar(const YAML::Node& node) {
    const std::string& text = node.Scalar();
    // A quoted scalar carries the tag "!": it is text whatever it reads like.
    if (node.Tag() == "!") return text;
    if (text.empty() || text == "~" || text == "null" || text == "Null" || text == "NULL") return nullptr;
    if (text == "true" || text == "True" || text == "TRUE") return true;
    if (text == "false" || text == "False" || text == "FALSE") return false;
    // Integers come first so that 42 does not become 42.0; one too large for 64 bits falls through
    // to the decimal branch.
    if (auto integer = Number<std::int64_t>(text)) return *integer;
    // Keeps words that from_chars would read as numbers, such as inf and nan, as text. "1.2.3"
    // passes this filter but fails in Number, so it stays text too.
    bool looksDecimal = text.find_first_not_of("+-0123456789.eE") == std::string::npos &&
                        text.find_first_of("0123456789") != std::string::npos;
    if (looksDecimal) {
        if (auto decimal = Number<double>(text)) return *decimal;
    }
    return text;
}

Json Convert(const YAML::Node& node) {
    switch (node.Type()) {
    case YAML::NodeType::Map: {
        Json object = Json::object();
        for (const auto& entry : node)
            object[entry.first.as<std::string>()] = Convert(entry.second);
        return object;
    }
    case YAML::NodeType::Sequence: {
        Json array = Json::array();
        for (const auto& item : node)
            array.push_back(Convert(item));
        return array;
    }
    case YAML::NodeType::Scalar:
        return Scalar(node);
    case YAML::NodeType::Null:
    case YAML::NodeType::Undefined:
        return nullptr;
    }
    return nullptr;
}

} // namespace

std::optional<Json> YamlToJson(std::string_view text, std::string* error) {
    try {
        // Convert runs inside the try as well, because a key that is itself a map or list throws
        // when it is read as a string.
        return Convert(YAML::Load(std::string(text)));
    } catch (const YAML::Exception& exception) {
        if (error) *error = exception.what();
        return std::nullopt;
    }
}

} // namespace tools
