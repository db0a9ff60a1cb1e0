#pragma once

// The publisher SDK's modules. Each facade forwards its calls to the platform's wrapper: on Android the SDK's native
// class for the module, elsewhere a stand-in that only logs and answers defaults. Answers that take time come back
// as JSON through the module's listener and are handed to the main thread through the SDK's own queue, drained once
// a frame. Main thread, except MainThreadEnqueue.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/JsonFwd.h"
#include "engine/scene/Component.h"
#include "game/services/sdk/velmora/VLTypes.h"

namespace pv::velmora {

/// Calls static methods of one native class, or stands in for it off Android.
class VLPlatformWrapper {
public:
    VLPlatformWrapper(std::string className, bool android) : m_Class(std::move(className)), m_Android(android) {}
    std::string Call(std::string_view method, const std::vector<std::string>& args = {}) const;
    bool IsAndroid() const { return m_Android; }
    const std::string& ClassName() const { return m_Class; }

private:
    std::string m_Class;
    bool m_Android;
};

/// The module's listener: the SDK calls `onCommonResult` (on one of its threads); the result is queued for the main
/// thread, where `dispatch` reads its "callback_function_name" and calls the delegate named there.
class ListenerAdapter {
public:
    using Dispatch = std::function<void(const std::string& name, const engine::Json& result)>;
    ListenerAdapter(const std::string& module, Dispatch dispatch);
    const std::string& Name() const { return m_Name; }
    void onCommonResult(std::string result) const;

private:
    std::string m_Name;
    std::shared_ptr<Dispatch> m_Dispatch;
};

/// The lines of the wrappers reach the log only while the SDK's environment or debug flag is on.
struct VLSettings {
    std::string gameId, gameKey;
    bool environment = false;
    bool debug = false;
    bool crashReport = false;
    static VLSettings& Get();
};

class VLSdkUtils {
public:
    struct IUtilDelegate {
        virtual ~IUtilDelegate() = default;
        virtual void OnRequestIDFATrackingAuthorization(int status) = 0;
        virtual void OnRequestPermissionResult(const engine::Json& result) = 0;
        virtual void clipPhotoPathSuccess(const std::string& path) = 0;
        virtual void clipPhotoPathFailed(const VLError& error) = 0;
        virtual void compressedPictureResult(const VLError& error, const std::string& path,
                                             const std::string& size) = 0;
        virtual void showPictureCallback(const VLError& error) = 0;
        virtual void openGalleryCallback(const VLError& error, const std::string& path) = 0;
        virtual void OnQueryDeviceLevelSuccess(const std::string& message) = 0;
        virtual void OnQueryDeviceLevelFail() = 0;
        virtual void OnFetchCountryCodeResult(const std::string& countryCode) = 0;
    };
    static VLSdkUtils& Instance();
    void SetUtilDelegate(IUtilDelegate* d);
    bool CheckSelfPermission(const std::string& permission);
    /// Asks for the country code; answered through OnFetchCountryCodeResult.
    void FetchCountryCode();

    /// Any thread. A null action is logged and dropped.
    static void MainThreadEnqueue(std::function<void()> action);
    /// Main thread, once a frame: runs the queued actions until the queue is empty. An action that throws ends this
    /// frame's run; the rest wait for the next frame.
    static void ExcuitMainThreadCallback();
    static std::size_t PendingCount();
    /// Wrapper log lines, shown only while the settings allow.
    static void Log(bool warning, std::string_view tag, std::string_view message);

    const VLPlatformWrapper& Wrapper() const { return m_Wrapper; }
    /// Forgets the delegates and the queue (a fresh game in a test).
    static void Reset();

private:
    VLSdkUtils();
    VLPlatformWrapper m_Wrapper;
    IUtilDelegate* m_Delegate = nullptr;
    std::unique_ptr<ListenerAdapter> m_Listener;
};

class VLSdk {
public:
    struct IDelegate {
        virtual ~IDelegate() = default;
        virtual void OnSdkInstallSuccess(const std::string& config) = 0;
        virtual void OnSdkInstallError(const VLError& error) = 0;
    };
    /// Also makes the object "VLSDKGO", whose component drains the SDK's queue every frame.
    static VLSdk& Instance();
    VLSdk& SetDelegate(IDelegate* d);
    void Install();
    void startGameServer();
    void LogUserInfoUpdate(const std::string& serverId, const std::string& userId, const std::string& userName,
                           const std::string& userLevel, const std::string& vipLevel, bool isPaidUser);
    void TraceData(const std::string& eventName, const std::string& paramJson, int switchDataChannel);
    static void MainThreadEnqueue(std::function<void()> action) { VLSdkUtils::MainThreadEnqueue(std::move(action)); }
    const VLPlatformWrapper& Wrapper() const { return m_Wrapper; }

private:
    VLSdk();
    VLPlatformWrapper m_Wrapper;
    IDelegate* m_Delegate = nullptr;
    std::unique_ptr<ListenerAdapter> m_Listener;
};

class VLAccount {
public:
    struct IDelegate {
        virtual ~IDelegate() = default;
        virtual void OnLoginSuccess(const VLSession& session) = 0;
        virtual void OnLoginError(const VLError& error) = 0;
        virtual void OnResetPasswordSuccess(const std::string& zkid) = 0;
        virtual void OnResetPasswordError(const VLError& error) = 0;
        virtual void OnLogout() = 0;
        virtual void OnBindAccountSuccess(const VLSession& session) = 0;
        virtual void OnBindAccountError(const VLError& error) = 0;
        virtual void OnBindOrLoginWithAgainConfirm(const std::string& zkid) = 0;
        virtual void OnBindOrLoginSuccess(bool isBind, const VLSession& session) = 0;
        virtual void OnBindOrLoginError(const VLError& error) = 0;
        virtual void OnCloseUserCenter() = 0;
        virtual void OnGetBindInfoSuccess(const std::string& uid, const std::vector<VLSocialInfo>& infos,
                                          const std::string& email) = 0;
        virtual void OnGetBindInfoError(const VLError& error) = 0;
        virtual void OnResetMobilePasswordSuccess(const std::string& message) = 0;
        virtual void OnResetMobilePasswordError(const VLError& error) = 0;
        virtual void OnSendSmsCodeSuccess() = 0;
        virtual void OnSendSmsCodeError(const VLError& error) = 0;
        virtual void OnCountryCallingCodeSuccess(const std::string& message) = 0;
        virtual void OnCountryCallingCodeError(const VLError& error) = 0;
        virtual void OnSwitchPGSAccountStatus(int status, int accountType, bool needLogOut,
                                              const std::string& currentZkid, const std::string& toZkid) = 0;
        virtual void OnOpenUserCenterErrorWithDeletedUser(const VLError& error, const std::string& zkid) = 0;
        virtual void OnUserCenterOpenFailed() = 0;
    };
    static VLAccount& Instance();
    VLAccount& SetDelegate(IDelegate* d);
    bool IsUserLoggedIn();
    void Login(VLAccountType type);

private:
    VLAccount();
    VLPlatformWrapper m_Wrapper;
    IDelegate* m_Delegate = nullptr;
    std::unique_ptr<ListenerAdapter> m_Listener;
};

class VLAppRate {
public:
    struct IDelegate {
        virtual ~IDelegate() = default;
        virtual void OnAppRateClickFeedback(const std::string& msg) = 0;
        virtual void OnAppRateClickRate(const std::string& msg) = 0;
        virtual void OnAppRateClickClose(const std::string& msg) = 0;
    };
    static VLAppRate& Instance();
    VLAppRate& SetDelegate(IDelegate* d);
    void showAppRate();

private:
    VLAppRate();
    VLPlatformWrapper m_Wrapper;
    IDelegate* m_Delegate = nullptr;
    std::unique_ptr<ListenerAdapter> m_Listener;
};

class VLPush {
public:
    struct IDelegate {
        virtual ~IDelegate() = default;
        virtual void OnReceiveNotificationMessage(const std::string& channel, int isAppInForeground,
                                                  const std::string& message) = 0;
        virtual void OnPushNotificationClickBack(const std::string& message) = 0;
        virtual void OnNotificationAuthorizationStatus(VLNotificationAuthorizationStatus status) = 0;
        virtual void OnGetNotificationAuthorizationStatus(VLNotificationAuthorizationStatus status) = 0;
        virtual void OnSdkPushRegisterReadyMessage(bool isRegister, const std::string& pushToken) = 0;
    };
    static VLPush& Instance();
    VLPush& SetDelegate(IDelegate* d);
    /// Registers for push messages; answered through OnSdkPushRegisterReadyMessage.
    void RegisterPush();

private:
    VLPush();
    VLPlatformWrapper m_Wrapper;
    IDelegate* m_Delegate = nullptr;
    std::unique_ptr<ListenerAdapter> m_Listener;
};

class VLThinkingGame {
public:
    /// The first use queues one set-once of the device's graphics properties.
    static VLThinkingGame& Instance();
    void TraceEvent(const std::string& eventName, const std::string& paramsJson);
    void UserSet(VLUserTraceType type, const std::string& paramsJson);
    std::string GetDistinctId();

private:
    VLThinkingGame();
    VLPlatformWrapper m_Wrapper;
};

class VLGoogleAnalytics {
public:
    static VLGoogleAnalytics& Instance();
    void trackEvent(const std::string& eventName, const std::string& paramsJson);
    void setUserProperties(const std::string& json);

private:
    VLGoogleAnalytics();
    VLPlatformWrapper m_Wrapper;
};

class VLFacebook {
public:
    static VLFacebook& Instance();
    void LogEvent(const std::string& eventName);
    void LogEvent(const std::string& eventName, const std::string& parameters);

private:
    VLFacebook();
    VLPlatformWrapper m_Wrapper;
};

class VLAdjust {
public:
    static VLAdjust& Instance();
    void trackEvent(const std::string& eventToken);
    /// Empty until the attribution is known.
    std::string getAdjustAttribution();

private:
    VLAdjust();
    VLPlatformWrapper m_Wrapper;
};

/// Drains the SDK's main-thread queue every frame; lives on "VLSDKGO".
class VLSdkMainThread : public engine::Component {
protected:
    void Update() override;
};

/// Forgets every module instance (a fresh game in a test).
void ResetModules();

} // namespace pv::velmora
