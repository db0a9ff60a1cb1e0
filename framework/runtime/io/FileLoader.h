#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Bytes.h"
#include "engine/core/Delegate.h"
#include "engine/core/Routine.h"
#include "framework/runtime/core/Singleton.h"
#include "framework/runtime/net/NetLoadRequest.h"
#include "framework/runtime/util/CustomQueue.h"

namespace engine {
class HttpRequest;
class Texture;
} // namespace engine

namespace pv {

/// How a caller's path becomes the location read.
enum class FilePathType : std::int32_t {
    /// A path inside the built-in assets.
    www_StreamingAssets_sub = 0,
    /// A path below the persistent data folder.
    www_Persistent_sub = 1,
    www_Persistent_full = 2,
    www_Persistent_full_force = 3,
    /// A full path, read directly.
    Persistent_full = 4,
};

/// One read, shared by every caller who asked for the same location (one count each). Main thread only.
template <class T>
class BaseLoadRequest : public std::enable_shared_from_this<T> {
public:
    using FinishCallback = engine::Delegate<void(const std::shared_ptr<T>&, int)>;
    using ProgressCallback = engine::Delegate<void(float)>;
    struct CallbackInfo {
        FinishCallback finishCallback;
        ProgressCallback progressCallback;
        int callbackID = -1;
    };

    BaseLoadRequest(std::string srcPath, FilePathType pathType, LoadPriority priority);
    virtual ~BaseLoadRequest() = default;

    /// Ignored when both are empty or an equal entry is listed.
    void AddCallbackListener(FinishCallback onFinish, ProgressCallback onProgress, int callbackID);
    /// One holder lets go; the last marks it aborted.
    void Abort();
    void Restore();
    void AddReference() { ++m_ReferenceCount; }
    void OnTick(float progress);
    void CallOnProgress(float progress, bool ignoreIfSame);
    /// Stores the outcome; unless aborted, reports progress 1 on success and calls every caller.
    void Finish(std::optional<std::string> error);

    const std::string& srcPath() const { return m_SrcPath; }
    const std::string& filePath() const { return m_FilePath; }
    LoadPriority priority() const { return m_Priority; }
    bool isDone() const { return m_IsDone; }
    /// None on success.
    const std::optional<std::string>& error() const { return m_Error; }
    bool isAbort() const { return m_IsAbort; }
    int referenceCount() const { return m_ReferenceCount; }
    float startTime() const { return m_StartTime; }
    void MarkStarted();

    static std::string LocationOf(const std::string& path, FilePathType pathType);

protected:
    std::string m_SrcPath;
    std::string m_FilePath;
    LoadPriority m_Priority;
    bool m_IsDone = false;
    std::optional<std::string> m_Error;
    bool m_IsAbort = false;
    float m_StartTime = 0;
    float m_LastProgress = 0;
    int m_ReferenceCount = 1;
    std::vector<CallbackInfo> m_CallbackList;
};

class FileLoadRequest : public BaseLoadRequest<FileLoadRequest> {
public:
    using BaseLoadRequest::BaseLoadRequest;
    const engine::Bytes& bytes() const { return m_Bytes; }
    engine::Bytes m_Bytes;
};

class TextureLoadRequest : public BaseLoadRequest<TextureLoadRequest> {
public:
    TextureLoadRequest(std::string srcPath, FilePathType pathType, LoadPriority priority, bool markNonReadable,
                       bool isBundle);
    bool useWebRequest() const { return m_UseWebRequest; }
    bool markNonReadable() const { return m_MarkNonReadable; }
    bool isBundle() const { return m_IsBundle; }
    /// The file name without extension: the asset looked up in a bundle.
    const std::string& textureName() const { return m_TextureName; }
    const std::shared_ptr<engine::Texture>& texture() const { return m_Texture; }
    std::shared_ptr<engine::Texture> m_Texture;

private:
    bool m_UseWebRequest;
    bool m_MarkNonReadable;
    bool m_IsBundle;
    std::string m_TextureName;
};

using FileLoadRequestPtr = std::shared_ptr<FileLoadRequest>;
using TextureLoadRequestPtr = std::shared_ptr<TextureLoadRequest>;

/// Reads local files and textures without blocking a frame: two file reads and five texture reads at once, each
/// worker taking at most one request a frame and resting a frame after each. Requests for one location are merged;
/// an abort takes one holder's share, and the read is given up (without callbacks) only when every holder has
/// aborted. Reads go through the HTTP client's local URLs, which reach only the game's own folders. Main thread only.
class FileLoader : public ComponentSingleton<FileLoader> {
public:
    static constexpr int FileWorkerCount = 2;
    static constexpr int TextureWorkerCount = 5;

    FileLoadRequestPtr LoadFile(const std::string& path, FilePathType pathType, LoadPriority priority,
                                FileLoadRequest::FinishCallback onFinish, FileLoadRequest::ProgressCallback onProgress,
                                int callbackID);
    TextureLoadRequestPtr LoadTexture(const std::string& path, FilePathType pathType, LoadPriority priority,
                                      bool markNonReadable, bool isBundle, TextureLoadRequest::FinishCallback onFinish,
                                      TextureLoadRequest::ProgressCallback onProgress, int callbackID);
    void AbortLoadRequest(const std::string& srcPath);

    using FileResult = engine::Delegate<void(bool, const engine::Bytes*)>;
    using TextureResult = engine::Delegate<void(bool, const std::shared_ptr<engine::Texture>&)>;
    void LoadFileAsync(const std::string& fullPath, FileResult result, FileLoadRequest::ProgressCallback progress);
    void LoadTextureAsync(const std::string& fullPath, TextureResult result,
                          TextureLoadRequest::ProgressCallback progress);
    void LoadTextureAsync_Net(const std::string& fullPath, TextureResult result,
                              TextureLoadRequest::ProgressCallback progress);

    std::size_t QueuedFileCount() const { return m_FileLoadQueue.Count(); }
    std::size_t QueuedTextureCount() const { return m_TextureLoadQueue.Count(); }
    std::size_t ReadingCount() const {
        return m_CurrentFileLoadRequestList.size() + m_CurrentTextureLoadRequestList.size();
    }

protected:
    void OnInit() override;
    void Update() override;

private:
    template <class R>
    static void Enqueue(CustomQueue<std::shared_ptr<R>>& queue, std::shared_ptr<R> request);
    static engine::Routine FileWorker(engine::Handle<FileLoader> self);
    static engine::Routine TextureWorker(engine::Handle<FileLoader> self);
    static std::shared_ptr<engine::HttpRequest> StartRead(const std::string& location);

    CustomQueue<FileLoadRequestPtr> m_FileLoadQueue;
    CustomQueue<TextureLoadRequestPtr> m_TextureLoadQueue;
    std::vector<FileLoadRequestPtr> m_CurrentFileLoadRequestList;
    std::vector<TextureLoadRequestPtr> m_CurrentTextureLoadRequestList;
    bool m_Use_WebRequest_LoadSandboxTextureFile = true;
};

} // namespace pv
