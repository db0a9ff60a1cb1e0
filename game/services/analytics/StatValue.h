#pragma once

#include <string>
#include <variant>

#include "engine/core/OrderedMap.h"

namespace pv {

/// An enumeration value sent as its number.
struct StatEnum {
    int value = 0;
    bool operator==(const StatEnum&) const = default;
};

/// One property of an analytics event: null (left out when sent), text, 32-bit integer, single or double precision
/// number, or an enumeration's number.
using StatValue = std::variant<std::monostate, std::string, int, float, double, StatEnum>;

/// Properties in the order they were added.
using StatMap = engine::OrderedMap<std::string, StatValue>;

/// The compact JSON object of the properties, keys in insertion order, nulls left out. Texts escape `"` and `\`,
/// the five control characters \b \f \n \r \t, and every other character outside 32 to 126 as \u with four
/// upper-case hexadecimal digits; doubles always carry a point or an exponent (2.0).
std::string ToStatJson(const StatMap& map);
/// One value as JSON.
std::string ToStatJson(const StatValue& value);
/// A value's own text (numbers without quotes, texts as they are), for properties that travel as text.
std::string ToStatText(const StatValue& value);

} // namespace pv
