#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Routine.h"
#include "framework/runtime/io/DataCacheManager.h"

namespace pv {

struct ImageData;

class IImageDataCache {
public:
    virtual ~IImageDataCache() = default;
    virtual const std::string& GetPicNameID() const = 0;
    virtual const std::shared_ptr<ImageData>& GetImageData() const = 0;
    virtual void Retain() = 0;
    virtual void Release() = 0;
};

/// One parsed picture package with its count of users. When the count drops to 0, the entry is due for release
/// more than 2 s of game time later, unless it is retained again before. Main thread only.
class ImageDataCache : public IImageDataCache {
public:
    static constexpr float kReleaseDelay = 2.0f;

    ImageDataCache(std::shared_ptr<ImageData> imageData, std::string picNameID);

    const std::string& GetPicNameID() const override { return m_PicNameID; }
    const std::shared_ptr<ImageData>& GetImageData() const override { return m_ImageData; }
    void Retain() override;
    /// Never below 0; at 0 the delay starts unless it runs already.
    void Release() override;
    void ForceMarkRelease();
    void Tick();
    /// Line and icon image bytes, in KiB; 0 without a package.
    float GetMemorySizeKB() const;
    void Destroy() { m_ImageData.reset(); }

    int referenceCount() const { return m_ReferenceCount; }
    float lastRetainTime() const { return m_LastRetainTime; }
    bool releaseFlag() const { return m_ReleaseFlag; }

private:
    std::shared_ptr<ImageData> m_ImageData;
    std::string m_PicNameID;
    int m_ReferenceCount = 0;
    float m_LastRetainTime = 0;
    bool m_CheckRelease = false;
    float m_StartCheckTime = 0;
    bool m_ReleaseFlag = false;
};

/// Parsed picture packages by picture, shared by reference count and dropped between 2 and about 3.3 s of game
/// time after their last release; also a texture cache like `DataCacheManager`. An entry handed out has not been
/// retained: the caller retains what it keeps. Main thread only.
class GameDataCacheManager : public DataCacheManagerBase<GameDataCacheManager> {
public:
    static constexpr float kTickWait = 1.3f;

    std::shared_ptr<ImageDataCache> GetImageDataCache(const std::string& picNameID) const;
    /// None for no package or an empty id. An existing entry is returned unchanged, unless replacement is asked and
    /// it holds another package: then it drops its package and a new entry (count 0) takes its place.
    std::shared_ptr<ImageDataCache> CacheImageData(const std::string& picNameID, std::shared_ptr<ImageData> imageData,
                                                   bool replaceIfExistAndDifferent);
    void ReleaseImageData(const std::string& picNameID);
    /// Every entry is marked, drops its package and leaves (the paint engine's reset).
    void ReleaseAllImageDatas();
    std::size_t ImageDataCount() const { return m_ImageDataCacheDic.size(); }

protected:
    void OnInit() override;

private:
    static engine::Routine ImageTick(engine::Handle<GameDataCacheManager> self);

    std::map<std::string, std::shared_ptr<ImageDataCache>> m_ImageDataCacheDic;
};

} // namespace pv
