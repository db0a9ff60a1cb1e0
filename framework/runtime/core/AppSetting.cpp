/*
 * Keeps the application version in one function-local string, which reads "1.0.0" until it is set.
 */
#include "framework/runtime/core/AppSetting.h"

namespace pv {
namespace {

std::string& Version() {
    static std::string version = "1.0.0";
    return version;
}

} // namespace

// The reference sees later changes, so copy the string to keep a value.
const std::string& AppSetting::ApplicationVersion() {
    return Version();
}

void AppSetting::SetApplicationVersion(std::string version) {
    Version() = std::move(version);
}

} // namespace pv
