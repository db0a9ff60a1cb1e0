#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Bytes.h"
#include "engine/core/Routine.h"
#include "framework/runtime/core/Singleton.h"
#include "framework/runtime/data/DataProxy.h"
#include "framework/runtime/io/DataCacheManager.h"
#include "framework/runtime/net/NetLoadRequest.h"
#include "game/core/catalogue/MD5ConfigDataProxy.h"
#include "game/core/events/GameEventArgs.h"
#include "game/core/loading/AssetbundleProxy.h"
#include "game/core/loading/GameDataCacheManager.h"
#include "game/core/loading/LoadResult.h"

namespace pv {

/// Owns the game's data proxies, made in a fixed order at initialisation and found by their exact class. The boot runs
/// the three passes (load, decode, parse) in that order; each calls the phase of every proxy in registration order and
/// waits frame by frame only on a proxy that has not reported done, so a pass of proxies that finish at once runs in
/// one frame. Progress goes out as LoadData_Process_. Main thread.
class DataManager : public Singleton<DataManager> {
public:
    /// The registered proxy whose class is exactly T, or null.
    template <class T>
    T* GetData() const {
        auto found = m_DicData.find(std::type_index(typeid(T)));
        return found == m_DicData.end() ? nullptr : static_cast<T*>(found->second);
    }

    /// Initialises the proxy and appends it to the registry; a proxy of a class already registered is refused with an
    /// error line. `inPasses` false keeps it out of the passes and the save set (the bundle proxy).
    void AddData(std::unique_ptr<IDataProxy> proxy, bool inPasses = true);

    /// Registers the game's proxies in their fixed order; the boot calls it once, after the folders and the clock
    /// exist. Does nothing when proxies are registered already.
    void AddGameProxies();

    engine::Routine LoadData();
    engine::Routine DecodeData();
    engine::Routine ParseData();

    /// Set once the parse pass has ended.
    bool LoadDataFinished() const { return m_LoadDataFinished; }
    /// The proxies of the passes, in registration order.
    const std::vector<IDataProxy*>& DataArray() const { return m_DataArray; }

    // The picture gateway: packages, textures and bundles of pictures from memory, disk or the CDN. Every callback
    // runs on the main thread, once, with the caller's id; an entry it brings carries one reference for the receiver.
    using ImageDataProgress = std::function<void(const LoadProgressInfo&)>;
    using ImageDataFinish = std::function<void(std::shared_ptr<IImageDataCache>, LoadResultType, int)>;
    using PictureFinish = std::function<void(std::shared_ptr<ITextureCache>, LoadResultType, int)>;
    using BackgroundFinish = std::function<void(bool)>;

    void LoadImageData(const std::string& picNameID, LoadPriority priority, bool localOnly,
                       ImageDataProgress onProgress, ImageDataFinish onFinish, int callbackID);
    void LoadImageDataWithLoadType(const std::string& picNameID, LoadPriority priority, ImageDataLoadType loadType,
                                   ImageDataFinish onFinish, int callbackID);
    void LoadPicture(const std::string& picNameID, PicTextureType tType, PicAspectType aType, PicSourceType sType,
                     LoadPriority priority, bool recoverFromNetIfNotExist, PictureFinish onFinish, int callbackID);
    void LoadAssetbundle(AssetbundleType bundleType, const std::string& picNameID, LoadPriority priority,
                         bool localOnly, AssetbundleProxy::ProgressCallback onProgress,
                         AssetbundleProxy::FinishCallback onFinish, int callbackID);
    void LoadAssetbundle(AssetbundleType bundleType, const std::string& picNameID, LoadPriority priority,
                         AssetbundleLoadType loadType, AssetbundleProxy::ProgressCallback onProgress,
                         AssetbundleProxy::FinishCallback onFinish, int callbackID);
    CheckPicNeedUpdateResult CheckIfPicNeedUpdateFromNet(const std::string& picNameID, PicMD5Type md5Type);
    /// The bytes of the picture's stored texture file; none for the line textures or a missing file.
    std::optional<engine::Bytes> LoadPictureBytesImmediate(const std::string& picNameID, PicTextureType tType,
                                                           PicAspectType aType);
    std::unique_ptr<engine::Texture> LoadPictureImmediateNotCache(const std::string& picNameID, PicTextureType tType,
                                                                  PicAspectType aType);
    bool CheckUiImageReady(const std::string& imageNameID, bool checkFileExist);
    void LoadImageDataFromNetInBackground(const std::string& picNameID, BackgroundFinish callback);
    void LoadImageIconFromNetInBackground(const std::string& picNameID, BackgroundFinish callback);
    void LoadNetUIImageFromNetInBackground(const std::string& imageNameID, PicSourceType sType,
                                           BackgroundFinish callback);
    void AbortPictureLowLoading(const std::string& picNameID, PicTextureType tType, PicAspectType aType,
                                PicSourceType sType);
    void AbortImageDataLoading(const std::string& picNameID, bool isNet);
    void AbortAPSceneAssetbundleLoading(const std::string& picNameID, bool isNet);
    void AbortFADataAssetbundleLoading(const std::string& picNameID, bool isColor);

protected:
    void OnInit() override;

private:
    void LoadImageDataWith(const std::string& picNameID, LoadPriority priority, ImageDataLoadType loadType,
                           ImageDataProgress onProgress, ImageDataFinish onFinish, int callbackID);
    void LoadImageDataLocal(const std::string& picNameID, bool builtin, LoadPriority priority,
                            ImageDataProgress onProgress, ImageDataFinish onFinish, int callbackID);
    void LoadImageDataNet(const std::string& picNameID, PicDataType dataType, LoadPriority priority,
                          ImageDataProgress onProgress, ImageDataFinish onFinish, int callbackID);
    /// Where a thumbnail may come from when it is not in memory, by name.
    struct ThumbnailSources {
        /// Compares the stored one with the catalogue's digest first (a stale one is made again).
        bool updateCheck = false;
        /// Without a usable file, draws it from the picture's package.
        bool buildFromPackage = false;
        /// Without a usable file, or with a broken one, downloads it.
        bool fetchThumbnail = false;
        /// A missing one is downloaded (a painted thumbnail lost from the disk).
        bool recover = false;
    };
    void LoadThumbnail(const std::string& picNameID, PicTextureType tType, PicAspectType aType, PicSourceType sType,
                       LoadPriority priority, bool updateCheck, bool buildFromPackage, bool fetchThumbnail,
                       bool recover, PictureFinish onFinish, int callbackID);
    void LoadThumbnail(const std::string& picNameID, PicTextureType tType, PicAspectType aType, PicSourceType sType,
                       LoadPriority priority, ThumbnailSources sources, PictureFinish onFinish, int callbackID) {
        LoadThumbnail(picNameID, tType, aType, sType, priority, sources.updateCheck, sources.buildFromPackage,
                      sources.fetchThumbnail, sources.recover, std::move(onFinish), callbackID);
    }
    void BuildThumbnailFromPackage(const std::string& picNameID, PicTextureType tType, PicAspectType aType, bool stale,
                                   const std::string& target, PictureFinish onFinish, int callbackID);
    void LoadLineTexture(const std::string& picNameID, PicTextureType tType, PicAspectType aType,
                         PictureFinish onFinish, int callbackID);
    void LoadImageIconFromNet(const std::string& picNameID, PicTextureType tType, PicAspectType aType,
                              LoadPriority priority, PictureFinish onFinish, int callbackID);
    void LoadNetImageIcon(const std::string& imageNameID, PicSourceType sType, LoadPriority priority,
                          PictureFinish onFinish, int callbackID);

    enum class Phase { Load, Decode, Parse };
    static engine::Routine RunPass(Phase phase, float start, float target);

    std::vector<std::unique_ptr<IDataProxy>> m_Owned;
    std::vector<IDataProxy*> m_DataArray;
    std::map<std::type_index, IDataProxy*> m_DicData;
    bool m_LoadDataFinished = false;
};

} // namespace pv
