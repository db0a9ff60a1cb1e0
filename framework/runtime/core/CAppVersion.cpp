/*
 * Parses three-part versions, compares them number by number and keeps two version records in the
 * preferences. CAppSettingsCtrl::OnInit calls CAppVersion::Init, which fills the current numbers
 * that the one-argument CompareVersion measures against; until then they are 0.0.0.
 */
#include "framework/runtime/core/CAppVersion.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "framework/runtime/core/AppSetting.h"
#include "framework/runtime/data/GamePrefs.h"

namespace pv {
namespace {

constexpr std::string_view InstallKey = "InstallGameVersion";
constexpr std::string_view LastLoginKey = "last_Login_GameVersion";

// The whole part must be a number that fits an int: "12" gives 12, while "3b", an empty part and
// an overflowing one give 0.
int PartOrZero(std::string_view part) {
    int value = 0;
    auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    return error == std::errc() && end == part.data() + part.size() ? value : 0;
}

// The first differing number decides, so 1.10.0 is Bigger than 1.9.5: the 1s match, then 10 beats
// 9, and the last numbers are not looked at.
VersionCompareResult Compare(const CAppVersion::Numbers& given, const CAppVersion::Numbers& current) {
    for (std::size_t i = 0; i < given.size(); ++i) {
        if (given[i] < current[i]) return VersionCompareResult::Smaller;
        if (given[i] > current[i]) return VersionCompareResult::Bigger;
    }
    return VersionCompareResult::Equal;
}

} // namespace

void CAppVersion::Init() {
    const std::string& version = AppSetting::ApplicationVersion();
    s_CurrentVersionNumbers = ParseVersion(version).value_or(Numbers{0, 0, 0});
    // Written only while empty, so the record survives updates. Both records take the version text
    // as it is, even when it did not parse and the numbers fell back to 0.0.0.
    if (InstallGameVersion().empty()) SetInstallGameVersion(version);
    SetLastLoginGameVersion(version);
}

std::optional<CAppVersion::Numbers> CAppVersion::ParseVersion(std::string_view version) {
    if (version.empty()) return std::nullopt;
    Numbers numbers{};
    std::size_t index = 0;
    std::size_t start = 0;
    while (index < numbers.size()) {
        const std::size_t dot = version.find('.', start);
        // Without a further point, npos serves as the length and takes the rest of the text. After
        // a final point the part is empty, so "1.2." gives 1.2.0.
        const std::string_view part = version.substr(start, dot == std::string_view::npos ? dot : dot - start);
        numbers[index++] = PartOrZero(part);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (index < numbers.size()) return std::nullopt;
    return numbers;
}

VersionCompareResult CAppVersion::CompareVersion(std::string_view version) {
    auto given = ParseVersion(version);
    return given ? Compare(*given, s_CurrentVersionNumbers) : VersionCompareResult::Error;
}

VersionCompareResult CAppVersion::CompareVersion(std::string_view version1, std::string_view version2) {
    auto first = ParseVersion(version1);
    auto second = ParseVersion(version2);
    return first && second ? Compare(*first, *second) : VersionCompareResult::Error;
}

std::string CAppVersion::InstallGameVersion() {
    return GamePrefs::GetString(InstallKey, "");
}

void CAppVersion::SetInstallGameVersion(std::string_view version) {
    GamePrefs::SetString(InstallKey, version);
}

std::string CAppVersion::lastLoginGameVersion() {
    return GamePrefs::GetString(LastLoginKey, "");
}

void CAppVersion::SetLastLoginGameVersion(std::string_view version) {
    GamePrefs::SetString(LastLoginKey, version);
}

void CAppSettingsCtrl::OnInit() {
    CAppVersion::Init();
    // The frame rate and vertical sync are the host's settings.
    m_ScreenWidth = engine::Screen::Width();
    // The size is read once here; the getters do not follow later changes.
    m_ScreenHeight = engine::Screen::Height();
    engine::Log::SetFilter(engine::LogLevel::Error);
}

} // namespace pv
