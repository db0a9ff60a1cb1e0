#pragma once

#include <functional>
#include <string>

#include "game/services/sdk/SDKBase.h"

namespace pv {

/// Device-level actions that screens ask for: the web pages, the consent form, the store review, the support mail,
/// the storage prompt before saving to the album, vibration and house-ad links. Main thread.
struct GameHelper {
    static void OpenUrl_PrivacyPolicy();
    static void OpenUrl_TermsService();
    static void OpenUmpConsentView();
    static void GotoComment();
    static void GotoEmail_ContactUs();
    static std::string GetEmailDefualtContent();
    /// Reports whether saving to the album may go on; asks the player at most until they accepted twice.
    static void TryToApplyStorageAccess(std::function<void(bool)> onfinish);
    static void PopGoToSettingTip(const std::function<void(bool)>& onfinish) {}
    /// Fills the link's "{0}" with the app's name and version and "{1}" with nothing, then opens it; only web, mail
    /// and store links are opened.
    static void OpenAdAppLink(const std::string& link);
    /// The link after its fields are filled; empty when its scheme may not be opened.
    static std::string FormatAdAppLink(const std::string& link);
    static void DeviceVibrate(DeviceVibrateLevel level);
};

} // namespace pv
