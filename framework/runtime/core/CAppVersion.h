#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/EnumNames.h"
#include "framework/runtime/core/Singleton.h"

namespace pv {

ENGINE_ENUM(VersionCompareResult, std::int32_t, Bigger = 0, Smaller = 1, Equal = 2, Error = 3);

/// Versions of three numbers separated by points, and the installed and last-login version records.
struct CAppVersion {
    using Numbers = std::array<int, 3>;

    /// Reads the application's version (0.0.0 when it does not parse); records it as the installed version when none
    /// is recorded yet, and as the last-login version always.
    static void Init();
    /// None for empty text or fewer than three parts; a part that is no integer counts as 0, further parts are
    /// ignored.
    static std::optional<Numbers> ParseVersion(std::string_view version);
    /// The given version against the application's; Error when it does not parse.
    static VersionCompareResult CompareVersion(std::string_view version);
    static VersionCompareResult CompareVersion(std::string_view version1, std::string_view version2);

    static std::string InstallGameVersion();
    static void SetInstallGameVersion(std::string_view version);
    static std::string lastLoginGameVersion();
    static void SetLastLoginGameVersion(std::string_view version);

    static Numbers CurrentVersionNumbers() { return s_CurrentVersionNumbers; }

private:
    static inline Numbers s_CurrentVersionNumbers{0, 0, 0};
};

/// The engine settings applied first at start-up, and the screen size.
class CAppSettingsCtrl : public Singleton<CAppSettingsCtrl> {
public:
    int screenWidth() const { return m_ScreenWidth; }
    int screenHeight() const { return m_ScreenHeight; }

protected:
    /// Version records, the log filter at the error level, the screen size.
    void OnInit() override;

private:
    int m_ScreenWidth = 0;
    int m_ScreenHeight = 0;
};

} // namespace pv
