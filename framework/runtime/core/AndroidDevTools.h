#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pv {

/// Calls static methods of the device's platform classes, through the native call named "<class>.<method>" with the
/// arguments as a JSON array of texts. An unknown call is logged and answers "".
struct AndroidDevTools {
    static std::string CallJavaStatic(std::string_view cls_JavaClass, std::string_view method,
                                      const std::vector<std::string>& args = {});
};

} // namespace pv
