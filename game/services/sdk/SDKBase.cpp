/*
 * Ties the game to the publisher SDK and the native extension. Creation sets this object as the
 * delegate of the SDK modules, installs the SDK and sets up local notifications; install success
 * leads to login, and login success stores the user id, starts the game server and tells the game
 * by an event. Pushes and answered reminders both pass through ParsePushData, which leaves the
 * send time and an enter type for the game to query. Analytics calls become JSON text for one
 * module or several. The rest forwards to the extension and turns its replies into enums, with
 * _sdkDict as a shared scratch map.
 */
#include "game/services/sdk/SDKBase.h"

#include <stdexcept>

#include "device/Device.h"
#include "device/LocalNotifications.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Text.h"
#include "engine/host/NativeCalls.h"
#include "framework/runtime/util/ParseHelper.h"
#include "framework/runtime/util/StaticTools_parse.h"
#include "game/services/ads/AdManager.h"
#include "game/services/native/NativeExtension.h"
#include "game/services/sdk/SdkSettings.h"

namespace pv {

namespace {
/// The user property that carries the push token.
const std::string kPushTokenProperty = "u_firebase_regis_token";
} // namespace
namespace {

using namespace velmora;

// FACEBOOK | THINKINGGAME | GOOGLE_ANALYTICS.
constexpr int kEventChannels = 35;
// The login error code after which the game server is started all the same; see OnLoginError.
constexpr long long kErrorStartsGameServer = 1207;
// With the wait below, 20 tries spread over about 60 seconds before polling gives up.
constexpr int kAttributionTries = 20;
constexpr float kAttributionWaitSeconds = 3;
constexpr const char* kChannelId = "huevia_prism_vale_local";
constexpr const char* kNotificationPermission = "android.permission.POST_NOTIFICATIONS";
// Used both to add and to remove the receiver, so the two calls must keep sharing this one name.
constexpr std::string_view kNotificationReceiver = "NotificationReceiver";

// Plain user properties take the default branch, so a new SDKPropertyType value is sent as
// USER_SET until it gets a case of its own.
VLUserTraceType TraceTypeOf(SDKPropertyType type) {
    switch (type) {
    case SDKPropertyType::SetAddedProperty:
        return VLUserTraceType::USER_ADD;
    case SDKPropertyType::SetOnceProperty:
        return VLUserTraceType::USER_SETONCE;
    default:
        return VLUserTraceType::USER_SET;
    }
}

// Runs from InitNotification and waits one frame first, so the permission request comes after
// OnInit has returned rather than in the middle of start-up.
engine::Routine RequestNotificationPermission(SDKBase* self) {
    // The facility answers once the player has chosen; the app's launch notification is known from then on.
    co_await engine::NextFrame();
    device::LocalNotifications::RequestPermission();
    self->OnNotificationPermissionAnswered();
}

// The callback is taken by value because the routine outlives the call that starts it; a reference
// to the caller's function would dangle after the first wait.
engine::Routine PollAttribution(std::function<void(const engine::Json&)> callback) {
    int tries = 0;
    std::string text;
    // Stops at the first non-empty answer or after the last try. The wait follows each read, the
    // successful one too: an answer found on try 1 reaches the callback about 3 seconds later.
    while (tries < kAttributionTries && text.empty()) {
        text = VLAdjust::Instance().getAdjustAttribution();
        ++tries;
        SDKBase::Log(fmt::format("GetAttributionFromAdjust try {}", tries));
        co_await engine::Seconds(kAttributionWaitSeconds);
    }
    // When every try came back empty the callback is not called at all, so a caller must not wait
    // for it to continue. An empty callback is accepted and skipped.
    if (!text.empty() && callback) callback(StaticTools_parse::ToJsonData(text));
    SDKBase::Log(fmt::format("GetAttributionFromAdjust attribution: {}", text));
}

} // namespace

void SDKBase::Log(std::string_view message) {
    engine::Log::Info("[SDK] {}", message);
}

void SDKBase::LogError(std::string_view message) {
    engine::Log::Error("[SDK] {}", message);
}

void SDKBase::Awake() {
    // The creation hook: the facade starts as soon as it is made.
    OnInit();
}

void SDKBase::OnDestroy() {
    // The receiver is bound to this object, so it has to be gone before the object is.
    engine::NativeCalls::RemoveReceiver(kNotificationReceiver);
    // The modules hold this object as their delegate.
    VLSdkUtils::Reset();
}

// Virtual, so a derived class can extend the start-up; one that overrides it must call this
// version or do both steps itself, since nothing else here installs the SDK or adds the
// notification receiver.
void SDKBase::OnInit() {
    nativeExtension = &NativeExtensionBase::Instance();
    InitVelmoraSDK();
    InitNotification();
}

void SDKBase::InitVelmoraSDK() {
    VLSdkUtils::Instance().SetUtilDelegate(this);
    VLAccount::Instance().SetDelegate(this);
    VLAppRate::Instance().SetDelegate(this);
    VLPush::Instance().SetDelegate(this);
    // Install comes last, after every delegate is set, because its outcome arrives through
    // OnSdkInstallSuccess or OnSdkInstallError, and the login started there answers through the
    // account delegate.
    VLSdk::Instance().SetDelegate(this).Install();
}

// ---- install and login ----

void SDKBase::OnSdkInstallSuccess(const std::string& config) {
    Log(fmt::format("Velmora SDK successfully installed, message: {}.", config));
    // The flag is set by OnLoginSuccess alone, so a repeated install message after a successful
    // login does not log the player in again.
    if (!isUserInfoUploaded) VelmoraLogin();
    // The analytics id also goes to Google Analytics, so the records of both services can be
    // matched by user.
    SendProperty("u_tga_distinctid", GetSDKUserID(), SDKPropertyType::SetUserProperty, true);
    // The referrer may arrive after this object is destroyed, so the callback holds a handle and
    // sends nothing once the handle no longer yields an object. The property is sent as set-once,
    // unlike the id above.
    NativeExtensionBase::Instance().GetGoogleInstallRef(
        [self = engine::Handle<SDKBase>(this)](const std::string& referrer) {
            if (SDKBase* alive = self.Get())
                alive->SendProperty("u_google_install_referrer", referrer, SDKPropertyType::SetOnceProperty, false);
        });
    // Both answer later: the country code fills CountryCode (the support mail's region), the push token goes out as
    // a user property.
    VLSdkUtils::Instance().FetchCountryCode();
    VLPush::Instance().RegisterPush();
}

// Only logs. Login hangs on install success, so after a failed install this class does not start
// one by itself.
void SDKBase::OnSdkInstallError(const VLError& error) {
    Log(fmt::format("Velmora SDK init failed. error: {}", error.GetErrorCode()));
}

void SDKBase::VelmoraLogin() {
    VLAccount& account = VLAccount::Instance();
    // A player the SDK already knows is logged in with the cached account; otherwise an express
    // login is made. The result comes back in OnLoginSuccess or OnLoginError.
    account.Login(account.IsUserLoggedIn() ? VLAccountType::CACHED : VLAccountType::EXPRESS);
}

bool SDKBase::IsSDKUserLoggedIn() {
    return VLAccount::Instance().IsUserLoggedIn();
}

void SDKBase::OnLoginSuccess(const VLSession& session) {
    // Stored before the event below is dispatched, so that a listener calling Zkid() already gets
    // the new id.
    _zkid = session.GetZkid();
    VLSdk::Instance().LogUserInfoUpdate("", "", "", "", "", false);
    VLSdk::Instance().startGameServer();
    isUserInfoUploaded = true;
    isGameServerStarted = true;
    AppEventManager::DispatchEvent(AppEventType::SDK_Login_Success_, AppEventArgs::SDK_Login_Success{_zkid});
    Log(fmt::format("OnLoginSuccess, zkid={}", _zkid));
}

void SDKBase::OnLoginError(const VLError& error) {
    // One particular error still lets the game server start, and only once: a first 1207 starts it
    // and sets the flag, a second 1207 is just logged, as is any other code.
    if (!isGameServerStarted && error.GetErrorCode() == kErrorStartsGameServer) {
        VLSdk::Instance().startGameServer();
        isGameServerStarted = true;
    }
    Log(fmt::format("OnLoginError, code={}", error.GetErrorCode()));
}

void SDKBase::GoComment() {
    VLAppRate::Instance().showAppRate();
}

// ---- callbacks the game does not use ----

void SDKBase::NotSupported(std::string_view callback, std::source_location where) {
    // The exception object is built for the log and not thrown here, so an unexpected callback
    // leaves a report without unwinding into the SDK code that called it.
    engine::Log::Exception(std::logic_error(fmt::format("The method or operation is not implemented: {}", callback)),
                           where);
}

// This and the next three callbacks leave a plain log line, while those that call NotSupported
// leave an exception line. Move a callback out of that second group as soon as the game begins to
// rely on it.
void SDKBase::OnRequestIDFATrackingAuthorization(int) {
    Log("OnRequestIDFATrackingAuthorization");
}
void SDKBase::OnRequestPermissionResult(const engine::Json&) {
    Log("OnRequestPermissionResult");
}
void SDKBase::clipPhotoPathSuccess(const std::string&) {
    Log("clipPhotoPathSuccess");
}
void SDKBase::clipPhotoPathFailed(const VLError&) {
    Log("clipPhotoPathFailed");
}
void SDKBase::compressedPictureResult(const VLError&, const std::string&, const std::string&) {
    NotSupported("compressedPictureResult");
}
void SDKBase::showPictureCallback(const VLError&) {
    NotSupported("showPictureCallback");
}
void SDKBase::openGalleryCallback(const VLError&, const std::string&) {
    NotSupported("openGalleryCallback");
}
void SDKBase::OnQueryDeviceLevelSuccess(const std::string&) {
    NotSupported("OnQueryDeviceLevelSuccess");
}
void SDKBase::OnQueryDeviceLevelFail() {
    NotSupported("OnQueryDeviceLevelFail");
}
void SDKBase::OnFetchCountryCodeResult(const std::string& countryCode) {
    CountryCode = countryCode;
}
void SDKBase::OnResetPasswordSuccess(const std::string&) {
    NotSupported("OnResetPasswordSuccess");
}
void SDKBase::OnResetPasswordError(const VLError&) {
    NotSupported("OnResetPasswordError");
}
void SDKBase::OnLogout() {
    NotSupported("OnLogout");
}
void SDKBase::OnBindAccountSuccess(const VLSession&) {
    NotSupported("OnBindAccountSuccess");
}
void SDKBase::OnBindAccountError(const VLError&) {
    NotSupported("OnBindAccountError");
}
void SDKBase::OnBindOrLoginWithAgainConfirm(const std::string&) {
    NotSupported("OnBindOrLoginWithAgainConfirm");
}
void SDKBase::OnBindOrLoginSuccess(bool, const VLSession&) {
    NotSupported("OnBindOrLoginSuccess");
}
void SDKBase::OnBindOrLoginError(const VLError&) {
    NotSupported("OnBindOrLoginError");
}
void SDKBase::OnCloseUserCenter() {
    NotSupported("OnCloseUserCenter");
}
void SDKBase::OnGetBindInfoSuccess(const std::string&, const std::vector<VLSocialInfo>&, const std::string&) {
    NotSupported("OnGetBindInfoSuccess");
}
void SDKBase::OnGetBindInfoError(const VLError&) {
    NotSupported("OnGetBindInfoError");
}
void SDKBase::OnResetMobilePasswordSuccess(const std::string&) {
    NotSupported("OnResetMobilePasswordSuccess");
}
void SDKBase::OnResetMobilePasswordError(const VLError&) {
    NotSupported("OnResetMobilePasswordError");
}
void SDKBase::OnSendSmsCodeSuccess() {
    NotSupported("OnSendSmsCodeSuccess");
}
void SDKBase::OnSendSmsCodeError(const VLError&) {
    NotSupported("OnSendSmsCodeError");
}
void SDKBase::OnCountryCallingCodeSuccess(const std::string&) {
    NotSupported("OnCountryCallingCodeSuccess");
}
void SDKBase::OnCountryCallingCodeError(const VLError&) {
    NotSupported("OnCountryCallingCodeError");
}
void SDKBase::OnSwitchPGSAccountStatus(int, int, bool, const std::string&, const std::string&) {
    NotSupported("OnSwitchPGSAccountStatus");
}
void SDKBase::OnOpenUserCenterErrorWithDeletedUser(const VLError&, const std::string&) {
    NotSupported("OnOpenUserCenterErrorWithDeletedUser");
}
void SDKBase::OnUserCenterOpenFailed() {
    NotSupported("OnUserCenterOpenFailed");
}
void SDKBase::OnAppRateClickFeedback(const std::string&) {
    NotSupported("OnAppRateClickFeedback");
}
void SDKBase::OnAppRateClickRate(const std::string&) {
    NotSupported("OnAppRateClickRate");
}
void SDKBase::OnAppRateClickClose(const std::string&) {
    NotSupported("OnAppRateClickClose");
}

// ---- push ----

void SDKBase::OnReceiveNotificationMessage(const std::string& channel, int isAppInForeground,
                                           const std::string& message) {
    // Enter type 5 marks a push, whether just received or clicked. The field starts at 1 and
    // becomes 0 for an answered local reminder; the last writer wins.
    _enterType = 5;
    ParsePushData(message);
    Log(fmt::format("OnReceiveNotificationMessage channel={} foreground={} message={}", channel, isAppInForeground,
                    message));
}

void SDKBase::OnPushNotificationClickBack(const std::string& message) {
    _enterType = 5;
    ParsePushData(message);
    Log(fmt::format("OnPushNotificationClickBack {}", message));
}

void SDKBase::OnNotificationAuthorizationStatus(VLNotificationAuthorizationStatus status) {
    Log(fmt::format("OnNotificationAuthorizationStatus {}", engine::EnumName(status)));
    if (auto callback = std::exchange(_onCheckNotificationStatus, nullptr))
        callback(status == VLNotificationAuthorizationStatus::Authorized);
}

void SDKBase::OnGetNotificationAuthorizationStatus(VLNotificationAuthorizationStatus status) {
    Log(fmt::format("OnGetNotificationAuthorizationStatus {}", engine::EnumName(status)));
}

void SDKBase::OnSdkPushRegisterReadyMessage(bool isRegister, const std::string& pushToken) {
    // The token itself stays out of the log.
    Log(fmt::format("OnSdkPushRegisterReadyMessage {} {}", isRegister, pushToken.empty() ? "(none)" : "(token)"));
    // Goes to ThinkingGame and not to Google Analytics. SendProperty recognises this key and masks
    // the value in its own log line.
    SendProperty(kPushTokenProperty, pushToken, SDKPropertyType::SetUserProperty, false);
}

// Keeps the "Time" field of a payload. Text is stored as it is, any other value as its JSON text:
// {"Time":"0930"} gives 0930 and {"Time":930} gives 930. If the payload is not an object, or the
// field is absent or null, _pushTime keeps its earlier value.
void SDKBase::ParsePushData(const std::string& data) {
    const engine::Json json = StaticTools_parse::ToJsonData(data);
    if (json.is_object())
        if (const auto at = json.find("Time"); at != json.end() && !at->is_null())
            _pushTime = at->is_string() ? at->get<std::string>() : at->dump();
    Log(fmt::format("ParsePushData Time={}", _pushTime));
}

// ---- analytics ----

void SDKBase::SendEvent(const std::string& eventName, const std::string& paramsJson) {
    // A single call reaches three channels through the mask. The methods below each address one
    // service, so sending the same event through both routes would count it twice there.
    VLSdk::Instance().TraceData(eventName, paramsJson, kEventChannels);
}

void SDKBase::SendTgaEvent(const std::string& eventName, const std::string& paramsJson) {
    VLThinkingGame::Instance().TraceEvent(eventName, paramsJson);
}

void SDKBase::SendGoogleAnalyticsEvent(const std::string& eventName, const std::string& paramsJson) {
    VLGoogleAnalytics::Instance().trackEvent(eventName, paramsJson);
}

// The map overloads, here and for Facebook, only turn the map into JSON and pass it to the text
// overload, so a change to how events are sent belongs there.
void SDKBase::SendGoogleAnalyticsEvent(const std::string& eventName, const StatMap& properties) {
    SendGoogleAnalyticsEvent(eventName, ToStatJson(properties));
}

void SDKBase::SendFacebookEvent(const std::string& eventName) {
    VLFacebook::Instance().LogEvent(eventName);
}

void SDKBase::SendFacebookEvent(const std::string& eventName, const std::string& paramsJson) {
    VLFacebook::Instance().LogEvent(eventName, paramsJson);
}

void SDKBase::SendFacebookEvent(const std::string& eventName, const StatMap& properties) {
    SendFacebookEvent(eventName, ToStatJson(properties));
}

void SDKBase::SendAdjustEvent(const std::string& eventToken) {
    VLAdjust::Instance().trackEvent(eventToken);
    Log(fmt::format("<color=#b236b7>Adjust: {}</color>", eventToken));
}

// Revenue goes through the native extension, not through VLAdjust as the plain Adjust events do.
void SDKBase::AdjustTrackAdRevenue(const AppEventArgs::Ad_Event& adEvent) {
    NativeExtensionBase::Instance().AdjustTrackAdRevenue(adEvent.networkName, adEvent.adUnitId,
                                                         adEvent.networkPlacement, adEvent.revenue);
}

void SDKBase::SendProperty(const std::string& key, const StatValue& value, SDKPropertyType type,
                           bool alsoGoogleAnalytics) {
    // _sdkDict is a scratch map shared with ScheduleNotification, so it must be cleared before
    // each use; otherwise keys of an earlier call would be sent again. The overload called below
    // reads it by reference and must not change it.
    _sdkDict.Clear();
    _sdkDict.Insert(key, ToStatText(value));
    SendProperty(_sdkDict, type, alsoGoogleAnalytics);
}

void SDKBase::SendProperty(const StatMap& properties, SDKPropertyType type, bool alsoGoogleAnalytics) {
    if (properties.Empty()) return;
    const std::string json = ToStatJson(properties);
    // The property type matters to ThinkingGame only; Google Analytics gets the same JSON with no
    // hint of add or set-once.
    VLThinkingGame::Instance().UserSet(TraceTypeOf(type), json);
    if (alsoGoogleAnalytics) VLGoogleAnalytics::Instance().setUserProperties(json);
    // The push token goes to the SDK but never into the log.
    if (properties.Contains(kPushTokenProperty)) {
        // Masks a copy, since the caller's map is const and may be _sdkDict itself. The JSON sent
        // above was made earlier and still holds the real token.
        StatMap shown = properties;
        shown[kPushTokenProperty] = std::string("(token)");
        Log(fmt::format("<color=#b236b7>Property: {}</color>", ToStatJson(shown)));
        return;
    }
    Log(fmt::format("<color=#b236b7>Property: {}</color>", json));
}

std::string SDKBase::GetSDKUserID() {
    // Cached only once it is non-empty, so a call made before the SDK has an id does not fix an
    // empty one; the next call asks again.
    if (_distinctId.empty()) _distinctId = VLThinkingGame::Instance().GetDistinctId();
    return _distinctId;
}

// Returns at once; the callback comes later from the routine, or not at all if no attribution is
// found.
void SDKBase::GetAttributionFromAdjust(std::function<void(const engine::Json&)> callback) {
    StartRoutine(PollAttribution(std::move(callback)));
}

// ---- launch ----

std::string SDKBase::TryGetAppOpenURLParam() {
    return NativeExtensionBase::Instance().TryGetAppOpenURLParam();
}

std::string SDKBase::TryGetAppPushLaunchParam(const std::string& key) {
    return NativeExtensionBase::Instance().TryGetAppPushLaunchParam(key);
}

// Only looks at the last answered notification; the enter type and push time are left as they are.
bool SDKBase::AppLaunchedByNotifation() {
    return device::LocalNotifications::LastRespondedNotification().has_value();
}

// ---- local notifications ----

void SDKBase::InitNotification() {
    // Uses the channel id that ScheduleNotification puts on its notifications. Android drops a
    // notification whose channel does not exist, so the two must stay equal.
    device::LocalNotifications::Initialize(kChannelId, "Notifications", "Game notifications");
    engine::NativeCalls::AddReceiver(
        std::string(kNotificationReceiver),
        engine::NativeCalls::Receiver::Bind(this, [](std::string_view, std::string_view message) {
            // A message that is not a number counts as id 0.
            const int id = engine::ParseInt(message).value_or(0);
            std::string data;
            // Finds the payload of the delivered notification with this id. It stays empty when
            // none matches, and the last match wins. The result is only logged.
            for (const device::Notification& n : device::LocalNotifications::Delivered())
                if (n.id == id) data = n.data;
            Log(fmt::format("OnLocalNotificationReceived {} {}", id, data));
        }));
    StartRoutine(RequestNotificationPermission(this));
}

void SDKBase::OnNotificationPermissionAnswered() {
    // Read once: the game was opened from a reminder when one has been answered.
    const auto notification = device::LocalNotifications::LastRespondedNotification();
    // With no answered notification the enter type is left alone, so an ordinary launch keeps 1,
    // or 5 if a push came first.
    if (!notification) return;
    _enterType = 0;
    // The data is what ScheduleNotification wrote, so _pushTime becomes the planned time of the
    // reminder that opened the game.
    ParsePushData(notification->data);
}

int SDKBase::ScheduleNotification(const engine::DateTime& when, const std::string& content) {
    _sdkDict.Clear();
    // The payload time stops at the minute while fireTicks below keeps the full time: a reminder
    // for 09:30:45 carries a text ending in _0930. ParsePushData looks for this exact key when the
    // reminder is opened.
    _sdkDict.Insert("Time", StaticTools_parse::GetDateTimeString(when, "yyyyMMdd_HHmm"));
    const std::string data = ToStatJson(_sdkDict);
    device::Notification notification;
    notification.channel = kChannelId;
    notification.title = SdkSettings::Get().productName;
    notification.text = content;
    notification.data = data;
    notification.smallIcon = "icon_small";
    notification.largeIcon = "icon_large";
    notification.fireTicks = when.Ticks();
    // The caller has to keep this id if it wants to cancel the single reminder later; it is not
    // stored here.
    const int id = device::LocalNotifications::Schedule(notification);
    Log(fmt::format("ScheduleNotification {} {} {}", StaticTools_parse::GetDateTimeString(when, "yyyy-MM-dd HH:mm:ss"),
                    content, data));
    return id;
}

void SDKBase::CancelScheduledNotification(int id) {
    device::LocalNotifications::Cancel(id);
    Log(fmt::format("CancelScheduledNotification {}", id));
}

void SDKBase::ClearNotifications() {
    device::LocalNotifications::CancelAllScheduled();
    device::LocalNotifications::CancelAllDelivered();
}

bool SDKBase::CheckIsAllowNotification(const std::function<void(bool)>& callback) {
    // Reads the present state of the permission and shows no dialog, so the callback runs before
    // this method returns. A caller that uses both the callback and the return value handles the
    // same answer twice.
    const bool allowed = VLSdkUtils::Instance().CheckSelfPermission(kNotificationPermission);
    Log(fmt::format("CheckIsAllowNotification permission: {}", allowed));
    if (callback) callback(allowed);
    return allowed;
}

// ---- native forwarders ----

void SDKBase::OpenUrl(const std::string& url) {
    // An empty address is ignored without a log line, as in OpenWebView. This method hands the
    // address to the device to open outside the game, while OpenWebView gives it to the extension
    // along with a title.
    if (url.empty()) return;
    device::Device::OpenExternally("open_url", url);
}

void SDKBase::OpenWebView(const std::string& url, const std::string& title) {
    if (url.empty()) return;
    NativeExtensionBase::Instance().OpenURL(url, title);
}

// Comes from the SDK settings, not from the extension as most of its neighbours do.
std::string SDKBase::GetAppVersion() {
    return SdkSettings::Get().appVersion;
}
void SDKBase::ForceExit() {
    NativeExtensionBase::Instance().ForceExit();
}
void SDKBase::MoveToBack() {
    NativeExtensionBase::Instance().MoveToBack();
}
bool SDKBase::CheckStoragePermission() {
    return NativeExtensionBase::Instance().CheckStoragePermission();
}
long long SDKBase::GetFreeStorageSpace() {
    return NativeExtensionBase::Instance().GetFreeStorageSpace();
}
long long SDKBase::GetTotalStorageSpace() {
    return NativeExtensionBase::Instance().GetTotalStorageSpace();
}
bool SDKBase::DeviceHasVibrate() {
    return NativeExtensionBase::Instance().HasVibrator();
}
void SDKBase::DeviceVibrate(DeviceVibrateLevel level) {
    // The extension takes a plain number, so the enum values 1 to 4 are part of the contract with
    // it and must not be renumbered.
    NativeExtensionBase::Instance().DeviceVibrate(static_cast<int>(level));
}
void SDKBase::SendEMail(const std::string& target, const std::string& title, const std::string& content) {
    NativeExtensionBase::Instance().SendMail(target, title, content);
}
bool SDKBase::IsInstallApp(const std::string& packageName) {
    return NativeExtensionBase::Instance().IsInstallApp(packageName);
}
// Consent questions, here and in ShowCmpFlow, belong to the ad manager rather than the native
// extension.
bool SDKBase::IsGDPRUser() {
    return AdManager::Instance().IsGDPRUser();
}
void SDKBase::ShowCmpFlow(std::function<void(bool)> callback) {
    AdManager::Instance().ShowCmpFlow(std::move(callback));
}

std::string SDKBase::GetWebviewVersion() {
    // Asks the extension until it gives a non-empty version and then keeps that one for the life
    // of the object. An empty answer is not stored, so the caller gets empty text now and a later
    // call tries again. GetChromeVersion works the same way.
    if (!_webviewVersion || _webviewVersion->empty()) {
        std::string answer = NativeExtensionBase::Instance().GetWebviewVersion();
        if (!answer.empty()) _webviewVersion = std::move(answer);
    }
    return _webviewVersion.value_or("");
}

std::string SDKBase::GetChromeVersion() {
    if (!_chromeVersion || _chromeVersion->empty()) {
        std::string answer = NativeExtensionBase::Instance().GetChromeVersion();
        if (!answer.empty()) _chromeVersion = std::move(answer);
    }
    return _chromeVersion.value_or("");
}

SystemFontSize SDKBase::GetFontSize() {
    // The extension's number is used directly as the enum value: 0 is small, 1 normal, 2 large.
    return static_cast<SystemFontSize>(NativeExtensionBase::Instance().GetSystemFontSize());
}

SavePhotoResult SDKBase::ToSavePhotoResult(const std::string& reply) {
    // The reply is trimmed before parsing, so " 1 " counts as 1 and is used directly as the enum
    // value. Empty text or text that is not a number becomes Failed_Unknow.
    const auto number = engine::ParseInt(engine::Trim(reply));
    return number ? static_cast<SavePhotoResult>(*number) : SavePhotoResult::Failed_Unknow;
}

// The reply codes are not the enum's values, so they cannot simply be cast: "0" means Failed,
// which is 1 in ShareResult. "2" is Cancel, and any other text, the empty one included, counts as
// Success. The comparison is on the exact text.
ShareResult SDKBase::ToShareResult(const std::string& reply) {
    if (reply == "0") return ShareResult::Failed;
    if (reply == "2") return ShareResult::Cancel;
    return ShareResult::Success;
}

void SDKBase::SaveToPhotoAlbum(const std::string& picName, const engine::Bytes& imageBytes,
                               std::function<void(SavePhotoResult)> saveResult) {
    NativeExtensionBase& native = NativeExtensionBase::Instance();
    // The returned value is not used: the save goes ahead either way, and its reply decides the
    // result the caller sees.
    native.CheckStoragePermission();
    // The callback is moved into the lambda, so it stays valid if the reply comes after this
    // method has returned. A caller not interested in the result may pass an empty function.
    native.SavePicture(picName, imageBytes, [saveResult = std::move(saveResult)](const std::string& reply) {
        if (saveResult) saveResult(ToSavePhotoResult(reply));
    });
}

void SDKBase::SaveVideoToAlbum(const std::string& videoPath, std::function<void(SavePhotoResult)> saveResult) {
    NativeExtensionBase& native = NativeExtensionBase::Instance();
    // As for pictures, the permission answer does not stop the save; the outcome comes from the
    // reply.
    native.CheckStoragePermission();
    native.SaveVideo(videoPath, [saveResult = std::move(saveResult)](const std::string& reply) {
        if (saveResult) saveResult(ToSavePhotoResult(reply));
    });
}

void SDKBase::SetWallPaper(const engine::Bytes& imageBytes, const std::function<void(SetWallpaperResult)>& setResult) {
    // Unlike the album saves, the extension answers directly, so setResult runs before this method
    // returns and a const reference is enough; nothing is kept.
    const bool done = NativeExtensionBase::Instance().SetWallPaper(imageBytes);
    if (setResult) setResult(done ? SetWallpaperResult::Success : SetWallpaperResult::Failed);
}

void SDKBase::CreateVideo(const std::string& imageFramePath, const std::string& outputPath, int fps,
                          const std::string& otherInfo, int jobId) {
    NativeExtensionBase::Instance().CreateVideo(imageFramePath, outputPath, fps, otherInfo, jobId);
}
void SDKBase::StartRecordFrame(const std::string& outputPath, int width, int height, int fps) {
    NativeExtensionBase::Instance().StartRecordFrame(outputPath, width, height, fps);
}
void SDKBase::UpdateRecordFrame(const std::string& targetPicturePath) {
    NativeExtensionBase::Instance().UpdateRecordFrame(targetPicturePath);
}
void SDKBase::StopRecordAction() {
    NativeExtensionBase::Instance().StopRecordAction();
}

void SDKBase::SharePicture(const std::string& imagePath, std::function<void(ShareResult)> onResult) {
    // The share reply goes through ToShareResult, not the album conversion, because the two kinds
    // of reply use different codes. ShareVideo follows the same pattern.
    NativeExtensionBase::Instance().ShareImage(imagePath, [onResult = std::move(onResult)](const std::string& reply) {
        if (onResult) onResult(ToShareResult(reply));
    });
}

void SDKBase::ShareVideo(const std::string& videoPath, std::function<void(ShareResult)> onResult) {
    NativeExtensionBase::Instance().ShareVideo(videoPath, [onResult = std::move(onResult)](const std::string& reply) {
        if (onResult) onResult(ToShareResult(reply));
    });
}

} // namespace pv
