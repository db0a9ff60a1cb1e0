/*
 * Turns load calls for local files and textures into shared requests, queues them by priority and
 * reads them in a fixed set of routines that advance frame by frame. A call first works out the
 * location; a request already running or queued for it gains the new callbacks and one more count,
 * otherwise a new request is queued. A worker takes it off the queue, lists it as running, reads
 * it (a texture is then decoded), unlists it and finishes it, which runs the callbacks. An abort
 * only lowers a count and may set a flag, which the worker notices at its next check.
 */
#include "framework/runtime/io/FileLoader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/assets/Bundle.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/HttpClient.h"
#include "framework/runtime/io/FileUtil.h"
#include "framework/runtime/io/ImageDecoder.h"
#include "framework/runtime/net/NetLoader.h"

namespace pv {
namespace {

engine::TextureOptions TextureOptionsOf(const TextureLoadRequest& request) {
    engine::TextureOptions options;
    options.keepPixels = !request.markNonReadable();
    return options;
}

// What a texture request's read gave: the encoded image, or the error it finishes with.
struct Encoded {
    // Exactly one of the two is set by the functions below, so the texture worker decodes only
    // when bytes are present and otherwise finishes with the error.
    std::optional<engine::Bytes> bytes;
    std::optional<std::string> error;
};

// From a bundle or a web request once its read is over (or never started: `read` is null).
Encoded FromRead(const TextureLoadRequest& request, const engine::HttpRequest* read) {
    const bool readOk = read && read->Succeeded();
    Encoded out;
    if (request.isBundle()) {
        // The bundle is opened only for a read that succeeded and is still wanted, so a null
        // bundle below stands for a failed read, a missing reader or a body that would not open.
        // The abort is tested first to keep it apart from those.
        std::unique_ptr<engine::Bundle> bundle =
            readOk && !request.isAbort() ? engine::Bundle::OpenMemory(read->Body(), request.srcPath()) : nullptr;
        if (request.isAbort())
            out.error = "Texture AssetBundle Load Abort!";
        else if (!bundle)
            out.error = "Texture AssetBundle Load Error!";
        else
            out.bytes = bundle->LoadBytes(request.textureName()).value_or(engine::Bytes{});
        // The asset's bytes are already held in the result, so the bundle can go before the image
        // is decoded. An asset missing from the bundle gives empty bytes, not an error, and leaves
        // the verdict to the decoder.
        if (bundle) bundle->Unload();
    } else if (request.isAbort()) {
        out.error = "Request aborted";
    } else if (!readOk) {
        out.error = read ? read->ErrorText() : std::string("no reader for local files");
    } else {
        out.bytes = read->Body();
    }
    return out;
}

// From a file read at once.
Encoded FromFile(TextureLoadRequest& request) {
    auto bytes = engine::ReadFile(request.filePath());
    // Progress 1 is reported before the outcome is known, even when the file was missing. A
    // progress callback may abort the request here, which is why the abort is tested after this
    // call and not before it.
    request.OnTick(1);
    Encoded out;
    if (request.isAbort())
        out.error = bytes ? "Request aborted" : "texture file not found!";
    else if (!bytes)
        out.error = "texture bytes is null!";
    else
        out.bytes = std::move(*bytes);
    return out;
}

} // namespace

// The location is built from m_SrcPath, not from the parameter, which has been moved from by then.
// This relies on m_SrcPath being declared before m_FilePath.
template <class T>
BaseLoadRequest<T>::BaseLoadRequest(std::string srcPath, FilePathType pathType, LoadPriority priority)
    : m_SrcPath(std::move(srcPath)), m_FilePath(LocationOf(m_SrcPath, pathType)), m_Priority(priority) {}

template <class T>
std::string BaseLoadRequest<T>::LocationOf(const std::string& path, FilePathType pathType) {
    switch (pathType) {
    case FilePathType::www_StreamingAssets_sub:
        return FileUtil::GetStreamingAssetsPathForWWW() + path;
    case FilePathType::www_Persistent_sub:
        return "file://" + AppPathDefine::PersistentDataPath() + "/" + path;
    case FilePathType::www_Persistent_full:
    case FilePathType::www_Persistent_full_force:
        return "file://" + path;
    case FilePathType::Persistent_full:
        return path;
    }
    return path;
}

template <class T>
void BaseLoadRequest<T>::AddCallbackListener(FinishCallback onFinish, ProgressCallback onProgress, int callbackID) {
    if (!onFinish && !onProgress) return;
    const bool listed = std::any_of(m_CallbackList.begin(), m_CallbackList.end(), [&](const CallbackInfo& info) {
        return info.finishCallback == onFinish && info.progressCallback == onProgress && info.callbackID == callbackID;
    });
    // The entry is dropped when it repeats one, but a caller that joined has already been counted,
    // so two identical loads still need two aborts.
    if (!listed) m_CallbackList.push_back({std::move(onFinish), std::move(onProgress), callbackID});
}

template <class T>
void BaseLoadRequest<T>::Abort() {
    // With two holders the count goes 2, 1, 0 and only the second call sets the flag. Clamping at
    // zero keeps surplus aborts from pushing the count negative, where later references would not
    // bring it back above zero.
    if (--m_ReferenceCount <= 0) {
        m_ReferenceCount = 0;
        m_IsAbort = true;
    }
}

// Takes back an abort for a new holder, who becomes the single count. If the worker has not yet
// looked at the flag, the read carries on as if it had not been aborted.
template <class T>
void BaseLoadRequest<T>::Restore() {
    m_IsAbort = false;
    if (m_ReferenceCount <= 0) m_ReferenceCount = 1;
}

template <class T>
void BaseLoadRequest<T>::MarkStarted() {
    m_StartTime = engine::Time::time();
}

template <class T>
void BaseLoadRequest<T>::OnTick(float progress) {
    if (m_IsAbort || m_IsDone) return;
    // The last value is stored even when it falls, and callbacks run only on a rise: ticks of 0.3,
    // 0.3 and 0.5 report 0.3 and 0.5. The loop goes by index because a callback may add a listener
    // and reallocate the list.
    const float previous = std::exchange(m_LastProgress, progress);
    if (progress > previous)
        for (std::size_t i = 0; i < m_CallbackList.size(); ++i)
            if (auto callback = m_CallbackList[i].progressCallback) callback(progress);
}

template <class T>
void BaseLoadRequest<T>::CallOnProgress(float progress, bool ignoreIfSame) {
    const float difference = std::abs(progress - m_LastProgress);
    // The first test is relative to the larger value; the second catches two zeros, where the
    // relative limit is itself zero and 0 < 0 fails. A last tick of 1 followed by the closing 1 is
    // thus reported once.
    if (ignoreIfSame && (difference < 1e-6f * std::max(std::abs(progress), std::abs(m_LastProgress)) ||
                         difference < 8 * std::numeric_limits<float>::denorm_min()))
        return;
    for (std::size_t i = 0; i < m_CallbackList.size(); ++i)
        if (auto callback = m_CallbackList[i].progressCallback) callback(progress);
}

template <class T>
void BaseLoadRequest<T>::Finish(std::optional<std::string> error) {
    m_IsDone = true;
    m_Error = std::move(error);
    // An aborted request is still marked done and keeps its error, but nobody is called.
    if (m_IsAbort) return;
    if (!m_Error) CallOnProgress(1, true);
    // Holding a reference to itself keeps the request alive should a callback release the others.
    const std::shared_ptr<T> self = this->shared_from_this();
    for (std::size_t i = 0; i < m_CallbackList.size(); ++i) {
        // Copied, not referenced: the callback may load the same path or add a listener, and a
        // growing list would move the entry while it is being called.
        const CallbackInfo info = m_CallbackList[i];
        if (info.finishCallback) info.finishCallback(self, info.callbackID);
    }
}

// The template bodies live in this source file, so each request type needs its instantiation here;
// without it, other sources using that type would not link.
template class BaseLoadRequest<FileLoadRequest>;
template class BaseLoadRequest<TextureLoadRequest>;

// Persistent_full alone turns the web request off. The texture name comes from m_SrcPath because
// the base has already taken the parameter: "ui/hero.png" gives "hero".
TextureLoadRequest::TextureLoadRequest(std::string srcPath, FilePathType pathType, LoadPriority priority,
                                       bool markNonReadable, bool isBundle)
    : BaseLoadRequest(std::move(srcPath), pathType, priority),
      m_UseWebRequest(pathType != FilePathType::Persistent_full), m_MarkNonReadable(markNonReadable),
      m_IsBundle(isBundle), m_TextureName(std::filesystem::path(m_SrcPath).stem().string()) {}

void FileLoader::OnInit() {
    for (int i = 0; i < FileWorkerCount; ++i)
        StartRoutine(FileWorker(engine::Handle<FileLoader>(this)));
    for (int i = 0; i < TextureWorkerCount; ++i)
        StartRoutine(TextureWorker(engine::Handle<FileLoader>(this)));
}

// Local reads are delivered by the HTTP client's poll; the download service polls it too when it runs.
void FileLoader::Update() {
    if (const auto& client = NetLoader::HttpClient()) client->Poll();
}

template <class R>
void FileLoader::Enqueue(CustomQueue<std::shared_ptr<R>>& queue, std::shared_ptr<R> request) {
    switch (request->priority()) {
    case LoadPriority::High: {
        std::size_t at = 0;
        // Passes the leading requests whose priority value is above zero and inserts before the
        // first that is not: values 2, 1, 0, 0 give index 2. Requests behind that point are not
        // looked at.
        while (at < queue.Count() && static_cast<int>((*queue.At(at))->priority()) > 0)
            ++at;
        queue.Insert(at, std::move(request));
        return;
    }
    case LoadPriority::Top:
    case LoadPriority::Independent:
    case LoadPriority::Immediate:
        queue.InsertToFirst(std::move(request));
        return;
    default:
        queue.Enqueue(std::move(request));
    }
}

namespace {

template <class R>
std::shared_ptr<R> FindSame(const std::vector<std::shared_ptr<R>>& running,
                            const CustomQueue<std::shared_ptr<R>>& queue, const std::string& location) {
    // Requests match by resolved location, not by the path the caller passed. Running ones are
    // searched before queued ones.
    auto same = [&](const std::shared_ptr<R>& request) { return request->filePath() == location; };
    auto found = std::find_if(running.begin(), running.end(), same);
    return found != running.end() ? *found : queue.Find(same);
}

template <class R>
std::shared_ptr<R> Join(const std::shared_ptr<R>& existing) {
    // A request whose holders all aborted stays in its list until a worker drops or finishes it,
    // so it can still be revived here instead of being read anew.
    if (existing->isAbort())
        existing->Restore();
    else
        existing->AddReference();
    return existing;
}

} // namespace

FileLoadRequestPtr FileLoader::LoadFile(const std::string& path, FilePathType pathType, LoadPriority priority,
                                        FileLoadRequest::FinishCallback onFinish,
                                        FileLoadRequest::ProgressCallback onProgress, int callbackID) {
    // Built before the search because its constructor resolves the location to look for; it is
    // thrown away when another request already covers that location.
    auto request = std::make_shared<FileLoadRequest>(path, pathType, priority);
    if (auto existing = FindSame(m_CurrentFileLoadRequestList, m_FileLoadQueue, request->filePath())) {
        Join(existing)->AddCallbackListener(std::move(onFinish), std::move(onProgress), callbackID);
        return existing;
    }
    request->AddCallbackListener(std::move(onFinish), std::move(onProgress), callbackID);
    Enqueue(m_FileLoadQueue, request);
    return request;
}

TextureLoadRequestPtr FileLoader::LoadTexture(const std::string& path, FilePathType pathType, LoadPriority priority,
                                              bool markNonReadable, bool isBundle,
                                              TextureLoadRequest::FinishCallback onFinish,
                                              TextureLoadRequest::ProgressCallback onProgress, int callbackID) {
    // With the flag off, a plain texture is read directly instead of through the HTTP client. The
    // type changes before the request is built, so the location used for merging changes too.
    // Bundles and www_Persistent_full_force are left as they are.
    if (pathType == FilePathType::www_Persistent_full && !m_Use_WebRequest_LoadSandboxTextureFile && !isBundle)
        pathType = FilePathType::Persistent_full;
    auto request = std::make_shared<TextureLoadRequest>(path, pathType, priority, markNonReadable, isBundle);
    if (auto existing = FindSame(m_CurrentTextureLoadRequestList, m_TextureLoadQueue, request->filePath())) {
        Join(existing)->AddCallbackListener(std::move(onFinish), std::move(onProgress), callbackID);
        return existing;
    }
    request->AddCallbackListener(std::move(onFinish), std::move(onProgress), callbackID);
    Enqueue(m_TextureLoadQueue, request);
    return request;
}

void FileLoader::AbortLoadRequest(const std::string& srcPath) {
    if (srcPath.empty()) return;
    // Compares the path as the caller gave it, not the location. Only the first match loses a
    // count, running requests before queued ones and textures before files within each.
    auto same = [&](const auto& request) { return request->srcPath() == srcPath; };
    if (auto at = std::find_if(m_CurrentTextureLoadRequestList.begin(), m_CurrentTextureLoadRequestList.end(), same);
        at != m_CurrentTextureLoadRequestList.end())
        return (*at)->Abort();
    if (auto at = std::find_if(m_CurrentFileLoadRequestList.begin(), m_CurrentFileLoadRequestList.end(), same);
        at != m_CurrentFileLoadRequestList.end())
        return (*at)->Abort();
    if (auto queued = m_TextureLoadQueue.Find(same)) return queued->Abort();
    if (auto queued = m_FileLoadQueue.Find(same)) queued->Abort();
}

std::shared_ptr<engine::HttpRequest> FileLoader::StartRead(const std::string& location) {
    const auto& client = NetLoader::HttpClient();
    if (!client) return nullptr;
    const bool isUrl = location.starts_with("file://") || location.starts_with("jar:file://");
    return client->Get(isUrl ? location : "file://" + location);
}

engine::Routine FileLoader::FileWorker(engine::Handle<FileLoader> self) {
    while (self) {
        FileLoadRequestPtr request;
        while (self && !request) {
            request = self->m_FileLoadQueue.Dequeue();
            if (!request) break;
            // A dropped request is not finished: its callbacks do not run and isDone stays false.
            if (request->isAbort()) request = nullptr; // dropped; the next one in the same frame
        }
        if (!request) {
            co_await engine::NextFrame();
            continue;
        }
        self->m_CurrentFileLoadRequestList.push_back(request);
        request->MarkStarted();
        auto read = StartRead(request->filePath());
        // The loop touches only the request and the read, both held by this routine, so it stays
        // valid if the loader goes away during a wait. The handle is tested again before the
        // loader's lists are used.
        while (read && !read->IsDone() && !request->isAbort()) {
            request->OnTick(read->Progress());
            co_await engine::NextFrame();
        }
        std::optional<std::string> error;
        if (!read)
            error = "no reader for local files";
        else if (read->IsDone() && !read->Succeeded())
            error = read->ErrorText();
        else if (request->isAbort())
            error = "www aborted";
        else
            request->m_Bytes = read->Body();
        // Comes before the handle test so the read is let go even when the loader no longer
        // exists.
        if (read) read->Abort();
        if (!self) co_return;
        // Unlisted before finishing, so a callback that loads the same location starts a new read
        // instead of joining a request whose callbacks are already running.
        std::erase(self->m_CurrentFileLoadRequestList, request);
        request->Finish(std::move(error));
        co_await engine::NextFrame();
    }
}

engine::Routine FileLoader::TextureWorker(engine::Handle<FileLoader> self) {
    while (self) {
        TextureLoadRequestPtr request;
        while (self && !request) {
            request = self->m_TextureLoadQueue.Dequeue();
            if (!request) break;
            if (request->isAbort()) request = nullptr;
        }
        if (!request) {
            co_await engine::NextFrame();
            continue;
        }
        self->m_CurrentTextureLoadRequestList.push_back(request);
        request->MarkStarted();
        Encoded encoded;
        // A bundle goes through the HTTP client whatever its path type, since only FromRead can
        // unpack one.
        if (request->isBundle() || request->useWebRequest()) {
            auto read = StartRead(request->filePath());
            while (read && !read->IsDone() && !request->isAbort()) {
                request->OnTick(read->Progress());
                co_await engine::NextFrame();
            }
            encoded = FromRead(*request, read.get());
            if (read) read->Abort();
        } else {
            encoded = FromFile(*request);
        }
        std::optional<std::string> error = std::move(encoded.error);
        // Decoded off the main thread, made into a texture in its turn.
        if (encoded.bytes) {
            // The name is a reference into the request, which this routine keeps alive across the
            // wait for the decoder.
            const std::string& textureName = request->isBundle() ? request->textureName() : request->srcPath();
            request->m_Texture =
                co_await ImageDecoder::LoadTexture(std::move(*encoded.bytes), TextureOptionsOf(*request), textureName);
            if (!request->m_Texture) error = "LoadImage() failed!";
        }
        // Decoding may have taken several frames, so the loader is tested again. An abort made
        // meanwhile does not stop the decoding; Finish then leaves the callbacks out.
        if (!self) co_return;
        std::erase(self->m_CurrentTextureLoadRequestList, request);
        request->Finish(std::move(error));
        co_await engine::NextFrame();
    }
}

void FileLoader::LoadFileAsync(const std::string& fullPath, FileResult result,
                               FileLoadRequest::ProgressCallback progress) {
    LoadFile(fullPath, FilePathType::www_Persistent_full, LoadPriority::Normal,
             FileLoadRequest::FinishCallback([result = std::move(result)](const FileLoadRequestPtr& request, int) {
                 // An empty file counts as a failure here. The pointer passed on leads into the
                 // request, so a receiver that needs the bytes beyond the life of the request must
                 // copy them. After a full abort the result is not called.
                 const bool ok = request->isDone() && !request->error() && !request->bytes().empty();
                 result(ok, ok ? &request->bytes() : nullptr);
             }),
             std::move(progress), -1);
}

void FileLoader::LoadTextureAsync(const std::string& fullPath, TextureResult result,
                                  TextureLoadRequest::ProgressCallback progress) {
    LoadTexture(
        fullPath, FilePathType::www_Persistent_full, LoadPriority::Normal, true, false,
        TextureLoadRequest::FinishCallback([result = std::move(result)](const TextureLoadRequestPtr& request, int) {
            const bool ok = request->isDone() && !request->error() && request->texture();
            result(ok, ok ? request->texture() : nullptr);
        }),
        std::move(progress), -1);
}

void FileLoader::LoadTextureAsync_Net(const std::string& fullPath, TextureResult result,
                                      TextureLoadRequest::ProgressCallback progress) {
    LoadTexture(
        fullPath, FilePathType::Persistent_full, LoadPriority::Normal, true, false,
        TextureLoadRequest::FinishCallback([result = std::move(result)](const TextureLoadRequestPtr& request, int) {
            const bool ok = request->isDone() && !request->error() && request->texture();
            result(ok, ok ? request->texture() : nullptr);
        }),
        std::move(progress), -1);
}

} // namespace pv
