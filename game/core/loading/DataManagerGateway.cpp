// The picture gateway of DataManager: where a picture's package, textures and bundles come from.

#include <filesystem>
#include <functional>
#include <source_location>
#include <string_view>

#include "engine/core/EnumNames.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/media/Image.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureLoad.h"
#include "framework/runtime/io/FileLoader.h"
#include "framework/runtime/io/FileWriter.h"
#include "framework/runtime/net/NetLoader.h"
#include "framework/runtime/util/TextureHelper.h"
#include "game/core/catalogue/MD5ConfigDataProxy.h"
#include "game/core/data/DataHelper.h"
#include "game/core/data/DataManager.h"
#include "game/core/loading/GameDataCacheManager.h"
#include "game/core/loading/Md5Records.h"
#include "game/core/net/GameNetUrlDefine.h"
#include "game/core/storage/GamePathDefine.h"
#include "game/paint/package/ImageData.h"
#include "game/paint/package/ImageDataParser.h"

namespace pv {

namespace {

// The error_code overload keeps the check from throwing, so a path that cannot be examined counts
// as absent. An empty path and a directory count as absent too.
bool FileExists(const std::string& path) {
    std::error_code failure;
    return !path.empty() && std::filesystem::is_regular_file(path, failure);
}

// None when no DataManager exists yet; the call does not create one. Download callbacks ask for
// the proxy again when the transfer lands instead of capturing it, so no raw pointer is held
// across the wait.
MD5ConfigDataProxy* MD5Proxy() {
    auto* registry = DataManager::InstanceNotAutoCreate();
    return registry ? registry->GetData<MD5ConfigDataProxy>() : nullptr;
}

// Call it only for a request that has failed, since it does not look at the error itself. Timeout
// is tested first, so a request flagged as both timed out and aborted is reported as a timeout.
LoadResultType NetFailure(const NetLoadRequest& request) {
    if (request.isTimeout()) return LoadResultType::Failed_NetLoadingTimeout;
    if (request.isAbort()) return LoadResultType::Failed_NetLoadingAbort;
    return LoadResultType::Failed;
}

// A thumbnail or UI image that is already on its way, for a view or for the background, is written when it lands.
bool AlreadyFetching(const std::shared_ptr<NetUrl>& url) {
    // Both kinds are asked for because a view fetches an image through LoadTexture while a
    // background download takes plain bytes, so one address can be under way as either.
    const NetLoader& net = NetLoader::Instance();
    return net.IsLoading(url, NetLoadType::Bytes) || net.IsLoading(url, NetLoadType::Texture);
}

// What is stored for a view to load later has at least the signature of an image.
bool IsImage(engine::ByteSpan bytes) {
    // Only the format is detected and nothing is decoded, which keeps background downloads cheap.
    // An HTML error page served in place of an image is turned away here.
    return engine::DetectImageFormat(bytes) != engine::ImageFormat::Unknown;
}

// For log lines only. A request without a url gives an empty text rather than a null dereference.
std::string CurrentUrl(const NetLoadRequest& request) {
    return request.url() ? request.url()->GetCurrentUrl() : std::string();
}

/// A texture of an image's bytes, named; none when they do not decode.
std::shared_ptr<engine::Texture> TextureOf(engine::ByteSpan bytes, const std::string& name, bool mipmaps) {
    auto image = engine::DecodeImage(bytes, name);
    if (!image) return nullptr;
    engine::TextureOptions options;
    // The filter follows from mipmaps: trilinear blends between mip levels and gains nothing
    // without them. The thumbnail built from a package passes false and gets bilinear; the line
    // texture passes true and gets trilinear.
    options.mipmaps = mipmaps;
    options.filter = mipmaps ? engine::FilterMode::Trilinear : engine::FilterMode::Bilinear;
    options.wrap = engine::WrapMode::Clamp;
    return engine::TextureFromImage(*image, options, name);
}

// Gives a texture that a loader or a render step produced the same name, filter and wrap rules
// that TextureOf sets for one without mipmaps. Clamping keeps the opposite edge from bleeding in
// at the border.
void Prepare(engine::Texture& texture, const std::string& name) {
    texture.SetName(name);
    texture.SetFilter(engine::FilterMode::Bilinear);
    texture.SetWrap(engine::WrapMode::Clamp);
}

// Wallpaper thumbnails have a digest of their own. The staleness check, the comparison after the
// download and the record must all use the type chosen here, or a fresh thumbnail would be judged
// against another image's digest.
PicMD5Type IconMD5Type(PicAspectType aType) {
    return aType == PicAspectType::Wallpaper ? PicMD5Type::ImageIcon_Wallpaper : PicMD5Type::ImageIcon;
}

/// The one way a request answers its receiver, who may be absent, with the request's callback id. Lives for one
/// statement or one callback, no longer than the receiver it refers to.
template <class Finish>
struct Reply {
    // A reference, not a copy. A callback that answers later has to capture onFinish itself and
    // build a new Reply from that capture; a stored Reply would dangle.
    const Finish& onFinish;
    int callbackID;

    /// The entry, retained for the receiver; without one a success is answered as a failure.
    template <class Entry>
    void Give(const std::shared_ptr<Entry>& entry, LoadResultType result) const {
        // The reference is taken before the receiver runs, so the entry is already its own when it
        // arrives, and the receiver must release it. This happens even when onFinish is empty.
        if (entry) entry->Retain();
        if (onFinish)
            onFinish(entry, entry ? result : (result == LoadResultType::Success ? LoadResultType::Failed : result),
                     callbackID);
    }
    /// An entry that the inner request already retained for this receiver, as it came.
    template <class Entry>
    void Pass(std::shared_ptr<Entry> entry, LoadResultType result) const {
        // There is no Retain here because the inner Give already took the receiver's reference. A
        // second one would have nobody to release it and would keep the entry in the cache.
        if (onFinish) onFinish(std::move(entry), result, callbackID);
    }
    /// No entry, with the failure as given.
    void Refuse(LoadResultType result) const {
        // The result goes out unchanged, so never refuse with Success: the receiver would get a
        // success with a null entry. Give guards against that pair, this does not.
        if (onFinish) onFinish(nullptr, result, callbackID);
    }
};

// Lets the compiler deduce the callback type, so the package and texture loaders share one Reply.
// The callback passed in must outlive the returned value.
template <class Finish>
Reply<Finish> ReplyTo(const Finish& onFinish, int callbackID) {
    return {onFinish, callbackID};
}

/// Whether the transfer failed. A failure other than an abort is logged as a warning of `where`, naming the subject
/// (`subjectName` = `subject`), the address and the error.
bool NetLoadFailed(const NetLoadRequest& request, std::string_view where, std::string_view subjectName,
                   const std::string& subject, std::source_location site = std::source_location::current()) {
    // An empty error text is what marks success; flags such as isAbort are looked at only after
    // that.
    if (request.error().empty()) return false;
    // An abort was asked for by a caller, so it leaves no warning in the log, but it still returns
    // true below and the caller stops.
    if (!request.isAbort())
        engine::Log::Line(engine::LogLevel::Warning,
                          fmt::format("DataManager: {}(): NetLoad error! {} = {}, url = {}, error = {}", where,
                                      subjectName, subject, CurrentUrl(request), request.error()),
                          site);
    return true;
}

/// Queues a downloaded file for writing and takes its digest record back when the write does not leave exactly
/// these bytes on disk, so that the file is fetched again rather than trusted.
void Store(const std::string& path, const engine::Bytes& bytes, bool useTempFile, Md5Records::Undo undo) {
    // With no path nothing will be written, so the digest record is taken back at once. The undo
    // is called without a test on each route, so the caller must pass one that can be called, even
    // if it does nothing.
    if (path.empty()) {
        undo();
        return;
    }
    // This only queues the write and returns. The undo travels with the callback and runs when the
    // writer reports back, possibly long after the receiver has had its entry.
    FileWriter::Instance().WriteFile(path, bytes, useTempFile,
                                     FileWriteCallback([path, size = bytes.size(), undo = std::move(undo)](
                                                           const std::shared_ptr<FileWriteRequest>& request) {
                                         // The file is read back instead of relying on a status
                                         // from the writer. The size is compared first as the
                                         // cheap test: 900 bytes on disk for a 1000 byte download
                                         // fail there, and equal sizes are then compared byte by
                                         // byte.
                                         auto written = engine::ReadFile(path);
                                         if (!written || written->size() != size || *written != request->bytes())
                                             undo();
                                     }));
}

/// What a background download checks and records: whether the bytes may be kept, and the digest record of kept ones
/// (taken back by Store when the write fails).
struct BackgroundFile {
    std::string path;
    // Asked first, with the bytes as they arrived. When it says no, nothing is recorded or written
    // and the download counts as failed.
    std::function<bool(const engine::Bytes&)> accept;
    // Run only for accepted bytes. It records the digest at once and returns the step that takes
    // the record back, which is handed on to Store.
    std::function<Md5Records::Undo(const engine::Bytes&)> record;
};

/// Fetches a file in the background, never aborted by views, and keeps it when it is accepted. `done` hears whether
/// the file is there: a transfer that another caller started first (index > 0) counts as there. Net failures are
/// logged as those of `where`, naming the subject.
void FetchToFile(const std::shared_ptr<NetUrl>& url, LoadPriority priority, BackgroundFile file, std::string where,
                 std::string subjectName, std::string subject, std::function<void(bool)> done) {
    // The callback owns all it needs by value, because the function that started the download has
    // long returned when it runs. `done` is called without a test, so it must not be empty; the
    // callers wrap their optional callback for this reason.
    NetLoader::Instance().Load_NotAbort(
        url, priority,
        NetLoader::FinishCallback([file = std::move(file), where = std::move(where),
                                   subjectName = std::move(subjectName), subject = std::move(subject),
                                   done = std::move(done)](const NetLoadRequestPtr& request, int index, int) {
            if (NetLoadFailed(*request, where, subjectName, subject)) return done(false);
            // Several callers may share one transfer. The first, index 0, checks and stores the
            // bytes, so a caller that joined with index 1 does not write the same file again.
            if (index == 0) {
                if (!file.accept(request->bytes())) return done(false);
                // The record is made while the arguments are evaluated, that is before the write
                // is queued. Store then holds the undo for the case that the write goes wrong.
                Store(file.path, request->bytes(), false, file.record(request->bytes()));
            }
            // This is reported once the bytes are accepted and the write is queued; it does not
            // wait for the disk.
            done(true);
        }));
}

} // namespace

// ---- picture packages ----

void DataManager::LoadImageData(const std::string& picNameID, LoadPriority priority, bool localOnly,
                                ImageDataProgress onProgress, ImageDataFinish onFinish, int callbackID) {
    // Without localOnly the digest decides: CheckUpdate downloads a stale package even when an
    // older one is in memory or on disk.
    LoadImageDataWith(picNameID, priority, localOnly ? ImageDataLoadType::LocalOnly : ImageDataLoadType::CheckUpdate,
                      std::move(onProgress), std::move(onFinish), callbackID);
}

void DataManager::LoadImageDataWithLoadType(const std::string& picNameID, LoadPriority priority,
                                            ImageDataLoadType loadType, ImageDataFinish onFinish, int callbackID) {
    LoadImageDataWith(picNameID, priority, loadType, {}, std::move(onFinish), callbackID);
}

// The shared path of the package loads. It settles first whether a download is required, then
// tries memory, then picks the source. onFinish may run before this returns, for instance on a
// cache hit or an unknown picture, so callers must have their state ready beforehand.
void DataManager::LoadImageDataWith(const std::string& picNameID, LoadPriority priority, ImageDataLoadType loadType,
                                    ImageDataProgress onProgress, ImageDataFinish onFinish, int callbackID) {
    auto picture = DataHelper::GetGenericPicData(picNameID);
    if (!picture) {
        ReplyTo(onFinish, callbackID).Refuse(LoadResultType::Failed);
        return;
    }
    // A built-in picture ships with the app, so neither load type below can turn it into a
    // download.
    const bool builtin = picture->GetIsLocal();
    bool download = false;
    // NeedUpdate downloads without asking the digest; CheckUpdate asks it; the other types leave
    // download false and take what is at hand first.
    if (loadType == ImageDataLoadType::NeedUpdate) {
        download = !builtin;
    } else if (loadType == ImageDataLoadType::CheckUpdate) {
        MD5ConfigDataProxy* md5 = MD5Proxy();
        // Without the digest proxy nothing is known to be stale, so the load carries on with the
        // stored copy.
        download = !builtin && md5 && md5->CheckPicUpdate(picNameID, PicMD5Type::ImageData);
    }
    // A required download must skip the memory cache, or the outdated package would be handed out
    // again.
    if (!download) {
        if (auto cached = GameDataCacheManager::Instance().GetImageDataCache(picNameID)) {
            // A cache hit still sends a start and a full progress report, so a progress display
            // sees the same sequence as in a real load. The first value is true only on the
            // network path, the second only at the start, the third is the fraction.
            if (onProgress) {
                onProgress({false, true, 0});
                onProgress({false, false, 1.0f});
            }
            ReplyTo(onFinish, callbackID).Give(cached, LoadResultType::Success);
            return;
        }
    }
    if (builtin) {
        LoadImageDataLocal(picNameID, true, priority, std::move(onProgress), std::move(onFinish), callbackID);
    } else if (download) {
        LoadImageDataNet(picture->GetPicNameID(), picture->GetPicDataType(), priority, std::move(onProgress),
                         std::move(onFinish), callbackID);
    } else if (loadType == ImageDataLoadType::LocalOnly) {
        // Local only means that a missing or unreadable file ends in a failure; no network attempt
        // follows.
        LoadImageDataLocal(picNameID, false, priority, std::move(onProgress), std::move(onFinish), callbackID);
    } else {
        // Copied out now so that the fallback below needs the picture's type only and does not
        // have to hold on to the picture.
        const PicDataType dataType = picture->GetPicDataType();
        LoadImageDataLocal(
            picNameID, false, priority, onProgress,
            [this, picNameID, dataType, priority, onProgress, onFinish](std::shared_ptr<IImageDataCache> entry,
                                                                        LoadResultType result, int id) {
                // The local load has already retained the entry for this request, so it is passed
                // on as it is.
                if (entry) {
                    ReplyTo(onFinish, id).Pass(std::move(entry), result);
                    return;
                }
                // Any local failure leads here, whether the file is absent, empty or does not
                // parse. Progress then starts over with the network's own start report, after the
                // local one.
                LoadImageDataNet(picNameID, dataType, priority, onProgress, onFinish, id);
            },
            callbackID);
    }
}

// Reads a package from the device in one of two ways: a downloaded file directly, within this
// call, and a built-in one through FileLoader with a later callback. Both end in finishWith, so
// parsing and caching follow the same rules.
void DataManager::LoadImageDataLocal(const std::string& picNameID, bool builtin, LoadPriority priority,
                                     ImageDataProgress onProgress, ImageDataFinish onFinish, int callbackID) {
    if (onProgress) onProgress({false, true, 0});
    auto finishWith = [picNameID, onFinish, callbackID](const engine::Bytes* bytes) {
        // A null pointer stands for a file that could not be read. An empty file is treated the
        // same way and never reaches the parser.
        if (!bytes || bytes->empty()) {
            ReplyTo(onFinish, callbackID).Refuse(LoadResultType::Failed);
            return;
        }
        auto& cache = GameDataCacheManager::Instance();
        // Another request may have cached this package while a built-in file was loading. Using
        // that entry saves a second parse and keeps all receivers on one shared package.
        auto entry = cache.GetImageDataCache(picNameID);
        if (!entry) {
            auto parsed = ImageDataParser::ToImageData(*bytes);
            if (!parsed) {
                ReplyTo(onFinish, callbackID).Refuse(LoadResultType::Failed);
                return;
            }
            entry = cache.CacheImageData(picNameID, std::move(parsed), false);
        }
        ReplyTo(onFinish, callbackID).Give(entry, LoadResultType::Success);
    };
    if (!builtin) {
        const std::string path = GamePathDefine::GetDownloadedImageDataPath(picNameID);
        if (!FileExists(path)) {
            ReplyTo(onFinish, callbackID).Refuse(LoadResultType::Failed);
            return;
        }
        // A direct read has no steps in between, so progress goes straight from 0 to 1.
        if (onProgress) onProgress({false, false, 1.0f});
        auto bytes = engine::ReadFile(path);
        // The pointer refers into the local optional. That holds only because finishWith uses the
        // bytes before it returns and does not keep them.
        finishWith(bytes ? &*bytes : nullptr);
        return;
    }
    // A sub path within the streaming assets, not a full path. AbortImageDataLoading names the
    // same sub path to find this request.
    const std::string subPath = GamePathDefine::GetLocalImageDataSubPath(picNameID);
    FileLoadRequest::ProgressCallback progress;
    // The wrapper is made only when somebody listens; otherwise the loader gets an empty callback.
    // Moving is fine because onProgress is not used again below.
    if (onProgress) progress = [onProgress = std::move(onProgress)](float value) { onProgress({false, false, value}); };
    FileLoader::Instance().LoadFile(
        subPath, FilePathType::www_StreamingAssets_sub, priority,
        FileLoadRequest::FinishCallback(
            [picNameID, finishWith, onFinish = std::move(onFinish)](const FileLoadRequestPtr& request, int id) {
                if (request->error()) {
                    engine::Log::Error("DataManager: _DoLoadImageData_Local(): FileLoad error! picNameID = {}, "
                                       "filePath = {}, error = {}",
                                       picNameID, request->filePath(), *request->error());
                    // An abort keeps its own result so that the receiver can tell a cancelled load
                    // from a broken file.
                    ReplyTo(onFinish, id)
                        .Refuse(request->isAbort() ? LoadResultType::Failed_LocalLoadingAbort : LoadResultType::Failed);
                    return;
                }
                finishWith(&request->bytes());
            }),
        std::move(progress), callbackID);
}

// Downloads a package, and only then checks, parses, caches and stores it, in that order. A
// package that fails a step is refused there and leaves neither a cache entry nor a file nor a
// digest record.
void DataManager::LoadImageDataNet(const std::string& picNameID, PicDataType dataType, LoadPriority priority,
                                   ImageDataProgress onProgress, ImageDataFinish onFinish, int callbackID) {
    if (onProgress) onProgress({true, true, 0});
    auto url = GameNetUrlDefine::GetPicImageDataUrl(picNameID, dataType);
    if (!url) {
        ReplyTo(onFinish, callbackID).Refuse(LoadResultType::Failed);
        return;
    }
    NetLoader::ProgressCallback progress;
    if (onProgress) progress = [onProgress = std::move(onProgress)](float value) { onProgress({true, false, value}); };
    NetLoader::Instance().Load(
        url, priority,
        NetLoader::FinishCallback([picNameID, onFinish](const NetLoadRequestPtr& request, int index, int id) {
            // Refers to the onFinish captured by this callback, which outlives the body, so one
            // reply can serve all the exits below.
            const auto reply = ReplyTo(onFinish, id);
            if (NetLoadFailed(*request, "_DoLoadImageData_Net", "picNameID", picNameID))
                return reply.Refuse(NetFailure(*request));
            auto& cache = GameDataCacheManager::Instance();
            // A caller that joined a transfer already running does not parse again. It takes what
            // the callback with index 0 put in the cache, which relies on that one running first;
            // if it was refused and nothing is cached, this one fails too.
            if (index != 0) {
                auto entry = cache.GetImageDataCache(picNameID);
                if (!entry) return reply.Refuse(LoadResultType::Failed);
                return reply.Give(entry, LoadResultType::Success);
            }
            const engine::Bytes& bytes = request->bytes();
            if (bytes.empty()) return reply.Refuse(LoadResultType::Failed);
            // The digest is compared before the parser sees the bytes, so a package that differs
            // from the catalogue's never replaces what is stored.
            if (!Md5Records::MatchesCatalogue(MD5Proxy(), picNameID, PicMD5Type::ImageData, bytes)) {
                engine::Log::Warning("DataManager: the package of {} does not match the catalogue's digest", picNameID);
                return reply.Refuse(LoadResultType::Failed);
            }
            auto parsed = ImageDataParser::ToImageData(bytes);
            if (!parsed) return reply.Refuse(LoadResultType::Failed);
            auto entry = cache.CacheImageData(picNameID, std::move(parsed), true);
            // Packages go through a temporary file, unlike the thumbnails and UI images, which
            // pass false. The receiver is answered right after this without waiting for the write.
            Store(GamePathDefine::GetDownloadedImageDataPath(picNameID), bytes, true,
                  Md5Records::RecordPicture(MD5Proxy(), picNameID, PicMD5Type::ImageData, bytes));
            reply.Give(entry, LoadResultType::Success);
        }),
        std::move(progress), callbackID);
}

// ---- textures ----

CheckPicNeedUpdateResult DataManager::CheckIfPicNeedUpdateFromNet(const std::string& picNameID, PicMD5Type md5Type) {
    auto picture = DataHelper::GetGenericPicData(picNameID);
    if (!picture) return {false, false};
    if (picture->GetIsLocal()) return {false, true};
    MD5ConfigDataProxy* md5 = MD5Proxy();
    return {md5 && md5->CheckPicUpdate(picNameID, md5Type), false};
}

void DataManager::LoadPicture(const std::string& picNameID, PicTextureType tType, PicAspectType aType,
                              PicSourceType sType, LoadPriority priority, bool recoverFromNetIfNotExist,
                              PictureFinish onFinish, int callbackID) {
    switch (tType) {
    // An unpainted thumbnail has the most sources: memory, its file, then the package or the
    // network. It is also the one kind handled by LoadThumbnail here that is checked for updates.
    case PicTextureType::NoPaint_Low:
        return LoadThumbnail(picNameID, tType, aType, sType, priority,
                             {.updateCheck = true, .buildFromPackage = true, .fetchThumbnail = true},
                             std::move(onFinish), callbackID);
    // The user's painted thumbnail is not checked against the catalogue. When no usable file
    // exists it is fetched only if the caller asked for recovery; otherwise the load fails.
    case PicTextureType::Paint_Low:
        return LoadThumbnail(picNameID, tType, aType, sType, priority, {.recover = recoverFromNetIfNotExist},
                             std::move(onFinish), callbackID);
    // With no sources switched on, the large painted picture comes from memory or from its file,
    // or the load fails.
    case PicTextureType::Paint_High:
        return LoadThumbnail(picNameID, tType, aType, sType, priority, ThumbnailSources{}, std::move(onFinish),
                             callbackID);
    case PicTextureType::NoPaint_Middle:
    // Line textures are made from the picture's package, so the source type is not needed. The
    // caller's priority is not passed either: the package is loaded at Normal.
    case PicTextureType::NoPaint_High:
        return LoadLineTexture(picNameID, tType, aType, std::move(onFinish), callbackID);
    case PicTextureType::NetImageIcon:
        return LoadNetImageIcon(picNameID, sType, priority, std::move(onFinish), callbackID);
    }
}

// Runs through memory, file and then the fallback that the flags permit. A stale thumbnail skips
// the first two, since both would show the old image.
void DataManager::LoadThumbnail(const std::string& picNameID, PicTextureType tType, PicAspectType aType,
                                PicSourceType sType, LoadPriority priority, bool updateCheck, bool buildFromPackage,
                                bool fetchThumbnail, bool recover, PictureFinish onFinish, int callbackID) {
    bool stale = false, builtin = false;
    if (updateCheck) {
        // The digest must belong to what would be fetched: the thumbnail's own when it can be
        // downloaded, the package's when the thumbnail can only be cut from the package.
        const PicMD5Type md5Type = fetchThumbnail ? IconMD5Type(aType) : PicMD5Type::ImageData;
        const auto check = CheckIfPicNeedUpdateFromNet(picNameID, md5Type);
        stale = check.needUpdate;
        builtin = check.isLocal;
    }
    auto& textures = DataCacheManager::Instance();
    if (!stale)
        if (auto cached = textures.GetTextureCache(picNameID, tType, aType))
            return ReplyTo(onFinish, callbackID).Give(cached, LoadResultType::Success);
    // A built-in picture's unpainted thumbnail has its own location. `builtin` is set only when
    // the update check ran, so for the painted kinds the ordinary path is used.
    const std::string target = builtin && tType == PicTextureType::NoPaint_Low
                                   ? GamePathDefine::GetBuiltinThumbnailPath(picNameID)
                                   : GamePathDefine::GetPicTexturePath(picNameID, tType, aType, sType, false);
    // What follows when there is no usable file: build from the package, fetch, or fail.
    auto withoutFile = [this, picNameID, tType, aType, priority, stale, builtin, updateCheck, buildFromPackage,
                        fetchThumbnail, recover, target, onFinish](int id, bool fileWasBroken) {
        // Recovery comes first and leads straight to the network. For a painted thumbnail this is
        // the one way on, as it can be neither built from a package nor checked for updates.
        if (!stale && recover) return LoadImageIconFromNet(picNameID, tType, aType, priority, onFinish, id);
        // A load that is not stale stops here unless it may build from the package, or had a
        // broken file that can be downloaded again. Paint_High has neither flag, so a missing or
        // broken file fails and the file stays untouched.
        if (!stale && !buildFromPackage && !(fileWasBroken && fetchThumbnail)) {
            ReplyTo(onFinish, id).Refuse(LoadResultType::Failed);
            return;
        }
        // For NoPaint_Low this sends a built-in picture to its package and a downloadable one to
        // the network, where the thumbnail alone is a smaller transfer than the package.
        if (builtin || !updateCheck || !fetchThumbnail)
            return BuildThumbnailFromPackage(picNameID, tType, aType, stale, target, onFinish, id);
        LoadImageIconFromNet(picNameID, tType, aType, priority, onFinish, id);
    };
    if (FileExists(target) && !stale) {
        FileLoader::Instance().LoadTexture(
            target, FilePathType::www_Persistent_full, priority, true, false,
            TextureLoadRequest::FinishCallback([picNameID, tType, aType, target, onFinish = std::move(onFinish),
                                                withoutFile](const TextureLoadRequestPtr& request, int id) {
                if (request->error() || !request->texture()) {
                    // An abort says nothing about the file, so it must not start a rebuild or a
                    // download that the caller has just cancelled.
                    if (request->isAbort()) {
                        ReplyTo(onFinish, id).Refuse(LoadResultType::Failed_LocalLoadingAbort);
                        return;
                    }
                    engine::Log::Error("DataManager: _DoLoadPicture(): FileLoad error! picNameID = {}, type = {}, "
                                       "filePath = {}, error = {}",
                                       picNameID, engine::EnumText(tType), target,
                                       request->error().value_or("no texture"));
                    // A stored thumbnail that does not decode is made again; a painted one is never deleted.
                    return withoutFile(id, true);
                }
                Prepare(*request->texture(), picNameID);
                auto entry =
                    DataCacheManager::Instance().CacheTexture(picNameID, tType, aType, request->texture(), false);
                ReplyTo(onFinish, id).Give(entry, LoadResultType::Success);
            }),
            {}, callbackID);
        return;
    }
    // No file was tried, so it cannot have been broken; hence false.
    withoutFile(callbackID, false);
}

// Makes a thumbnail from the icon bytes inside the picture's package and stores it at `target` for
// the next load. NoNeedUpdate does not rule out the network: LoadImageDataWith still downloads the
// package when neither memory nor disk has it.
void DataManager::BuildThumbnailFromPackage(const std::string& picNameID, PicTextureType tType, PicAspectType aType,
                                            bool stale, const std::string& target, PictureFinish onFinish,
                                            int callbackID) {
    LoadImageDataWithLoadType(
        picNameID, LoadPriority::Normal, stale ? ImageDataLoadType::NeedUpdate : ImageDataLoadType::NoNeedUpdate,
        [picNameID, tType, aType, target, onFinish = std::move(onFinish)](
            const std::shared_ptr<IImageDataCache>& package, LoadResultType result, int id) {
            if (!package) {
                // The package's own result is passed on, so a timeout or an abort remains visible
                // to whoever asked for the thumbnail.
                ReplyTo(onFinish, id).Refuse(result);
                return;
            }
            const std::shared_ptr<ImageData> data = package->GetImageData();
            std::shared_ptr<engine::Texture> texture;
            engine::Bytes icon;
            if (data) {
                // A copy, so that the bytes can later be moved into the writer without emptying
                // the package that others may share.
                icon = data->imageIconBytes;
                texture = TextureOf(icon, picNameID, false);
            }
            // The package was retained for this caller only: let go of it once the texture is made.
            package->Release();
            if (!texture) {
                ReplyTo(onFinish, id).Refuse(LoadResultType::Failed);
                return;
            }
            // Written only after the bytes have decoded, so an unreadable icon is never stored as
            // a thumbnail. The bytes may be moved because the texture is already made.
            if (!target.empty()) FileWriter::Instance().WriteFile(target, std::move(icon), false, {});
            auto entry = DataCacheManager::Instance().CacheTexture(picNameID, tType, aType, texture, false);
            ReplyTo(onFinish, id).Give(entry, LoadResultType::Success);
        },
        callbackID);
}

// Builds the line texture from the package and keeps it in memory only, never as a file. Middle
// and High are cached under their own types, so each is made from the package separately.
void DataManager::LoadLineTexture(const std::string& picNameID, PicTextureType tType, PicAspectType aType,
                                  PictureFinish onFinish, int callbackID) {
    // The package's digest decides because the lines are part of the package. A stale one skips
    // the cached texture and forces a new download.
    const bool stale = CheckIfPicNeedUpdateFromNet(picNameID, PicMD5Type::ImageData).needUpdate;
    if (!stale)
        if (auto cached = DataCacheManager::Instance().GetTextureCache(picNameID, tType, aType))
            return ReplyTo(onFinish, callbackID).Give(cached, LoadResultType::Success);
    LoadImageDataWithLoadType(
        picNameID, LoadPriority::Normal, stale ? ImageDataLoadType::NeedUpdate : ImageDataLoadType::NoNeedUpdate,
        [picNameID, tType, aType, onFinish = std::move(onFinish)](const std::shared_ptr<IImageDataCache>& package,
                                                                  LoadResultType result, int id) {
            if (!package) {
                ReplyTo(onFinish, id).Refuse(result);
                return;
            }
            const std::shared_ptr<ImageData> data = package->GetImageData();
            // Mipmaps are on for the full texture, so the lines stay smooth when they are drawn
            // much smaller.
            std::shared_ptr<engine::Texture> texture =
                data ? TextureOf(data->imageBytes, picNameID + "_lineTex", true) : nullptr;
            package->Release();
            // The middle size is the full texture drawn once into 1024 by 1024. If that fails,
            // `texture` becomes null and the request is refused below, so the full size is never
            // cached as the middle one.
            if (texture && tType == PicTextureType::NoPaint_Middle) {
                std::shared_ptr<engine::Texture> middle =
                    TextureHelper::RenderTextureToTexture2D(texture.get(), 1024, 1024);
                if (middle) Prepare(*middle, picNameID + "_lineTex_middle");
                texture = std::move(middle);
            }
            if (!texture) {
                ReplyTo(onFinish, id).Refuse(LoadResultType::Failed);
                return;
            }
            auto entry = DataCacheManager::Instance().CacheTexture(picNameID, tType, aType, texture, false);
            ReplyTo(onFinish, id).Give(entry, LoadResultType::Success);
        },
        callbackID);
}

void DataManager::LoadImageIconFromNet(const std::string& picNameID, PicTextureType tType, PicAspectType aType,
                                       LoadPriority priority, PictureFinish onFinish, int callbackID) {
    // Only the two low types have an icon address. Without this test another type would be given
    // the unpainted icon's address and cached under the wrong type.
    if (tType != PicTextureType::NoPaint_Low && tType != PicTextureType::Paint_Low) {
        engine::Log::Error("DataManager: _LoadImageIconFromNet(): type must be {}!  Current picNameID = {}, type = {}",
                           "NoPaint_Low,Paint_Low", picNameID, engine::EnumText(tType));
        ReplyTo(onFinish, callbackID).Refuse(LoadResultType::Failed);
        return;
    }
    // An unknown picture has no data type to build an address from, so it leaves a null url and
    // shares the refusal below.
    auto picture = DataHelper::GetGenericPicData(picNameID);
    auto url = picture ? GameNetUrlDefine::GetPicIconUrl(picNameID, picture->GetPicDataType(), aType,
                                                         tType == PicTextureType::Paint_Low, false)
                       : nullptr;
    if (!url) {
        ReplyTo(onFinish, callbackID).Refuse(LoadResultType::Failed);
        return;
    }
    NetLoader::Instance().LoadTexture(
        url, priority, false, true, NetLoadTimeoutInfo::None(),
        NetLoader::FinishCallback([picNameID, tType, aType, onFinish = std::move(onFinish)](
                                      const NetLoadRequestPtr& request, int index, int id) {
            if (NetLoadFailed(*request, "_LoadImageIconFromNet", "picNameID", picNameID))
                return ReplyTo(onFinish, id).Refuse(NetFailure(*request));
            auto& textures = DataCacheManager::Instance();
            // A joined caller takes the texture that the first one cached. When the first was
            // refused and nothing is cached, Give turns the null entry into a failure although
            // Success is passed.
            if (index != 0)
                return ReplyTo(onFinish, id)
                    .Give(textures.GetTextureCache(picNameID, tType, aType), LoadResultType::Success);
            if (!request->texture()) {
                ReplyTo(onFinish, id).Refuse(LoadResultType::Failed);
                return;
            }
            // A painted thumbnail shows the user's own work, so no catalogue digest describes it.
            // It is neither compared here nor recorded below.
            const bool painted = tType == PicTextureType::Paint_Low;
            if (!painted &&
                !Md5Records::MatchesCatalogue(MD5Proxy(), picNameID, IconMD5Type(aType), request->bytes())) {
                engine::Log::Warning("DataManager: the thumbnail of {} does not match the catalogue's digest",
                                     picNameID);
                ReplyTo(onFinish, id).Refuse(LoadResultType::Failed);
                return;
            }
            // The texture is set up before it is cached, so no receiver sees it without its name
            // and filter.
            Prepare(*request->texture(), picNameID);
            auto entry = textures.CacheTexture(picNameID, tType, aType, request->texture(), true);
            const std::string path = GamePathDefine::GetPicTexturePath(picNameID, tType, aType, false);
            // Store calls the undo without testing it, so a painted thumbnail, which has no record
            // to take back, needs one that does nothing.
            Md5Records::Undo undo = [] {};
            if (!painted) undo = Md5Records::RecordPicture(MD5Proxy(), picNameID, IconMD5Type(aType), request->bytes());
            Store(path, request->bytes(), false, undo);
            ReplyTo(onFinish, id).Give(entry, LoadResultType::Success);
        }),
        {}, callbackID);
}

// Loads a UI image by the same order of memory, file and network. Its digest is looked up by image
// name instead of by picture, and it has no package to fall back on.
void DataManager::LoadNetImageIcon(const std::string& imageNameID, PicSourceType sType, LoadPriority priority,
                                   PictureFinish onFinish, int callbackID) {
    const PicTextureType tType = PicTextureType::NetImageIcon;
    const PicAspectType aType = PicAspectType::Normal;
    MD5ConfigDataProxy* md5 = MD5Proxy();
    // Without the digest proxy the image counts as current, and the stored copy is used.
    const bool stale = md5 && md5->CheckUiImageUpdate(imageNameID);
    if (!stale)
        if (auto cached = DataCacheManager::Instance().GetTextureCache(imageNameID, tType, aType))
            return ReplyTo(onFinish, callbackID).Give(cached, LoadResultType::Success);
    // Worked out once and used for both the read and the later write, so a downloaded image lands
    // where the next load looks for it.
    const std::string path = GamePathDefine::GetPicTexturePath(imageNameID, tType, aType, sType, false);
    if (FileExists(path) && !stale) {
        FileLoader::Instance().LoadTexture(
            path, FilePathType::www_Persistent_full, priority, true, false,
            TextureLoadRequest::FinishCallback([imageNameID, path, onFinish](const TextureLoadRequestPtr& request,
                                                                             int id) {
                if (request->error() || !request->texture()) {
                    if (!request->isAbort())
                        engine::Log::Error("DataManager: LoadNetImageIcon(): FileLoad error! imageNameID = {}, "
                                           "filePath = {}, error = {}",
                                           imageNameID, path, request->error().value_or("no texture"));
                    // A file that cannot be loaded ends the request here; the network is used when
                    // the file is absent or stale.
                    ReplyTo(onFinish, id)
                        .Refuse(request->isAbort() ? LoadResultType::Failed_LocalLoadingAbort : LoadResultType::Failed);
                    return;
                }
                Prepare(*request->texture(), imageNameID);
                auto entry = DataCacheManager::Instance().CacheTexture(
                    imageNameID, PicTextureType::NetImageIcon, PicAspectType::Normal, request->texture(), false);
                ReplyTo(onFinish, id).Give(entry, LoadResultType::Success);
            }),
            {}, callbackID);
        return;
    }
    auto url = GameNetUrlDefine::GetNetImageIconUrl(imageNameID, sType, false);
    if (!url) {
        ReplyTo(onFinish, callbackID).Refuse(LoadResultType::Failed);
        return;
    }
    NetLoader::Instance().LoadTexture(
        url, priority, false, true, NetLoadTimeoutInfo::None(),
        NetLoader::FinishCallback([imageNameID, path, onFinish = std::move(onFinish)](const NetLoadRequestPtr& request,
                                                                                      int index, int id) {
            if (NetLoadFailed(*request, "LoadNetImageIcon", "imageNameID", imageNameID))
                return ReplyTo(onFinish, id).Refuse(NetFailure(*request));
            auto& textures = DataCacheManager::Instance();
            // As with thumbnails, only the first caller checks, caches and stores. The others take
            // the cached texture, or a failure when there is none.
            if (index != 0)
                return ReplyTo(onFinish, id)
                    .Give(textures.GetTextureCache(imageNameID, PicTextureType::NetImageIcon, PicAspectType::Normal),
                          LoadResultType::Success);
            if (!request->texture()) {
                ReplyTo(onFinish, id).Refuse(LoadResultType::Failed);
                return;
            }
            // Compared before caching and storing, so an image that does not match reaches neither
            // memory nor disk.
            if (!Md5Records::MatchesCatalogueUiImage(MD5Proxy(), imageNameID, request->bytes())) {
                engine::Log::Warning("DataManager: the image {} does not match the catalogue's digest", imageNameID);
                ReplyTo(onFinish, id).Refuse(LoadResultType::Failed);
                return;
            }
            Prepare(*request->texture(), imageNameID);
            auto entry = textures.CacheTexture(imageNameID, PicTextureType::NetImageIcon, PicAspectType::Normal,
                                               request->texture(), true);
            // The record is made as the argument is evaluated, before the write is queued, and
            // Store takes it back if the file does not turn out right.
            Store(path, request->bytes(), false, Md5Records::RecordUiImage(MD5Proxy(), imageNameID, request->bytes()));
            ReplyTo(onFinish, id).Give(entry, LoadResultType::Success);
        }),
        {}, callbackID);
}

// Reads the stored file within the call, blocking the caller, and checks neither the cache nor the
// digest. The two line types are refused at once, as they are made from the package and have no
// file of their own.
std::optional<engine::Bytes> DataManager::LoadPictureBytesImmediate(const std::string& picNameID, PicTextureType tType,
                                                                    PicAspectType aType) {
    if (tType == PicTextureType::NoPaint_Middle || tType == PicTextureType::NoPaint_High) return std::nullopt;
    const std::string path = GamePathDefine::GetPicTexturePath(picNameID, tType, aType, false);
    if (!FileExists(path)) return std::nullopt;
    return engine::ReadFile(path);
}

// Decodes on the calling thread and hands the texture to the caller alone. It is not cached or
// reference counted, so it goes when the returned pointer does. A missing file and bytes that do
// not decode both give null.
std::unique_ptr<engine::Texture> DataManager::LoadPictureImmediateNotCache(const std::string& picNameID,
                                                                           PicTextureType tType, PicAspectType aType) {
    auto bytes = LoadPictureBytesImmediate(picNameID, tType, aType);
    if (!bytes) return nullptr;
    auto image = engine::DecodeImage(*bytes, picNameID);
    return image ? engine::TextureFromImage(*image, {}, picNameID) : nullptr;
}

bool DataManager::CheckUiImageReady(const std::string& imageNameID, bool checkFileExist) {
    // No name means that no image is wanted, so there is nothing to wait for.
    if (imageNameID.empty()) return true;
    MD5ConfigDataProxy* md5 = MD5Proxy();
    // A stale image is not ready even if its file exists. With checkFileExist false, a current
    // digest is enough and the disk is not touched: a current image whose file is missing gives
    // true then and false otherwise.
    if (md5 && md5->CheckUiImageUpdate(imageNameID)) return false;
    return !checkFileExist || FileExists(GamePathDefine::GetPicTexturePath(imageNameID, PicTextureType::NetImageIcon,
                                                                           PicAspectType::Normal, false));
}

// ---- bundles ----

void DataManager::LoadAssetbundle(AssetbundleType bundleType, const std::string& picNameID, LoadPriority priority,
                                  bool localOnly, AssetbundleProxy::ProgressCallback onProgress,
                                  AssetbundleProxy::FinishCallback onFinish, int callbackID) {
    LoadAssetbundle(bundleType, picNameID, priority,
                    localOnly ? AssetbundleLoadType::LocalOnly : AssetbundleLoadType::CheckUpdate,
                    std::move(onProgress), std::move(onFinish), callbackID);
}

// Hands the request to the bundle proxy, which does the loading and answers the receiver itself.
void DataManager::LoadAssetbundle(AssetbundleType bundleType, const std::string& picNameID, LoadPriority priority,
                                  AssetbundleLoadType loadType, AssetbundleProxy::ProgressCallback onProgress,
                                  AssetbundleProxy::FinishCallback onFinish, int callbackID) {
    auto* proxy = GetData<AssetbundleProxy>();
    if (!proxy) {
        // Without the proxy the receiver still gets its answer, before this returns, with no entry
        // and its own callback id.
        if (onFinish) onFinish(nullptr, {false, LoadResultType::Failed}, callbackID);
        return;
    }
    proxy->LoadAssetbundle(bundleType, picNameID, priority, loadType, std::move(onProgress), std::move(onFinish),
                           callbackID);
}

// Without a proxy no bundle load can have been started through it, so there is nothing to abort.
void DataManager::AbortAPSceneAssetbundleLoading(const std::string& picNameID, bool isNet) {
    if (auto* proxy = GetData<AssetbundleProxy>()) proxy->AbortAPSceneAssetbundleLoading(picNameID, isNet);
}

void DataManager::AbortFADataAssetbundleLoading(const std::string& picNameID, bool isColor) {
    if (auto* proxy = GetData<AssetbundleProxy>()) proxy->AbortFADataAssetbundleLoading(picNameID, isColor);
}

// ---- background downloads ----

void DataManager::LoadImageDataFromNetInBackground(const std::string& picNameID, BackgroundFinish callback) {
    // Wraps the optional callback so that each exit, and FetchToFile later, can report without
    // testing for an empty one.
    auto done = [callback = std::move(callback)](bool ok) {
        if (callback) callback(ok);
    };
    auto picture = DataHelper::GetGenericPicData(picNameID);
    if (!picture) return done(false);
    // A built-in package is already on the device, so this is a success with nothing to do.
    if (picture->GetIsLocal()) return done(true);
    MD5ConfigDataProxy* md5 = MD5Proxy();
    const bool stale = md5 && md5->CheckPicUpdate(picNameID, PicMD5Type::ImageData);
    // Memory or disk will do. The lookup in memory takes no reference, as the entry is only tested
    // for presence.
    const bool have = GameDataCacheManager::Instance().GetImageDataCache(picNameID) ||
                      FileExists(GamePathDefine::GetDownloadedImageDataPath(picNameID));
    auto url = GameNetUrlDefine::GetPicImageDataUrl(picNameID, picture->GetPicDataType());
    if (!url) return done(false);
    // A current copy or a running transfer ends the call with true. A stale copy does not: with
    // stale true and have true the download still starts, unless one is already under way.
    if ((!stale && have) || NetLoader::Instance().IsLoading(url, NetLoadType::Bytes)) return done(true);
    BackgroundFile file{GamePathDefine::GetDownloadedImageDataPath(picNameID),
                        [picNameID](const engine::Bytes& bytes) {
                            // The proxy is fetched when the bytes arrive, so they are compared
                            // with the catalogue as it stands then, not as it stood at the start.
                            return Md5Records::MatchesCatalogue(MD5Proxy(), picNameID, PicMD5Type::ImageData, bytes);
                        },
                        [picNameID](const engine::Bytes& bytes) {
                            return Md5Records::RecordPicture(MD5Proxy(), picNameID, PicMD5Type::ImageData, bytes);
                        }};
    FetchToFile(url, LoadPriority::Background, std::move(file), "LoadImageDataFromNetInBackground", "picNameID",
                picNameID, std::move(done));
}

// The same steps for the unpainted thumbnail. The painted one is left out, as it is the user's own
// and the catalogue cannot refresh it.
void DataManager::LoadImageIconFromNetInBackground(const std::string& picNameID, BackgroundFinish callback) {
    auto done = [callback = std::move(callback)](bool ok) {
        if (callback) callback(ok);
    };
    auto picture = DataHelper::GetGenericPicData(picNameID);
    if (!picture) return done(false);
    if (picture->GetIsLocal()) return done(true);
    // The aspect comes from the picture itself, as the caller gives none. It decides the digest
    // type, the path and the address together, so the three cannot disagree.
    const PicAspectType aType = picture->IsWallPaperPic() ? PicAspectType::Wallpaper : PicAspectType::Normal;
    const PicMD5Type md5Type = IconMD5Type(aType);
    MD5ConfigDataProxy* md5 = MD5Proxy();
    const bool stale = md5 && md5->CheckPicUpdate(picNameID, md5Type);
    const std::string path = GamePathDefine::GetPicTexturePath(picNameID, PicTextureType::NoPaint_Low, aType, false);
    const bool have =
        DataCacheManager::Instance().GetTextureCache(picNameID, PicTextureType::NoPaint_Low, aType) || FileExists(path);
    auto url = GameNetUrlDefine::GetPicIconUrl(picNameID, picture->GetPicDataType(), aType, false, false);
    if (!url) return done(false);
    if ((!stale && have) || AlreadyFetching(url)) return done(true);
    // Only the file is kept: the bytes are fetched as they are, never decoded into a texture.
    BackgroundFile file{path,
                        [picNameID, md5Type](const engine::Bytes& bytes) {
                            // The signature is tested before the digest, so bytes that are no
                            // image are turned away whatever the catalogue says.
                            return IsImage(bytes) &&
                                   Md5Records::MatchesCatalogue(MD5Proxy(), picNameID, md5Type, bytes);
                        },
                        [picNameID, md5Type](const engine::Bytes& bytes) {
                            return Md5Records::RecordPicture(MD5Proxy(), picNameID, md5Type, bytes);
                        }};
    // Thumbnails and UI images share the Background2 priority, while packages are fetched at
    // Background.
    FetchToFile(url, LoadPriority::Background2, std::move(file), "LoadImageIconFromNetInBackground", "picNameID",
                picNameID, std::move(done));
}

// UI images are not looked up as pictures, so there is neither an unknown nor a built-in case
// here; only a missing address fails before the download.
void DataManager::LoadNetUIImageFromNetInBackground(const std::string& imageNameID, PicSourceType sType,
                                                    BackgroundFinish callback) {
    auto done = [callback = std::move(callback)](bool ok) {
        if (callback) callback(ok);
    };
    MD5ConfigDataProxy* md5 = MD5Proxy();
    const bool stale = md5 && md5->CheckUiImageUpdate(imageNameID);
    // The source type is part of the path and of the address, so pass the same one that
    // LoadNetImageIcon will be given, or that load may look elsewhere for the file.
    const std::string path = GamePathDefine::GetPicTexturePath(imageNameID, PicTextureType::NetImageIcon,
                                                               PicAspectType::Normal, sType, false);
    const bool have = DataCacheManager::Instance().GetTextureCache(imageNameID, PicTextureType::NetImageIcon,
                                                                   PicAspectType::Normal) ||
                      FileExists(path);
    auto url = GameNetUrlDefine::GetNetImageIconUrl(imageNameID, sType, false);
    if (!url) return done(false);
    if ((!stale && have) || AlreadyFetching(url)) return done(true);
    BackgroundFile file{path,
                        [imageNameID](const engine::Bytes& bytes) {
                            return IsImage(bytes) &&
                                   Md5Records::MatchesCatalogueUiImage(MD5Proxy(), imageNameID, bytes);
                        },
                        [imageNameID](const engine::Bytes& bytes) {
                            return Md5Records::RecordUiImage(MD5Proxy(), imageNameID, bytes);
                        }};
    FetchToFile(url, LoadPriority::Background2, std::move(file), "LoadNetUIImageFromNetInBackground", "imageNameID",
                imageNameID, std::move(done));
}

// ---- aborts ----

void DataManager::AbortPictureLowLoading(const std::string& picNameID, PicTextureType tType, PicAspectType aType,
                                         PicSourceType sType) {
    if (picNameID.empty()) return;
    // The loaders are not created just to be told to abort: one that does not exist has no
    // requests.
    FileLoader* files = FileLoader::InstanceNotAutoCreate();
    NetLoader* net = NetLoader::InstanceNotAutoCreate();
    switch (tType) {
    case PicTextureType::NoPaint_Low:
    case PicTextureType::Paint_Low:
    case PicTextureType::NetImageIcon: {
        // Requests are found by their path, so it must be built from the same type, aspect and
        // source as in the load.
        if (files) files->AbortLoadRequest(GamePathDefine::GetPicTexturePath(picNameID, tType, aType, sType, false));
        if (!net) return;
        // A UI image has its own kind of address and no picture entry, so it is dealt with before
        // the picture lookup, which would give up on it.
        if (tType == PicTextureType::NetImageIcon) {
            if (auto url = GameNetUrlDefine::GetNetImageIconUrl(picNameID, sType, false)) net->AbortNetLoadRequest(url);
            return;
        }
        auto picture = DataHelper::GetGenericPicData(picNameID);
        if (!picture) return;
        // The address needs the same arguments as in LoadImageIconFromNet, including the painted
        // flag, or the running request would not be found.
        if (auto url = GameNetUrlDefine::GetPicIconUrl(picNameID, picture->GetPicDataType(), aType,
                                                       tType == PicTextureType::Paint_Low, false))
            net->AbortNetLoadRequest(url);
        return;
    }
    // The large painted picture is never downloaded by LoadPicture, so only its file request can
    // be running.
    case PicTextureType::Paint_High:
        if (files) files->AbortLoadRequest(GamePathDefine::GetPicTexturePath(picNameID, tType, aType, sType, false));
        return;
    // Line textures have no request of their own; they wait for the package, whose load is stopped
    // through AbortImageDataLoading.
    default:
        return;
    }
}

// Stops one side of a package load, as chosen by isNet. A caller that does not know which stage
// the load has reached has to call it for both.
void DataManager::AbortImageDataLoading(const std::string& picNameID, bool isNet) {
    if (picNameID.empty()) return;
    auto picture = DataHelper::GetGenericPicData(picNameID);
    if (!picture) return;
    if (isNet) {
        if (auto* net = NetLoader::InstanceNotAutoCreate())
            if (auto url = GameNetUrlDefine::GetPicImageDataUrl(picNameID, picture->GetPicDataType()))
                net->AbortNetLoadRequest(url);
        return;
    }
    // A built-in package is known to the loader by its sub path and a downloaded one by its full
    // path, so the name has to follow the same choice as in LoadImageDataLocal.
    if (auto* files = FileLoader::InstanceNotAutoCreate())
        files->AbortLoadRequest(picture->GetIsLocal() ? GamePathDefine::GetLocalImageDataSubPath(picNameID)
                                                      : GamePathDefine::GetDownloadedImageDataPath(picNameID));
}

} // namespace pv
