#pragma once

#include <functional>
#include <map>
#include <source_location>
#include <string>

#include "engine/core/Bytes.h"
#include "engine/core/Dates.h"
#include "engine/core/Delegate.h"
#include "engine/core/EnumNames.h"
#include "engine/core/JsonFwd.h"
#include "engine/scene/Component.h"
#include "framework/runtime/core/AppEventManager.h"
#include "game/core/events/GameEventArgs.h"
#include "game/services/analytics/StatValue.h"
#include "game/services/sdk/velmora/VLModules.h"

namespace pv {

class NativeExtensionBase;

ENGINE_ENUM(SDKPropertyType, std::int32_t, SetUserProperty = 0, SetAddedProperty = 1, SetOnceProperty = 2);
ENGINE_ENUM(ShareResult, std::int32_t, Success = 0, Failed = 1, Cancel = 2);
ENGINE_ENUM(SystemFontSize, std::int32_t, small = 0, normal = 1, large = 2);
ENGINE_ENUM(DeviceVibrateLevel, std::int32_t, level1 = 1, level2 = 2, level3 = 3, level4 = 4);

/// The one object through which the game talks to the publisher's SDK and, for device and media functions, to the
/// native extension: it installs the SDK and logs the player in at start, sends events, user properties and
/// attribution, keeps the local notifications, and turns the extension's string replies into results. SDK log lines
/// begin with "[SDK] ". Main thread.
class SDKBase : public engine::Component,
                public velmora::VLSdk::IDelegate,
                public velmora::VLSdkUtils::IUtilDelegate,
                public velmora::VLAccount::IDelegate,
                public velmora::VLAppRate::IDelegate,
                public velmora::VLPush::IDelegate {
public:
    // --- the SDK's callbacks ---
    void OnSdkInstallSuccess(const std::string& config) override;
    void OnSdkInstallError(const velmora::VLError& error) override;

    void OnRequestIDFATrackingAuthorization(int status) override;
    void OnRequestPermissionResult(const engine::Json& result) override;
    void clipPhotoPathSuccess(const std::string& path) override;
    void clipPhotoPathFailed(const velmora::VLError& error) override;
    void compressedPictureResult(const velmora::VLError& error, const std::string& path,
                                 const std::string& size) override;
    void showPictureCallback(const velmora::VLError& error) override;
    void openGalleryCallback(const velmora::VLError& error, const std::string& path) override;
    void OnQueryDeviceLevelSuccess(const std::string& message) override;
    void OnQueryDeviceLevelFail() override;
    void OnFetchCountryCodeResult(const std::string& countryCode) override;

    void OnLoginSuccess(const velmora::VLSession& session) override;
    void OnLoginError(const velmora::VLError& error) override;
    void OnResetPasswordSuccess(const std::string& zkid) override;
    void OnResetPasswordError(const velmora::VLError& error) override;
    void OnLogout() override;
    void OnBindAccountSuccess(const velmora::VLSession& session) override;
    void OnBindAccountError(const velmora::VLError& error) override;
    void OnBindOrLoginWithAgainConfirm(const std::string& zkid) override;
    void OnBindOrLoginSuccess(bool isBind, const velmora::VLSession& session) override;
    void OnBindOrLoginError(const velmora::VLError& error) override;
    void OnCloseUserCenter() override;
    void OnGetBindInfoSuccess(const std::string& uid, const std::vector<velmora::VLSocialInfo>& infos,
                              const std::string& email) override;
    void OnGetBindInfoError(const velmora::VLError& error) override;
    void OnResetMobilePasswordSuccess(const std::string& message) override;
    void OnResetMobilePasswordError(const velmora::VLError& error) override;
    void OnSendSmsCodeSuccess() override;
    void OnSendSmsCodeError(const velmora::VLError& error) override;
    void OnCountryCallingCodeSuccess(const std::string& message) override;
    void OnCountryCallingCodeError(const velmora::VLError& error) override;
    void OnSwitchPGSAccountStatus(int status, int accountType, bool needLogOut, const std::string& currentZkid,
                                  const std::string& toZkid) override;
    void OnOpenUserCenterErrorWithDeletedUser(const velmora::VLError& error, const std::string& zkid) override;
    void OnUserCenterOpenFailed() override;

    void OnAppRateClickFeedback(const std::string& msg) override;
    void OnAppRateClickRate(const std::string& msg) override;
    void OnAppRateClickClose(const std::string& msg) override;

    void OnReceiveNotificationMessage(const std::string& channel, int isAppInForeground,
                                      const std::string& message) override;
    void OnPushNotificationClickBack(const std::string& message) override;
    void OnNotificationAuthorizationStatus(velmora::VLNotificationAuthorizationStatus status) override;
    void OnGetNotificationAuthorizationStatus(velmora::VLNotificationAuthorizationStatus status) override;
    void OnSdkPushRegisterReadyMessage(bool isRegister, const std::string& pushToken) override;

    virtual void OnInit();
    /// The player has answered the notification permission: a launch from a notification sets the enter type.
    void OnNotificationPermissionAnswered();
    /// Asks whether notifications are allowed; calls back at once with the answer, which it also returns.
    virtual bool CheckIsAllowNotification(const std::function<void(bool)>& callback);

    // --- analytics and attribution ---
    /// On the channels of the mask FACEBOOK | THINKINGGAME | GOOGLE_ANALYTICS.
    void SendEvent(const std::string& eventName, const std::string& paramsJson);
    void SendTgaEvent(const std::string& eventName, const std::string& paramsJson);
    void SendGoogleAnalyticsEvent(const std::string& eventName, const std::string& paramsJson);
    void SendGoogleAnalyticsEvent(const std::string& eventName, const StatMap& properties);
    void SendFacebookEvent(const std::string& eventName);
    void SendFacebookEvent(const std::string& eventName, const std::string& paramsJson);
    void SendFacebookEvent(const std::string& eventName, const StatMap& properties);
    void SendAdjustEvent(const std::string& eventToken);
    void AdjustTrackAdRevenue(const AppEventArgs::Ad_Event& adEvent);
    /// One property, always sent as text.
    void SendProperty(const std::string& key, const StatValue& value, SDKPropertyType type, bool alsoGoogleAnalytics);
    /// Nothing for an empty map.
    void SendProperty(const StatMap& properties, SDKPropertyType type, bool alsoGoogleAnalytics);
    std::string GetSDKUserID();
    /// Reads the attribution up to 20 times, 3 s of game time apart, and calls back once when it is known.
    void GetAttributionFromAdjust(std::function<void(const engine::Json&)> callback);

    // --- account and launch ---
    void VelmoraLogin();
    bool IsSDKUserLoggedIn();
    void GoComment();
    const std::string& Zkid() const { return _zkid; }
    std::string CountryCode;
    int GetEnterType() const { return _enterType; }
    const std::string& GetPushTime() const { return _pushTime; }
    std::string TryGetAppOpenURLParam();
    std::string TryGetAppPushLaunchParam(const std::string& key);
    bool AppLaunchedByNotifation();

    // --- local notifications ---
    /// The id of the scheduled notification.
    int ScheduleNotification(const engine::DateTime& when, const std::string& content);
    void CancelScheduledNotification(int id);
    /// Every scheduled and every delivered notification.
    void ClearNotifications();

    // --- the native extension ---
    void OpenUrl(const std::string& url);
    void OpenWebView(const std::string& url, const std::string& title);
    std::string GetAppVersion();
    void ForceExit();
    void MoveToBack();
    bool CheckStoragePermission();
    long long GetFreeStorageSpace();
    long long GetTotalStorageSpace();
    bool DeviceHasVibrate();
    void DeviceVibrate(DeviceVibrateLevel level);
    bool IsLowDevice() { return false; }
    std::string GetGAID() { return {}; }
    void SendEMail(const std::string& target, const std::string& title, const std::string& content);
    bool IsInstallApp(const std::string& packageName);
    bool IsGDPRUser();
    void ShowCmpFlow(std::function<void(bool)> callback);
    std::string GetWebviewVersion();
    std::string GetChromeVersion();
    SystemFontSize GetFontSize();
    void SaveToPhotoAlbum(const std::string& picName, const engine::Bytes& imageBytes,
                          std::function<void(SavePhotoResult)> saveResult);
    void SaveVideoToAlbum(const std::string& videoPath, std::function<void(SavePhotoResult)> saveResult);
    void SetWallPaper(const engine::Bytes& imageBytes, const std::function<void(SetWallpaperResult)>& setResult);
    /// The extension's answers name `jobId` (when above 0), so that those of an earlier video can be told apart.
    void CreateVideo(const std::string& imageFramePath, const std::string& outputPath, int fps,
                     const std::string& otherInfo, int jobId = 0);
    void StartRecordFrame(const std::string& outputPath, int width, int height, int fps);
    void UpdateRecordFrame(const std::string& targetPicturePath);
    void StopRecordAction();
    void SharePicture(const std::string& imagePath, std::function<void(ShareResult)> onResult);
    void ShareVideo(const std::string& videoPath, std::function<void(ShareResult)> onResult);

    /// The reply texts of the extension as results.
    static SavePhotoResult ToSavePhotoResult(const std::string& reply);
    static ShareResult ToShareResult(const std::string& reply);

    static void Log(std::string_view message);
    static void LogError(std::string_view message);

    bool isUserInfoUploaded = false;
    bool isGameServerStarted = false;

protected:
    void Awake() override;
    void OnDestroy() override;

    void InitVelmoraSDK();
    void InitNotification();
    void ParsePushData(const std::string& data);
    /// The not-supported callbacks: an exception line, and nothing else changes.
    /// An exception line from the callback's own site, so that error reports keep the callbacks apart.
    void NotSupported(std::string_view callback, std::source_location where = std::source_location::current());

    StatMap _sdkDict;
    NativeExtensionBase* nativeExtension = nullptr;
    int _enterType = 1;
    std::string _pushTime;
    std::optional<std::string> _webviewVersion, _chromeVersion;
    std::string _zkid;
    std::string _distinctId;
    engine::Delegate<void(bool)> _onCheckNotificationStatus;
};

} // namespace pv
