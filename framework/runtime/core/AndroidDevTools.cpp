/*
 * Turns a class name, a method name and text arguments into one native call and returns its
 * answer.
 */
#include "framework/runtime/core/AndroidDevTools.h"

#include "engine/core/Json.h"
#include "engine/host/NativeCalls.h"

namespace pv {

std::string AndroidDevTools::CallJavaStatic(std::string_view cls_JavaClass, std::string_view method,
                                            const std::vector<std::string>& args) {
    // Starting from an explicit array makes an empty argument list dump as "[]" rather than
    // "null".
    engine::Json arguments = engine::Json::array();
    for (const std::string& arg : args)
        arguments.push_back(arg);
    return engine::NativeCalls::Call(fmt::format("{}.{}", cls_JavaClass, method), arguments.dump());
}

} // namespace pv
