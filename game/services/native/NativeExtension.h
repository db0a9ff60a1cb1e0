#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Bytes.h"
#include "engine/scene/Component.h"

namespace pv {

/// What the extension answers about one video it encodes, raised as `SDK_Create_Video_Result_` and
/// `SDK_Create_Video_Progress_`. `jobId` is the number the video was asked for under; an answer that names no job is
/// raised as the plain bool or float.
struct CreateVideoResult {
    int jobId = 0;
    bool success = false;
};
struct CreateVideoProgress {
    int jobId = 0;
    float progress = 0;
};

/// The platform's name as the device reports it ("Android", "IPhonePlayer", ...).
std::string CurrentPlatform();
bool IsAndroidPlatform();
bool IsIPhonePlatform();

/// The one place where the game talks to the phone's native extension. Its defaults are the whole behaviour on
/// platforms without the extension; NativeExtensionAndroid calls the extension's class. Replies to a callback always
/// arrive on the main thread, in a later frame than the call. Messages of the extension ("NativeReceiver") raise
/// their app events. Main thread.
class NativeExtensionBase : public engine::Component {
public:
    using Callback = std::function<void(const std::string&)>;

    /// The receiver object "NativeReceiver" (made on first use, survives scene changes) with the component of the
    /// device's platform.
    static NativeExtensionBase& Instance();

    virtual void Init();
    virtual void OpenURL(const std::string& url, const std::string& title);
    virtual bool CheckStoragePermission();
    virtual void ForceExit() {}
    virtual void MoveToBack() {}
    virtual bool IsTablet() { return false; }
    virtual int GetEnterType() { return 1; }
    virtual std::string TryGetAppOpenURLParam() { return {}; }
    virtual std::string TryGetAppPushLaunchParam(const std::string& key) { return {}; }
    /// Bytes; -1 when unknown.
    virtual long long GetFreeStorageSpace() { return -1; }
    virtual long long GetTotalStorageSpace() { return -1; }
    virtual bool HasVibrator() { return false; }
    virtual void DeviceVibrate(int vibrateLevel) {}
    /// Its answers name `jobId` when it is above 0.
    virtual void CreateVideo(const std::string& imageFramePath, const std::string& outputPath, int fps,
                             const std::string& otherInfo, int jobId) {}
    virtual void StartRecordFrame(const std::string& outputPath, int width, int height, int fps) {}
    virtual void UpdateRecordFrame(const std::string& targetPicturePath) {}
    virtual void StopRecordAction() {}
    /// Replies "0" failed, "2" cancelled, anything else shared.
    virtual void ShareImage(const std::string& imagePath, const Callback& callback);
    virtual void ShareVideo(const std::string& videoPath, const Callback& callback);
    /// Replies the number of a SavePhotoResult.
    virtual void SavePicture(const std::string& picName, const engine::Bytes& imageBytes, const Callback& callback);
    virtual void SaveVideo(const std::string& videoPath, const Callback& callback);
    virtual bool SetWallPaper(const engine::Bytes& imageBytes) { return false; }
    virtual void SetSqliteString(const std::string& key, const std::string& value);
    virtual std::string GetSqliteString(const std::string& key, const std::string& defaultValue);
    virtual void AdjustTrackAdRevenue(const std::string& network, const std::string& unitId,
                                      const std::string& placement, double revenue) {}
    virtual bool IsInstallApp(const std::string& packageName) { return false; }
    virtual void SendMail(const std::string& target, const std::string& title, const std::string& content) {}
    virtual std::string GetWebviewVersion() { return {}; }
    virtual std::string GetChromeVersion() { return {}; }
    virtual int GetSystemFontSize() { return 1; }
    virtual void GetGoogleInstallRef(const Callback& callback) {}

    // The extension's messages. The video's answers end in "|" and the job's number when they name one.
    void OnCreateVideoResult(const std::string& msg);
    void OnCreateVideoProgress(const std::string& progressMsg);
    void OnApplicationForeground(const std::string& hotCount);
    void OnAndroidBackKey();
    void TurnFromFbCallBack(const std::string& message);
    void TurnFromAdsCallBack(const std::string& message);
    void TurnFromPushCallBack(const std::string& message);
    void TurnFromPushNotification(const std::string& message);

    /// The parameters of the last social-network deep link.
    std::string mFbEventID, mFbType;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnMessage(std::string_view method, std::string_view message);
};

/// Calls the native class "com.Ostrand.ane.NAPI". Until Init has made the class handle, calls do nothing, queries
/// answer false, 0 or empty, and calls with a listener answer that they failed.
class NativeExtensionAndroid : public NativeExtensionBase {
public:
    void Init() override;
    void OpenURL(const std::string& url, const std::string& title) override;
    bool CheckStoragePermission() override;
    void ForceExit() override;
    void MoveToBack() override;
    bool IsTablet() override;
    int GetEnterType() override;
    std::string TryGetAppOpenURLParam() override;
    std::string TryGetAppPushLaunchParam(const std::string& key) override;
    long long GetFreeStorageSpace() override;
    long long GetTotalStorageSpace() override;
    bool HasVibrator() override;
    void DeviceVibrate(int vibrateLevel) override;
    void CreateVideo(const std::string& imageFramePath, const std::string& outputPath, int fps,
                     const std::string& otherInfo, int jobId) override;
    void StartRecordFrame(const std::string& outputPath, int width, int height, int fps) override;
    void UpdateRecordFrame(const std::string& targetPicturePath) override;
    void StopRecordAction() override;
    void ShareImage(const std::string& imagePath, const Callback& callback) override;
    void ShareVideo(const std::string& videoPath, const Callback& callback) override;
    void SavePicture(const std::string& picName, const engine::Bytes& imageBytes, const Callback& callback) override;
    void SaveVideo(const std::string& videoPath, const Callback& callback) override;
    bool SetWallPaper(const engine::Bytes& imageBytes) override;
    void SetSqliteString(const std::string& key, const std::string& value) override;
    std::string GetSqliteString(const std::string& key, const std::string& defaultValue) override;
    void AdjustTrackAdRevenue(const std::string& network, const std::string& unitId, const std::string& placement,
                              double revenue) override;
    bool IsInstallApp(const std::string& packageName) override;
    void SendMail(const std::string& target, const std::string& title, const std::string& content) override;
    std::string GetWebviewVersion() override;
    std::string GetChromeVersion() override;
    int GetSystemFontSize() override;
    void GetGoogleInstallRef(const Callback& callback) override;

protected:
    std::string Call(std::string_view method, const std::vector<std::string>& args = {});
    /// Without the class a call that answers through a listener answers `failure`, as the extension answers a call
    /// that failed, so that no caller waits for ever.
    static void AnswerWithoutClass(std::string_view method, const Callback& callback, std::string_view failure);
    bool m_HasClass = false;
    long long mTotalBytes = -1;
};

/// The instance the game uses on Android.
class NativeExtension : public NativeExtensionAndroid {};

class NativeExtensioniOS : public NativeExtensionBase {
public:
    void Init() override;
};

/// The listener that the extension calls back on a thread of its own; the reply is handed to the main thread and
/// reaches `listener` in a later frame. Each listener is answered once.
class EventListener {
public:
    explicit EventListener(NativeExtensionBase::Callback pCallback);
    /// The name the extension answers to.
    const std::string& Name() const { return m_Name; }
    /// The extension's entry.
    static void callback(std::function<void(const std::string&)> listener, std::string data);

private:
    std::string m_Name;
};

} // namespace pv
