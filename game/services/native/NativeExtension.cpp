/*
 * Carries the game's requests to the phone and the phone's answers back, with plain defaults where
 * there is no extension. Instance() picks one component by platform name, and its Awake registers
 * the receiver before running the platform's Init. Android methods turn their arguments into
 * strings and go through Call, which stays silent until Init has found the class. Answers come
 * back two ways: unasked messages pass through OnMessage to a handler, while a request with a
 * callback registers an EventListener under a name of its own and passes that name along. Listener
 * replies are queued on MainLoop, so callbacks run on the main thread.
 */
#include "game/services/native/NativeExtension.h"

#include <atomic>

#include "device/Device.h"
#include "engine/core/Crypto.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/host/NativeCalls.h"
#include "engine/host/Preferences.h"
#include "engine/scene/Object.h"
#include "framework/runtime/core/AndroidDevTools.h"
#include "framework/runtime/core/AppEventManager.h"
#include "framework/runtime/core/MainLoop.h"
#include "framework/runtime/util/BaseExtensions.h"
#include "game/services/sdk/SdkSettings.h"

namespace pv {
namespace {

constexpr std::string_view kNativeClass = "com.Ostrand.ane.NAPI";
// Used both as the scene object's name and as the name under which OnMessage is registered, so the
// extension's messages arrive only while it sends to exactly this name.
constexpr std::string_view kReceiverName = "NativeReceiver";
// What the defaults answer where no extension can share or save, and the referrer of an install nobody referred.
constexpr std::string_view kShareFailed = "0", kSaveFailed = "1", kNoInstallReferrer = "";
// The vibrator's strength per level.
constexpr int kVibrateMilliseconds = 100, kAmplitudePerLevel = 28, kVibrateRepeat = 1;

// Instance() makes a new object whenever Get() yields nothing, so the pointer must not be assumed
// to stay the same for the whole run.
engine::Handle<NativeExtensionBase> s_Instance;

// An answer about one video: its text and the job it names, 0 when it names none.
std::pair<std::string, int> VideoAnswer(const std::string& msg) {
    // The last bar is the one that counts, so "1|7" gives {"1", 7} and an earlier bar stays in the
    // text. When what follows is not a number above 0, nothing is cut off: "0.5|0" comes back
    // whole with job 0.
    const auto bar = msg.rfind('|');
    if (bar != std::string::npos)
        if (const auto job = engine::ParseInt(engine::Trim(std::string_view(msg).substr(bar + 1))); job && *job > 0)
            return {msg.substr(0, bar), *job};
    return {msg, 0};
}

} // namespace

std::string CurrentPlatform() {
    return device::Device::Profile().platform;
}
// The comparison is exact. A platform that matches neither this name nor the iPhone one gets the
// base component with its defaults.
bool IsAndroidPlatform() {
    return CurrentPlatform() == "Android";
}
bool IsIPhonePlatform() {
    return CurrentPlatform() == "IPhonePlayer";
}

NativeExtensionBase& NativeExtensionBase::Instance() {
    if (NativeExtensionBase* alive = s_Instance.Get()) return *alive;
    // s_Instance is filled only after AddComponent returns, so code that runs inside that call
    // must not use Instance(): it would find nothing and make a second object.
    engine::Object* object = engine::Object::Create(std::string(kReceiverName));
    engine::DontDestroyOnLoad(object);
    NativeExtensionBase* made = nullptr;
    if (IsAndroidPlatform())
        made = object->AddComponent<NativeExtension>();
    else if (IsIPhonePlatform())
        made = object->AddComponent<NativeExtensioniOS>();
    else
        made = object->AddComponent<NativeExtensionBase>();
    s_Instance = made;
    return *made;
}

void NativeExtensionBase::Awake() {
    // Replies are queued on the main loop from the extension's threads; the queue's component must exist first.
    MainLoop::Instance();
    // The receiver holds a bare `this`, so the registration must not outlive the component;
    // OnDestroy takes it back.
    engine::NativeCalls::AddReceiver(std::string(kReceiverName),
                                     engine::NativeCalls::Receiver(this, &NativeExtensionBase::OnMessage));
    // Virtual: the platform's own Init runs, now that the whole object is made.
    Init();
}

void NativeExtensionBase::OnDestroy() {
    // Only the current instance removes the shared name. Another component of this type being
    // destroyed leaves the live one's registration in place.
    if (s_Instance.Raw() == this) engine::NativeCalls::RemoveReceiver(kReceiverName);
}

void NativeExtensionBase::Init() {
    engine::Log::Info("NativeExtensionBase init done");
}

// The default hands the address to the device and has no use for the title; an empty address is
// ignored.
void NativeExtensionBase::OpenURL(const std::string& url, const std::string& title) {
    if (!url.empty()) device::Device::OpenExternally("open_url", url);
}

bool NativeExtensionBase::CheckStoragePermission() {
    return true;
}

// The defaults call back at once, inside the call itself, whereas the Android versions answer
// through the main loop's queue.
void NativeExtensionBase::ShareImage(const std::string&, const Callback& callback) {
    if (callback) callback(std::string(kShareFailed));
}
void NativeExtensionBase::ShareVideo(const std::string&, const Callback& callback) {
    if (callback) callback(std::string(kShareFailed));
}
// Without an extension nothing is saved, so the answer is a failure.
void NativeExtensionBase::SavePicture(const std::string&, const engine::Bytes&, const Callback& callback) {
    if (callback) callback(std::string(kSaveFailed));
}
void NativeExtensionBase::SaveVideo(const std::string&, const Callback& callback) {
    if (callback) callback(std::string(kSaveFailed));
}

// The defaults keep these values in the engine's preferences, while on Android they go to the
// extension, so the two stores do not see each other's entries.
void NativeExtensionBase::SetSqliteString(const std::string& key, const std::string& value) {
    engine::Preferences::SetString(key, value);
}
std::string NativeExtensionBase::GetSqliteString(const std::string& key, const std::string& defaultValue) {
    return engine::Preferences::GetString(key, defaultValue);
}

// Method names are matched exactly and form the contract with the extension: renaming one on a
// single side ends in the warning below and the message is dropped.
void NativeExtensionBase::OnMessage(std::string_view method, std::string_view message) {
    const std::string text(message);
    if (method == "OnCreateVideoResult") return OnCreateVideoResult(text);
    if (method == "OnCreateVideoProgress") return OnCreateVideoProgress(text);
    if (method == "OnApplicationForeground") return OnApplicationForeground(text);
    if (method == "OnAndroidBackKey") return OnAndroidBackKey();
    if (method == "TurnFromFbCallBack") return TurnFromFbCallBack(text);
    if (method == "TurnFromAdsCallBack") return TurnFromAdsCallBack(text);
    if (method == "TurnFromPushCallBack") return TurnFromPushCallBack(text);
    if (method == "TurnFromPushNotification") return TurnFromPushNotification(text);
    engine::Log::Warning("NativeExtension: unknown message {}", method);
}

// The payload's type depends on the answer: "1|7" raises a CreateVideoResult for job 7, a bare "1"
// raises the bool true. Handlers of this event have to expect both. The text is compared
// untrimmed, so anything but exactly "1" counts as a failure.
void NativeExtensionBase::OnCreateVideoResult(const std::string& msg) {
    const auto [text, job] = VideoAnswer(msg);
    if (job > 0)
        AppEventManager::DispatchEvent(AppEventType::SDK_Create_Video_Result_,
                                       CreateVideoResult{.jobId = job, .success = text == "1"});
    else
        AppEventManager::DispatchEvent(AppEventType::SDK_Create_Video_Result_, text == "1");
}

void NativeExtensionBase::OnCreateVideoProgress(const std::string& progressMsg) {
    const auto [text, job] = VideoAnswer(progressMsg);
    const auto progress = engine::ParseFloat(engine::Trim(text));
    // Text that is not a number raises no event, so listeners simply keep the last progress they
    // saw.
    if (!progress) return;
    if (job > 0)
        AppEventManager::DispatchEvent(AppEventType::SDK_Create_Video_Progress_,
                                       CreateVideoProgress{.jobId = job, .progress = *progress});
    else
        AppEventManager::DispatchEvent(AppEventType::SDK_Create_Video_Progress_, *progress);
}

void NativeExtensionBase::OnApplicationForeground(const std::string& hotCount) {
    // A count that cannot be read is sent as 0, so the event is raised for each such message.
    AppEventManager::DispatchEvent(AppEventType::SDK_App_Foreground_,
                                   engine::ParseInt(engine::Trim(hotCount)).value_or(0));
}

void NativeExtensionBase::OnAndroidBackKey() {
    AppEventManager::DispatchEvent(AppEventType::SDK_Android_BackKey_);
}

void NativeExtensionBase::TurnFromFbCallBack(const std::string& message) {
    if (message.empty()) return;
    // Escaped ampersands are turned back first, because the split into parameters below looks for
    // a plain '&'.
    const std::string text = engine::ReplaceAll(message, "&amp;", "&");
    // What follows the marker is the parameter list. At least two pieces joined by '&' are
    // required, so a link with a single parameter is logged as an error and changes nothing.
    const auto parts = engine::Split(text, "huevia?");
    if (parts.size() < 2) {
        engine::Log::Error("fb data error: {}", message);
        return;
    }
    if (parts[1].empty()) return;
    const auto pieces = engine::Split(parts[1], '&');
    if (pieces.size() <= 1) {
        engine::Log::Error("fb real data error: {}", message);
        return;
    }
    // Called only once the key has been found in the piece, so `at` is always a valid position.
    // The value is everything after the key, with each "aohiaj" turned into "+" before it is
    // decrypted.
    auto valueAfter = [](std::string_view piece, std::string_view key) {
        const auto at = piece.find(key);
        return engine::ReplaceAll(piece.substr(at + key.size()), "aohiaj", "+");
    };
    for (std::string_view piece : pieces) {
        if (piece.empty()) continue;
        // A piece that names a parameter but gives it no value changes nothing.
        if (piece.find("c_Event_id=") != std::string_view::npos) {
            if (std::string value = valueAfter(piece, "c_Event_id="); !value.empty()) mFbEventID = std::move(value);
        } else if (piece.find("c_type=") != std::string_view::npos) {
            if (std::string value = valueAfter(piece, "c_type="); !value.empty()) mFbType = std::move(value);
        }
    }
    // Without an event id the type is not decrypted either and stays as it was read.
    if (mFbEventID.empty()) return;
    const std::string& key = SdkSettings::Get().deepLinkKey;
    // Decrypt may yield nothing; the field then keeps the text it had, so readers can meet a value
    // that was never decrypted.
    if (!mFbType.empty())
        if (auto plain = BaseExtensions::Decrypt(mFbType, key)) mFbType = *plain;
    if (auto plain = BaseExtensions::Decrypt(mFbEventID, key)) mFbEventID = *plain;
    engine::Log::Info("TurnFromFbCallBack {}", message);
}

void NativeExtensionBase::TurnFromAdsCallBack(const std::string& message) {
    // Only logs, and only when a '&' follows "?action=". The test works on the raw message because
    // "&amp;" itself begins with '&'.
    const auto at = message.find("?action=");
    if (at != std::string::npos && message.find('&', at) != std::string::npos)
        engine::Log::Info("TurnFromAdsCallBack {}", engine::ReplaceAll(message, "&amp;", "&"));
}

void NativeExtensionBase::TurnFromPushCallBack(const std::string& message) {
    engine::Log::Info("TurnFromPushCallBack {}", message);
    const auto parts = engine::Split(message, ',');
    // Exactly two parts are needed, so a link that contains a comma itself splits into three and
    // gets only the first log line. Nothing is opened here.
    if (parts.size() == 2 && parts[0] == "open_deeplink" && !parts[1].empty())
        engine::Log::Info("TurnFromPushCallBack open deeplink {}", parts[1]);
}

void NativeExtensionBase::TurnFromPushNotification(const std::string& message) {
    engine::Log::Info("TurnFromPushNotification {}", message);
}

// ---- Android ----

void NativeExtensionAndroid::AnswerWithoutClass(std::string_view method, const Callback& callback,
                                                std::string_view failure) {
    engine::Log::Warning("NativeExtension: {} without the native class, answered \"{}\"", method, failure);
    // As the extension's own answers come: on the main thread, in a later frame.
    EventListener::callback(callback, std::string(failure));
}

std::string NativeExtensionAndroid::Call(std::string_view method, const std::vector<std::string>& args) {
    // The empty string is what makes the queries below fall back: it is not "true", so the yes/no
    // questions answer false without a check of their own.
    if (!m_HasClass) return {};
    return AndroidDevTools::CallJavaStatic(kNativeClass, method, args);
}

void NativeExtensionAndroid::Init() {
    NativeExtensionBase::Init();
    // The class is there when the device answers its methods.
    m_HasClass = engine::NativeCalls::Has(fmt::format("{}.Init", kNativeClass));
    if (!m_HasClass) engine::Log::Warning("NativeExtensionAndroid: the native class {} is not there", kNativeClass);
    engine::Log::Info("NativeExtensionAndroid init done");
    Call("Init", {SdkSettings::Get().appName});
}

void NativeExtensionAndroid::OpenURL(const std::string& url, const std::string& title) {
    Call("openWebView", {url, title});
}
bool NativeExtensionAndroid::CheckStoragePermission() {
    return Call("checkStoragePermission") == "true";
}
void NativeExtensionAndroid::ForceExit() {
    Call("forceExit");
}
void NativeExtensionAndroid::MoveToBack() {
    Call("moveToBack");
}
bool NativeExtensionAndroid::IsTablet() {
    return Call("isTablet") == "true";
}
int NativeExtensionAndroid::GetEnterType() {
    // 0 stands for no class or an unreadable answer; the base class answers 1 instead.
    return m_HasClass ? engine::ParseInt(Call("getEnterType")).value_or(0) : 0;
}
std::string NativeExtensionAndroid::TryGetAppOpenURLParam() {
    return Call("getFbBuffer");
}
std::string NativeExtensionAndroid::TryGetAppPushLaunchParam(const std::string& key) {
    return Call("getStringDataFromLaunchBundle", {key});
}
long long NativeExtensionAndroid::GetFreeStorageSpace() {
    if (!m_HasClass) return 0;
    // Asked once a run.
    if (mTotalBytes == -1) mTotalBytes = engine::ParseInt64(Call("getFreeStorageSpace")).value_or(-1);
    return mTotalBytes;
}
long long NativeExtensionAndroid::GetTotalStorageSpace() {
    return m_HasClass ? engine::ParseInt64(Call("getDeviceTotalBytes")).value_or(-1) : 0;
}
bool NativeExtensionAndroid::HasVibrator() {
    return Call("hasVibrator") == "true";
}
// The level is scaled linearly: level 3 sends "100", "84" and "1".
void NativeExtensionAndroid::DeviceVibrate(int vibrateLevel) {
    Call("vibrator", {std::to_string(kVibrateMilliseconds), std::to_string(vibrateLevel * kAmplitudePerLevel),
                      std::to_string(kVibrateRepeat)});
}
void NativeExtensionAndroid::CreateVideo(const std::string& imageFramePath, const std::string& outputPath, int fps,
                                         const std::string& otherInfo, int jobId) {
    std::vector<std::string> args = {imageFramePath, outputPath, std::to_string(fps), otherInfo};
    // The job number is a fifth argument, added only when above 0, so the native method is called
    // with either four or five arguments.
    if (jobId > 0) args.push_back(std::to_string(jobId));
    Call("generateVideo", args);
}
// The width and height are dropped; the extension gets only the path and the frame rate.
void NativeExtensionAndroid::StartRecordFrame(const std::string& outputPath, int, int, int fps) {
    Call("startRecordFrame", {outputPath, std::to_string(fps)});
}
void NativeExtensionAndroid::UpdateRecordFrame(const std::string& targetPicturePath) {
    Call("updateFrame", {targetPicturePath});
}
void NativeExtensionAndroid::StopRecordAction() {
    Call("stopRecord");
}
void NativeExtensionAndroid::ShareImage(const std::string& imagePath, const Callback& callback) {
    if (!m_HasClass) return AnswerWithoutClass("shareImage", callback, kShareFailed);
    // The EventListener is a temporary and is gone after this statement. The reply still finds its
    // way because the constructor has stored a copy of the callback under the listener's name, and
    // it did so before the native call starts.
    Call("shareImage", {imagePath, EventListener(callback).Name()});
}
void NativeExtensionAndroid::ShareVideo(const std::string& videoPath, const Callback& callback) {
    if (!m_HasClass) return AnswerWithoutClass("shareVideo", callback, kShareFailed);
    Call("shareVideo", {videoPath, EventListener(callback).Name()});
}
void NativeExtensionAndroid::SavePicture(const std::string& picName, const engine::Bytes& imageBytes,
                                         const Callback& callback) {
    if (!m_HasClass) return AnswerWithoutClass("savePicture", callback, kSaveFailed);
    // Arguments travel as strings, so the picture's bytes are sent as Base64, which takes about a
    // third more room than the image.
    Call("savePicture", {picName, engine::Base64Encode(imageBytes), EventListener(callback).Name()});
}
void NativeExtensionAndroid::SaveVideo(const std::string& videoPath, const Callback& callback) {
    if (!m_HasClass) return AnswerWithoutClass("saveVideo", callback, kSaveFailed);
    Call("saveVideo", {videoPath, EventListener(callback).Name()});
}
bool NativeExtensionAndroid::SetWallPaper(const engine::Bytes& imageBytes) {
    // An empty image is refused before the extension is called at all.
    if (imageBytes.empty() || !m_HasClass) return false;
    CheckStoragePermission();
    return Call("setWallPaper", {engine::Base64Encode(imageBytes)}) == "true";
}
void NativeExtensionAndroid::SetSqliteString(const std::string& key, const std::string& value) {
    Call("setSqliteString", {key, value});
}
std::string NativeExtensionAndroid::GetSqliteString(const std::string& key, const std::string& defaultValue) {
    return m_HasClass ? Call("getSqliteString", {key, defaultValue}) : std::string();
}
void NativeExtensionAndroid::AdjustTrackAdRevenue(const std::string& network, const std::string& unitId,
                                                  const std::string& placement, double revenue) {
    Call("adjustTraceAdRevenue", {network, unitId, placement, engine::FormatNumber(revenue)});
}
bool NativeExtensionAndroid::IsInstallApp(const std::string& packageName) {
    return Call("isInstallApp", {packageName}) == "true";
}
void NativeExtensionAndroid::SendMail(const std::string& target, const std::string& title, const std::string& content) {
    Call("sendMail", {target, title, content});
}
std::string NativeExtensionAndroid::GetWebviewVersion() {
    return Call("getWebviewVersion");
}
std::string NativeExtensionAndroid::GetChromeVersion() {
    return Call("getChromeVersion");
}
int NativeExtensionAndroid::GetSystemFontSize() {
    // Two fallbacks differ: 1 when the class answers something unreadable, 0 when there is no
    // class.
    return m_HasClass ? engine::ParseInt(Call("getSystemFontSize")).value_or(1) : 0;
}
void NativeExtensionAndroid::GetGoogleInstallRef(const Callback& callback) {
    if (!m_HasClass) return AnswerWithoutClass("getGoogleInstallRef", callback, kNoInstallReferrer);
    Call("getGoogleInstallRef", {EventListener(callback).Name()});
}

// Adds only a log line, so on iPhone the base class's defaults are what the game gets.
void NativeExtensioniOS::Init() {
    NativeExtensionBase::Init();
    engine::Log::Info("NativeExtensioniOS init done");
}

// ---- listener ----

EventListener::EventListener(NativeExtensionBase::Callback pCallback) {
    // The counter gives each listener a name of its own ("NAPIListener#1", then "#2"), so replies
    // to several open requests cannot be mixed up. It is atomic, so names stay unique even when
    // listeners are made on different threads.
    static std::atomic<int> s_Next = 0;
    m_Name = fmt::format("NAPIListener#{}", ++s_Next);
    engine::NativeCalls::AddReceiver(
        m_Name, [name = m_Name, listener = std::move(pCallback)](std::string_view, std::string_view message) {
            // One reply a listener.
            engine::NativeCalls::RemoveReceiver(name);
            callback(listener, std::string(message));
        });
}

// Both arguments are moved into the queued task, so it does not depend on the caller's variables.
// An empty listener is accepted: the task runs and does nothing.
void EventListener::callback(std::function<void(const std::string&)> listener, std::string data) {
    MainLoop::DispatchMainQueue([listener = std::move(listener), data = std::move(data)] {
        if (listener) listener(data);
    });
}

} // namespace pv
