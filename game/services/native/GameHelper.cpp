/*
 * Gathers the small device and support actions the game offers: web pages, consent, mail, storage
 * access, ad links and vibration. Nearly all of them go through SDKManager, fetched anew on each
 * call by Facade. When there is no manager, the opening actions quietly do nothing, while the mail
 * text and the storage request still work with what they have.
 */
#include "game/services/native/GameHelper.h"

#include "device/Device.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "framework/runtime/data/GamePrefs.h"
#include "game/core/data/LanguageProxy.h"
#include "game/services/Services.h"
#include "game/services/native/NativeExtension.h"
#include "game/services/sdk/SDKManager.h"
#include "game/services/sdk/SdkSettings.h"

namespace pv {
namespace {

constexpr const char* kStorageCountKey = "CheckApplyStoragePermissionCount";
constexpr int kStoragePromptLimit = 2;
constexpr int kAnswerOk = 0;

// Can be null, so callers test the result before using it.
SDKManager* Facade() {
    return SDKManager::Instance();
}

} // namespace

void GameHelper::OpenUrl_PrivacyPolicy() {
    if (SDKManager* sdk = Facade())
        sdk->OpenWebView(SdkSettings::Get().WebSiteAddress() + "/topic/privacy", "Privacy Policy");
}

void GameHelper::OpenUrl_TermsService() {
    if (SDKManager* sdk = Facade())
        sdk->OpenWebView(SdkSettings::Get().WebSiteAddress() + "/topic/terms", "Terms of Use");
}

void GameHelper::OpenUmpConsentView() {
    SDKManager* sdk = Facade();
    // The consent flow is shown just to users the SDK counts as under GDPR; the null argument
    // means nothing here waits for its end.
    if (sdk && sdk->IsGDPRUser()) sdk->ShowCmpFlow(nullptr);
}

void GameHelper::GotoComment() {
    if (SDKManager* sdk = Facade()) sdk->GoComment();
    engine::Log::Info("go to comment!");
}

void GameHelper::GotoEmail_ContactUs() {
    if (SDKManager* sdk = Facade())
        sdk->SendEMail(SdkSettings::Get().SupportMailAddress(), "Prism Vale - Player Feedback",
                       GetEmailDefualtContent());
}

// Builds the mail body with nine line breaks on top, leaving the player room to write above the
// details. Without an SDK manager the ids and the country stay empty, and the rest is still filled
// in.
std::string GameHelper::GetEmailDefualtContent() {
    SDKManager* sdk = Facade();
    const device::DeviceProfile& profile = device::Device::Profile();
    const engine::Json gpu = {{"GPUName", profile.graphicsDevice}, {"GraphicVersion", profile.graphicsVersion}};
    const std::string hashes(27, '#');
    return fmt::format("{}***Please don't delete the information below.***\n{}\nQMAccountID:{}\nDistinct ID:{}\n"
                       "Version:{}\nPackageName:{}\nDevice Model:{}\nPlatform:{}\nOSVersion:{}\nRegion:{}, {}\n"
                       "Other:{}\n{}\n{}\n***Please don't delete the information above.***",
                       std::string(9, '\n'), hashes, sdk ? sdk->Zkid() : "", sdk ? sdk->GetSDKUserID() : "",
                       SdkSettings::Get().appVersion, SdkSettings::Get().packageId, profile.model,
                       IsIPhonePlatform() ? "IOS" : "Android", profile.osVersion, LanguageProxy::SystemLanguage(),
                       sdk ? sdk->CountryCode : "", gpu.dump(), hashes, std::string(28, '#'));
}

// Answers true at once off Android or when the permission is already held. Otherwise the answer
// comes from the prompt, possibly after this method has returned, which is why the callback is
// moved into the lambda.
void GameHelper::TryToApplyStorageAccess(std::function<void(bool)> onfinish) {
    SDKManager* sdk = Facade();
    if (!IsAndroidPlatform() || (sdk && sdk->CheckStoragePermission())) {
        if (onfinish) onfinish(true);
        return;
    }
    const int accepted = GamePrefs::GetInt(kStorageCountKey, 0);
    // The stored count goes up on OK and not on a refusal. After two OKs, if the permission is
    // still not held, the third call answers false without a prompt.
    if (accepted >= kStoragePromptLimit) {
        if (onfinish) onfinish(false);
        return;
    }
    Services::AskTwoButtons("Storage access", [accepted, onfinish = std::move(onfinish)](int answer) {
        if (answer == kAnswerOk) {
            GamePrefs::SetInt(kStorageCountKey, accepted + 1);
            GamePrefs::Save();
        }
        if (onfinish) onfinish(answer == kAnswerOk);
    });
}

// With name App and version 1.2, "a={0}&b={1}" is filled to "a=App1.2&b=". The scheme is checked
// on the filled text, ignoring case, and a link with a scheme outside the list comes back empty.
std::string GameHelper::FormatAdAppLink(const std::string& link) {
    // The fields are replaced as plain text: the link is never a format of its own.
    std::string filled = engine::ReplaceAll(link, "{0}", SdkSettings::Get().appName + SdkSettings::Get().appVersion);
    filled = engine::ReplaceAll(filled, "{1}", "");
    for (std::string_view scheme : {"http://", "https://", "mailto:", "market://"})
        if (engine::StartsWithIgnoreCase(filled, scheme)) return filled;
    return {};
}

void GameHelper::OpenAdAppLink(const std::string& link) {
    if (link.empty()) return;
    const std::string filled = FormatAdAppLink(link);
    // An empty result means the scheme was refused, since an empty link has already returned above
    // without a log entry.
    if (filled.empty()) {
        engine::Log::Warning("GameHelper: refused to open the link {}", link);
        return;
    }
    if (SDKManager* sdk = Facade()) sdk->OpenUrl(filled);
}

void GameHelper::DeviceVibrate(DeviceVibrateLevel level) {
    // The player's setting comes first, so with vibration switched off the SDK is not called at
    // all.
    if (!Services::VibrateEnabled()) return;
    if (SDKManager* sdk = Facade()) sdk->DeviceVibrate(level);
}

} // namespace pv
