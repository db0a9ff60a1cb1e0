/*
 * Splits a native call's JSON array into texts that handlers read by position, so a missing
 * argument reads the same as an empty one.
 */
#include "device/DeviceInternal.h"

#include "engine/core/Json.h"

namespace device::detail {

std::vector<std::string> Args(std::string_view argument) {
    std::vector<std::string> args;
    const auto json = engine::ParseJson(argument);
    if (!json || !json->is_array()) return args;
    // The array ["a", 5, true] gives the texts a, 5 and true.
    for (const engine::Json& item : *json)
        args.push_back(item.is_string() ? item.get<std::string>() : item.dump());
    return args;
}

std::string Arg(const std::vector<std::string>& args, std::size_t index) {
    return index < args.size() ? args[index] : std::string();
}

} // namespace device::detail
