#pragma once

#include <string>
#include <string_view>

namespace pv {

/// Constants of the application.
struct AppSetting {
    static constexpr std::string_view AppName = "Prismvale";
    static constexpr int designWidth = 1080;
    static constexpr int designHeight = 1920;
    static constexpr int designWidth_Pad = 1536;
    static constexpr int designHeight_Pad = 1920;
    /// The epoch of time stamps: 1970-01-01 00:00.
    static constexpr int BeginingDtYear = 1970;
    static constexpr std::string_view kAssetbundleExtension = ".aba";
    static constexpr std::string_view DefaultUIPackageName = "DefaultPackage";

    /// The version of the running build ("1.4.2"), set by the application before the boot.
    static const std::string& ApplicationVersion();
    static void SetApplicationVersion(std::string version);
};

} // namespace pv
