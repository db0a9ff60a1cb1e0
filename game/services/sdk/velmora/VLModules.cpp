/*
 * Connects the game to the publisher SDK's native classes, one lazily made module object per
 * class. Calls go out as strings through VLPlatformWrapper::Call; slow answers come back as JSON
 * to a ListenerAdapter, which queues them so that the module's dispatch function runs when the
 * queue is drained and picks the delegate method by name. The queue is shared by all modules and
 * is drained by the component that VLSdk creates, so callbacks wait until that object exists or
 * something else drains it. Delegates are held as raw pointers and must outlive their use here.
 * ResetModules frees all modules together with their receivers.
 */
#include "game/services/sdk/velmora/VLModules.h"

#include <atomic>
#include <deque>

#include "device/Device.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Singletons.h"
#include "engine/core/Text.h"
#include "engine/host/NativeCalls.h"
#include "engine/scene/Object.h"
#include "framework/runtime/core/AndroidDevTools.h"
#include "game/services/native/NativeExtension.h"

namespace pv::velmora {
namespace {

// These names are passed to Java as text, so a mismatch with the Android side shows up only at run
// time, not when compiling.
constexpr const char* kSdkClass = "com.velmora.sdk.hostkit.core.VLSdkWrapper";
constexpr const char* kAccountClass = "com.velmora.sdk.hostkit.VLAccountWrapper";
constexpr const char* kUtilsClass = "com.velmora.sdk.hostkit.VLSdkUtilsWrapper";
constexpr const char* kAppRateClass = "com.velmora.sdk.hostkit.VLAppRateWrapper";
constexpr const char* kPushClass = "com.velmora.sdk.hostkit.VLBrewlineWrapper";
constexpr const char* kThinkingClass = "com.velmora.sdk.hostkit.VLThinkinggameWrapper";
constexpr const char* kAnalyticsClass = "com.velmora.sdk.hostkit.VLGoogleAnalyticsWrapper";
constexpr const char* kFacebookClass = "com.velmora.sdk.hostkit.VLFacebookWrapper";
constexpr const char* kAdjustClass = "com.velmora.sdk.hostkit.VLAdjustWrapper";
constexpr const char* kTag = "Velmora";

// Guards s_Queue only, and is not recursive: no queued action may run while it is held, since
// actions may enqueue more.
std::mutex s_QueueLock;
std::deque<std::function<void()>> s_Queue;

// Module instances, made on first use under one lock.
std::recursive_mutex s_ModuleLock;
// The dispatch functions below look their module up through these slots instead of capturing it,
// so a callback that runs after a reset finds an empty slot and does nothing.
std::unique_ptr<VLSdk> s_Sdk;
std::unique_ptr<VLAccount> s_Account;
std::unique_ptr<VLSdkUtils> s_Utils;
std::unique_ptr<VLAppRate> s_AppRate;
std::unique_ptr<VLPush> s_Push;
std::unique_ptr<VLThinkingGame> s_Thinking;
std::unique_ptr<VLGoogleAnalytics> s_Analytics;
std::unique_ptr<VLFacebook> s_Facebook;
std::unique_ptr<VLAdjust> s_Adjust;
// Kept so that ResetModules can destroy the object that drains the queue.
engine::Handle<engine::Object> s_Driver;
// Set by the first VLThinkingGame::Instance call and cleared by ResetModules, so the graphics
// properties are queued once per game.
std::atomic<bool> s_GraphicsQueued = false;

// Returns the module in the slot, making it first if needed. The maker is passed in as a function
// because the module constructors are private: a lambda written inside the module's own Instance
// may call them, while this template may not. The lock is recursive, so a constructor that reaches
// another module's Instance on the same thread does not deadlock.
template <class T>
T& Lazy(std::unique_ptr<T>& slot, T* (*make)()) {
    std::lock_guard lock(s_ModuleLock);
    // A fresh game (a test) starts with fresh modules.
    static const bool registered = [] {
        // The static belongs to one T, so each module type registers its own reset on first use.
        // Several resets may therefore run in a row; after the first, the queue and the slots are
        // already empty.
        engine::Singletons::AddReset([] { VLSdkUtils::Reset(); });
        return true;
    }();
    (void)registered;
    if (!slot) slot.reset(make());
    return *slot;
}

// Reads a field as text whatever its JSON type: a missing or null field gives an empty string, a
// string comes back without quotes, and anything else is serialised, so 5 gives "5". A nested
// object thus becomes JSON text again, and fields such as "session" can be sent either as an
// object or as a string holding one.
std::string Text(const engine::Json& json, const char* key) {
    const auto at = json.find(key);
    if (at == json.end() || at->is_null()) return {};
    return at->is_string() ? at->get<std::string>() : at->dump();
}

// Accepts an integer, a boolean or a numeric string: 2, true and "2" give 2, 1 and 2. A missing
// field, a fraction such as 2.5, null or unreadable text gives 0, so the caller cannot tell these
// from a real 0.
int Int(const engine::Json& json, const char* key) {
    const auto at = json.find(key);
    if (at == json.end()) return 0;
    if (at->is_number_integer()) return at->get<int>();
    if (at->is_boolean()) return at->get<bool>() ? 1 : 0;
    if (at->is_string()) return engine::ParseInt(at->get<std::string>()).value_or(0);
    return 0;
}

bool Bool(const engine::Json& json, const char* key) {
    const auto at = json.find(key);
    if (at == json.end()) return false;
    if (at->is_boolean()) return at->get<bool>();
    // The match is exact: "true" and "1" are true, while "True" or "2" as strings are false. The
    // number 2 is true, through Int below.
    if (at->is_string()) return at->get<std::string>() == "true" || at->get<std::string>() == "1";
    return Int(json, key) != 0;
}

VLError ErrorOf(const engine::Json& result) {
    return VLError::Parse(Text(result, "error"));
}

// The result as it may be logged: session keys, access tokens and the push token left out.
std::string Redacted(std::string_view result) {
    // Works on a parsed copy, so the caller's text still holds the real values for the dispatch.
    // Text that is not a JSON object is returned as it stands.
    auto json = engine::ParseJson(result);
    if (!json || !json->is_object()) return std::string(result);
    // The contains check keeps the line faithful: operator[] would add a masked field to results
    // that never had one.
    for (const char* secret : {"session", "session_key", "sns_access_token", "pushToken"})
        if (json->contains(secret)) (*json)[secret] = "***";
    return json->dump();
}

std::vector<VLSocialInfo> SocialInfos(const engine::Json& result) {
    std::vector<VLSocialInfo> infos;
    // The list is parsed a second time because "social_detail" may arrive as a string that itself
    // contains JSON; Text turns a real array into the same form. A missing or unreadable list
    // gives no infos, and entries that are not objects are skipped.
    const auto parsed = engine::ParseJson(Text(result, "social_detail"));
    if (!parsed || !parsed->is_array()) return infos;
    for (const engine::Json& item : *parsed)
        if (item.is_object()) infos.push_back({Text(item, "platform"), Text(item, "id"), Text(item, "name")});
    return infos;
}

} // namespace

// ---- platform wrapper ----

std::string VLPlatformWrapper::Call(std::string_view method, const std::vector<std::string>& args) const {
    // Off Android every call ends here with an empty answer. Queries that compare with "true",
    // such as IsUserLoggedIn, then give false, and requests with a delayed answer get no callback
    // from this call.
    if (!m_Android) {
        VLSdkUtils::Log(false, kTag, fmt::format("{}.{} is not available on this platform", m_Class, method));
        return {};
    }
    return AndroidDevTools::CallJavaStatic(m_Class, method, args);
}

// ---- listener ----

ListenerAdapter::ListenerAdapter(const std::string& module, Dispatch dispatch)
    : m_Name("VLListener." + module), m_Dispatch(std::make_shared<Dispatch>(std::move(dispatch))) {
    // The receiver captures the shared dispatch and a copy of the name, not `this`, so it does not
    // depend on the adapter staying alive. The name is also what each SetDelegate sends to the
    // native side, which ties the native answers to this receiver.
    engine::NativeCalls::AddReceiver(
        m_Name, [dispatch = m_Dispatch, name = m_Name](std::string_view, std::string_view message) {
            // The queued action gets its own copy of the dispatch function and of the message,
            // because the string_view cannot be relied on after this call returns.
            ListenerAdapter::Dispatch copy = *dispatch;
            VLSdkUtils::Log(false, kTag, fmt::format("{} onCommonResult {}", name, Redacted(message)));
            VLSdkUtils::MainThreadEnqueue([copy = std::move(copy), result = std::string(message)] {
                VLSdkUtils::Log(false, kTag, "onCommonResult:" + Redacted(result));
                const auto json = engine::ParseJson(result);
                // Results that are not JSON objects are dropped here, so a dispatch function can
                // read fields without checking the type first.
                if (!json || !json->is_object()) return;
                copy(Text(*json, "callback_function_name"), *json);
            });
        });
}

// Takes the same path as the native receiver, for a caller that already holds the adapter: parsing
// and dispatch wait for the queue, and nothing runs inside this call.
void ListenerAdapter::onCommonResult(std::string result) const {
    Dispatch copy = *m_Dispatch;
    VLSdkUtils::MainThreadEnqueue([copy = std::move(copy), result = std::move(result)] {
        const auto json = engine::ParseJson(result);
        if (!json || !json->is_object()) return;
        copy(Text(*json, "callback_function_name"), *json);
    });
}

VLSettings& VLSettings::Get() {
    // One mutable object shared by all modules. Log reads it on each call, so a changed flag takes
    // effect with the next line.
    static VLSettings settings;
    return settings;
}

// ---- utils and the queue ----

VLSdkUtils::VLSdkUtils() : m_Wrapper(kUtilsClass, IsAndroidPlatform()) {}

VLSdkUtils& VLSdkUtils::Instance() {
    return Lazy<VLSdkUtils>(s_Utils, [] { return new VLSdkUtils(); });
}

void VLSdkUtils::SetUtilDelegate(IUtilDelegate* d) {
    // Delegate first, then listener, then the native call: an answer that comes at once already
    // finds both. A null delegate is accepted here, unlike in the other modules, and makes the
    // dispatch below ignore its results.
    m_Delegate = d;
    m_Listener = std::make_unique<ListenerAdapter>("VLSdkUtils", [](const std::string& name, const engine::Json& r) {
        if (!s_Utils || !s_Utils->m_Delegate) return;
        IUtilDelegate& d = *s_Utils->m_Delegate;
        // The names must match the native ones letter for letter, including their mixed capitals.
        // Each `return` of a void call ends the dispatch at the first match, and an unknown name
        // falls through without effect.
        if (name == "onFetchCountryCodeResult") return d.OnFetchCountryCodeResult(Text(r, "countryCode"));
        if (name == "OnRequestPermissionResult")
            return d.OnRequestPermissionResult(r.value("permissions", engine::Json()));
        if (name == "clipPhotoPathSuccess") return d.clipPhotoPathSuccess(Text(r, "path"));
        if (name == "clipPhotoPathFailed") return d.clipPhotoPathFailed(ErrorOf(r));
        if (name == "compressedPictureResult")
            return d.compressedPictureResult(ErrorOf(r), Text(r, "path"), Text(r, "size"));
        if (name == "showPictureCallback") return d.showPictureCallback(ErrorOf(r));
        if (name == "openGalleryCallback") return d.openGalleryCallback(ErrorOf(r), Text(r, "path"));
        if (name == "OnQueryDeviceLevelSuccess") return d.OnQueryDeviceLevelSuccess(Text(r, "query_result"));
        if (name == "OnQueryDeviceLevelFail") return d.OnQueryDeviceLevelFail();
        // The consent-view notifications have no listener in the game.
    });
    m_Wrapper.Call("setDelegate", {m_Listener->Name()});
}

bool VLSdkUtils::CheckSelfPermission(const std::string& permission) {
    // Any answer other than exactly "true" counts as not granted, including the empty one given
    // off Android.
    return m_Wrapper.Call("checkSelfPermission", {permission}) == "true";
}

void VLSdkUtils::FetchCountryCode() {
    m_Wrapper.Call("fetchCountryCode");
}

void VLSdkUtils::MainThreadEnqueue(std::function<void()> action) {
    if (!action) {
        // Goes straight to the engine log, so this warning shows even when the SDK's own log lines
        // are switched off.
        engine::Log::Warning("[{}] MainThreadEnqueue: the action is null", kTag);
        return;
    }
    std::lock_guard lock(s_QueueLock);
    // Actions run in the order they were queued, across all modules.
    s_Queue.push_back(std::move(action));
}

void VLSdkUtils::ExcuitMainThreadCallback() {
    while (true) {
        // The action is moved out under the lock and run after it is released, so it may call
        // MainThreadEnqueue itself without deadlock. It has left the queue before it runs, so one
        // that throws is not tried again. Actions queued meanwhile run in this same loop: if A
        // queues C while B waits, the order is A, B, C. An action that always queues itself again
        // would keep the loop from ending.
        std::function<void()> action;
        {
            std::lock_guard lock(s_QueueLock);
            if (s_Queue.empty()) return;
            action = std::move(s_Queue.front());
            s_Queue.pop_front();
        }
        if (!action) {
            engine::Log::Warning("[{}] a queued callback is null", kTag);
            continue;
        }
        action();
    }
}

std::size_t VLSdkUtils::PendingCount() {
    std::lock_guard lock(s_QueueLock);
    return s_Queue.size();
}

void VLSdkUtils::Log(bool warning, std::string_view tag, std::string_view message) {
    const VLSettings& settings = VLSettings::Get();
    // Either flag is enough. With both off, warnings are dropped as well as information lines.
    if (!settings.environment && !settings.debug) return;
    if (warning)
        engine::Log::Warning("[{}] {}", tag, message);
    else
        engine::Log::Info("[{}] {}", tag, message);
}

void VLSdkUtils::Reset() {
    {
        // Cleared before the modules go, so no action meant for the old game is left to run. The
        // inner scope releases the queue lock before ResetModules takes the module lock, so the
        // two are not held together here.
        std::lock_guard lock(s_QueueLock);
        s_Queue.clear();
    }
    ResetModules();
}

void VLSdkMainThread::Update() {
    try {
        VLSdkUtils::ExcuitMainThreadCallback();
    } catch (const std::exception& error) {
        // The rest of the queue runs next frame.
        engine::Log::Exception(error);
    }
}

// ---- sdk ----

VLSdk::VLSdk() : m_Wrapper(kSdkClass, IsAndroidPlatform()) {
    // Made with the module and kept across scene loads, since its component drains the queue for
    // every module, not only for this one.
    engine::Object* object = engine::Object::Create("VLSDKGO");
    engine::DontDestroyOnLoad(object);
    object->AddComponent<VLSdkMainThread>();
    s_Driver = object;
}

VLSdk& VLSdk::Instance() {
    return Lazy<VLSdk>(s_Sdk, [] { return new VLSdk(); });
}

VLSdk& VLSdk::SetDelegate(IDelegate* d) {
    if (!d) {
        // A null delegate leaves the earlier delegate and listener in place.
        engine::Log::Info("`sdkDelegate` must not be null.");
        return *this;
    }
    m_Delegate = d;
    // Setting a delegate again builds a new adapter under the same receiver name. The dispatch
    // reads m_Delegate when it runs, so results already queued go to the newest delegate.
    m_Listener = std::make_unique<ListenerAdapter>("VLSdk", [](const std::string& name, const engine::Json& r) {
        if (!s_Sdk || !s_Sdk->m_Delegate) return;
        if (name == "OnSdkInstallSuccess") return s_Sdk->m_Delegate->OnSdkInstallSuccess("");
        if (name == "OnSdkInstallError") return s_Sdk->m_Delegate->OnSdkInstallError(ErrorOf(r));
    });
    m_Wrapper.Call("setDelegate", {m_Listener->Name()});
    const VLSettings& settings = VLSettings::Get();
    VLSdkUtils::Log(false, kTag, fmt::format("crash report: {}", settings.crashReport));
    return *this;
}

void VLSdk::Install() {
    // The outcome is reported only through the delegate, so installing without one is refused.
    // This return does not mean the SDK is installed: that comes later, as OnSdkInstallSuccess or
    // OnSdkInstallError.
    if (!m_Delegate) {
        VLSdkUtils::Log(true, kTag, " Delegate not set, please call VLSdk.SetDelegate() first.");
        return;
    }
    VLSdkUtils::Log(false, kTag, fmt::format("Environment: {}", VLSettings::Get().environment));
    m_Wrapper.Call("install", {""});
}

void VLSdk::startGameServer() {
    m_Wrapper.Call("startGameServer");
}

void VLSdk::LogUserInfoUpdate(const std::string& serverId, const std::string& userId, const std::string& userName,
                              const std::string& userLevel, const std::string& vipLevel, bool isPaidUser) {
    // The arguments are told apart only by position and all travel as text, so their order and the
    // "true"/"false" spelling are part of the contract with the native method.
    m_Wrapper.Call("logUserInfoUpdate",
                   {serverId, userId, userName, userLevel, vipLevel, isPaidUser ? "true" : "false"});
}

void VLSdk::TraceData(const std::string& eventName, const std::string& paramJson, int switchDataChannel) {
    // An event without a name is dropped before it reaches the native side; the parameters are
    // passed on unchecked.
    if (eventName.empty()) {
        VLSdkUtils::Log(true, kTag, "TraceData eventName is null");
        return;
    }
    m_Wrapper.Call("traceData", {eventName, paramJson, std::to_string(switchDataChannel)});
}

// ---- account ----

VLAccount::VLAccount() : m_Wrapper(kAccountClass, IsAndroidPlatform()) {}

VLAccount& VLAccount::Instance() {
    return Lazy<VLAccount>(s_Account, [] { return new VLAccount(); });
}

VLAccount& VLAccount::SetDelegate(IDelegate* d) {
    if (!d) {
        VLSdkUtils::Log(true, kTag, " `sdkDelegate` must not be null.");
        return *this;
    }
    // Stored before the native side learns the listener's name, so the first answer already has a
    // receiver.
    m_Delegate = d;
    m_Listener = std::make_unique<ListenerAdapter>("VLAccount", [](const std::string& name, const engine::Json& r) {
        if (!s_Account || !s_Account->m_Delegate) return;
        IDelegate& d = *s_Account->m_Delegate;
        // Parses the session only in the branches that need one. Capturing the result by reference
        // is fine because the lambda does not outlive this dispatch.
        auto session = [&r] { return VLSession::Parse(Text(r, "session")); };
        if (name == "OnLoginSuccess") {
            // A session that cannot be read is no login.
            if (auto read = session()) return d.OnLoginSuccess(*read);
            // The game thus gets exactly one answer to a login result, success or error, even when
            // the native side reported success with unreadable data.
            VLError error;
            error.extra = "the login session cannot be read";
            return d.OnLoginError(error);
        }
        if (name == "OnLoginError") return d.OnLoginError(ErrorOf(r));
        if (name == "OnResetPasswordSuccess") return d.OnResetPasswordSuccess(Text(r, "zkid"));
        if (name == "OnResetPasswordError") return d.OnResetPasswordError(ErrorOf(r));
        if (name == "OnLogout") return d.OnLogout();
        // Unlike a login, a bind with an unreadable session still counts as a success, and the
        // delegate receives a default VLSession.
        if (name == "OnBindAccountSuccess") return d.OnBindAccountSuccess(session().value_or(VLSession{}));
        if (name == "OnBindAccountError") return d.OnBindAccountError(ErrorOf(r));
        if (name == "OnBindOrLoginWithAgainConfirm") return d.OnBindOrLoginWithAgainConfirm(Text(r, "zkid"));
        if (name == "OnBindOrLoginSuccess")
            return d.OnBindOrLoginSuccess(Bool(r, "isbind"), session().value_or(VLSession{}));
        if (name == "OnBindOrLoginError") return d.OnBindOrLoginError(ErrorOf(r));
        if (name == "OnCloseUserCenter") return d.OnCloseUserCenter();
        if (name == "OnGetBindInfoSuccess")
            return d.OnGetBindInfoSuccess(Text(r, "zkid"), SocialInfos(r), Text(r, "email"));
        if (name == "OnGetBindInfoError") return d.OnGetBindInfoError(ErrorOf(r));
        if (name == "OnResetMobilePasswordSuccess") return d.OnResetMobilePasswordSuccess(Text(r, "message"));
        if (name == "OnResetMobilePasswordError") return d.OnResetMobilePasswordError(ErrorOf(r));
        if (name == "OnSendSmsCodeSuccess") return d.OnSendSmsCodeSuccess();
        if (name == "OnSendSmsCodeError") return d.OnSendSmsCodeError(ErrorOf(r));
        if (name == "OnCountryCallingCodeSuccess") return d.OnCountryCallingCodeSuccess(Text(r, "message"));
        if (name == "OnCountryCallingCodeError") return d.OnCountryCallingCodeError(ErrorOf(r));
        if (name == "OnSwitchPGSAccountStatus")
            return d.OnSwitchPGSAccountStatus(Int(r, "status"), Int(r, "account_type"), Bool(r, "needlogout"),
                                              Text(r, "currentZkid"), Text(r, "toZkid"));
    });
    m_Wrapper.Call("setDelegate", {m_Listener->Name()});
    return *this;
}

bool VLAccount::IsUserLoggedIn() {
    return m_Wrapper.Call("isUserLoggedIn") == "true";
}

void VLAccount::Login(VLAccountType type) {
    // The enum travels as its number in decimal text, so changing the values of VLAccountType
    // changes what the native side is asked for.
    m_Wrapper.Call("login", {std::to_string(static_cast<int>(type))});
}

// ---- app rate ----

VLAppRate::VLAppRate() : m_Wrapper(kAppRateClass, IsAndroidPlatform()) {}

VLAppRate& VLAppRate::Instance() {
    return Lazy<VLAppRate>(s_AppRate, [] { return new VLAppRate(); });
}

VLAppRate& VLAppRate::SetDelegate(IDelegate* d) {
    if (!d) {
        VLSdkUtils::Log(true, kTag, "sdkDelegate must not be null.");
        return *this;
    }
    m_Delegate = d;
    m_Listener = std::make_unique<ListenerAdapter>("VLAppRate", [](const std::string& name, const engine::Json& r) {
        // Both checks are needed: the slot is empty after a reset, and the delegate may be unset.
        if (!s_AppRate || !s_AppRate->m_Delegate) return;
        IDelegate& d = *s_AppRate->m_Delegate;
        if (name == "OnAppRateClickFeedback") return d.OnAppRateClickFeedback(Text(r, "message"));
        if (name == "OnAppRateClickRate") return d.OnAppRateClickRate(Text(r, "message"));
        if (name == "OnAppRateClickClose") return d.OnAppRateClickClose(Text(r, "message"));
    });
    m_Wrapper.Call("setDelegate", {m_Listener->Name()});
    return *this;
}

void VLAppRate::showAppRate() {
    m_Wrapper.Call("showAppRate");
}

// ---- push ----

VLPush::VLPush() : m_Wrapper(kPushClass, IsAndroidPlatform()) {}

VLPush& VLPush::Instance() {
    return Lazy<VLPush>(s_Push, [] { return new VLPush(); });
}

VLPush& VLPush::SetDelegate(IDelegate* d) {
    // Null is ignored without a log line, and an earlier delegate stays in use.
    if (!d) return *this;
    m_Delegate = d;
    m_Listener = std::make_unique<ListenerAdapter>("VLPush", [](const std::string& name, const engine::Json& r) {
        if (!s_Push || !s_Push->m_Delegate) return;
        IDelegate& d = *s_Push->m_Delegate;
        // Read before the name is known, but used only by the two authorization callbacks. A
        // result without "status" gives the enum value for 0.
        const auto status = static_cast<VLNotificationAuthorizationStatus>(Int(r, "status"));
        if (name == "OnSdkReceiveNotificationMessage")
            return d.OnReceiveNotificationMessage(Text(r, "channel"), Int(r, "appState"), Text(r, "message"));
        if (name == "OnPushNotificationClickBack") return d.OnPushNotificationClickBack(Text(r, "pushMessage"));
        if (name == "OnNotificationAuthorizationStatus") return d.OnNotificationAuthorizationStatus(status);
        if (name == "OnGetNotificationAuthorizationStatus") return d.OnGetNotificationAuthorizationStatus(status);
        if (name == "OnSdkPushRegisterReadyMessage")
            return d.OnSdkPushRegisterReadyMessage(Bool(r, "isRegister"), Text(r, "pushToken"));
    });
    m_Wrapper.Call("setDelegate", {m_Listener->Name()});
    return *this;
}

void VLPush::RegisterPush() {
    m_Wrapper.Call("registerPush");
}

// ---- analytics channels ----

VLThinkingGame::VLThinkingGame() : m_Wrapper(kThinkingClass, IsAndroidPlatform()) {}

VLThinkingGame& VLThinkingGame::Instance() {
    bool made = false;
    VLThinkingGame& instance = Lazy<VLThinkingGame>(s_Thinking, [] { return new VLThinkingGame(); });
    // exchange returns the old value, so only the first caller sees false and goes on to queue the
    // properties, even if two threads arrive together. The flag is separate from the slot because
    // Lazy does not tell whether it has just made the module.
    made = !s_GraphicsQueued.exchange(true);
    if (made) {
        const device::DeviceProfile& profile = device::Device::Profile();
        engine::Json properties = {
            {"vl__graphics_device_type", profile.graphicsDevice},
            {"vl__graphics_api_version",
             std::string(engine::EnumName(GetGraphicAPIVersion(profile.graphicsDevice, profile.graphicsVersion)))},
            {"vl__graphics_shader_level", profile.shaderLevel},
            {"vl__graphics_ASTC_4x4", false},
            {"vl__graphics_ASTC_HDR_4x4", false},
            {"vl__graphics_supports_ray_tracing", false}};
        // The JSON text is built now and owned by the action, while the native call waits for the
        // queue. The slot is checked again inside because a reset may have freed the module in
        // between.
        VLSdkUtils::MainThreadEnqueue([json = properties.dump()] {
            if (s_Thinking) s_Thinking->UserSet(VLUserTraceType::USER_SETONCE, json);
        });
    }
    return instance;
}

void VLThinkingGame::TraceEvent(const std::string& eventName, const std::string& paramsJson) {
    if (eventName.empty()) {
        VLSdkUtils::Log(true, kTag, " `eventName` must not be empty.");
        return;
    }
    m_Wrapper.Call("traceEvent", {eventName, paramsJson});
}

void VLThinkingGame::UserSet(VLUserTraceType type, const std::string& paramsJson) {
    if (paramsJson.empty()) {
        VLSdkUtils::Log(true, kTag, " `paramsJson` must not be empty.");
        return;
    }
    m_Wrapper.Call("userSet", {std::to_string(static_cast<int>(type)), paramsJson});
}

std::string VLThinkingGame::GetDistinctId() {
    // Asks the native side each time, with no cached value; off Android the answer is empty.
    return m_Wrapper.Call("getDistinctId");
}

VLGoogleAnalytics::VLGoogleAnalytics() : m_Wrapper(kAnalyticsClass, IsAndroidPlatform()) {}

VLGoogleAnalytics& VLGoogleAnalytics::Instance() {
    return Lazy<VLGoogleAnalytics>(s_Analytics, [] { return new VLGoogleAnalytics(); });
}

void VLGoogleAnalytics::trackEvent(const std::string& eventName, const std::string& paramsJson) {
    if (eventName.empty()) {
        VLSdkUtils::Log(true, kTag, "trackEvent `eventName` must not be empty.");
        return;
    }
    m_Wrapper.Call("traceEvent", {eventName, paramsJson});
}

void VLGoogleAnalytics::setUserProperties(const std::string& json) {
    m_Wrapper.Call("setUserProperties", {json});
}

VLFacebook::VLFacebook() : m_Wrapper(kFacebookClass, IsAndroidPlatform()) {}

VLFacebook& VLFacebook::Instance() {
    return Lazy<VLFacebook>(s_Facebook, [] { return new VLFacebook(); });
}

void VLFacebook::LogEvent(const std::string& eventName) {
    if (eventName.empty()) {
        VLSdkUtils::Log(true, kTag, "LogEvent `eventName` must not be empty.");
        return;
    }
    // Sends the name alone. The overload below uses the same native method with two arguments, and
    // passes the second even when it is empty.
    m_Wrapper.Call("logEvent", {eventName});
}

void VLFacebook::LogEvent(const std::string& eventName, const std::string& parameters) {
    if (eventName.empty()) {
        VLSdkUtils::Log(true, kTag, "LogEvent `eventName` must not be empty.");
        return;
    }
    m_Wrapper.Call("logEvent", {eventName, parameters});
}

VLAdjust::VLAdjust() : m_Wrapper(kAdjustClass, IsAndroidPlatform()) {}

VLAdjust& VLAdjust::Instance() {
    return Lazy<VLAdjust>(s_Adjust, [] { return new VLAdjust(); });
}

void VLAdjust::trackEvent(const std::string& eventToken) {
    // Expects the attribution token, not the event name; SDKManager looks the token up by name in
    // SdkSettings::adjustTokens.
    if (eventToken.empty()) {
        VLSdkUtils::Log(true, kTag, "trackEvent `eventToken` must not be empty.");
        return;
    }
    VLSdkUtils::Log(false, kTag, "trackEvent " + eventToken);
    m_Wrapper.Call("adjustTrackEvent", {eventToken});
}

std::string VLAdjust::getAdjustAttribution() {
    return m_Wrapper.Call("getAdjustAttribution");
}

void ResetModules() {
    // Held for the whole reset, so no other thread can make a module through Lazy halfway through.
    // References returned earlier by the Instance methods are invalid afterwards.
    std::lock_guard lock(s_ModuleLock);
    if (engine::Object* driver = s_Driver.Get()) engine::Destroy(driver);
    s_Driver = nullptr;
    // These are the modules that create a ListenerAdapter, under the names they pass to it. A new
    // module with a listener must be added here, or its receiver stays registered after the reset.
    // Removing the receivers before the slots are emptied stops new results from being queued for
    // modules that are going away.
    for (const char* module : {"VLSdk", "VLAccount", "VLSdkUtils", "VLAppRate", "VLPush"})
        engine::NativeCalls::RemoveReceiver(std::string("VLListener.") + module);
    s_Sdk.reset();
    s_Account.reset();
    s_Utils.reset();
    s_AppRate.reset();
    s_Push.reset();
    s_Thinking.reset();
    s_Analytics.reset();
    s_Facebook.reset();
    s_Adjust.reset();
    // Lets the next game's first VLThinkingGame::Instance call queue the graphics properties
    // again.
    s_GraphicsQueued = false;
}

} // namespace pv::velmora
