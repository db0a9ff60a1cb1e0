#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EnumNames.h"
#include "engine/core/Routine.h"
#include "framework/runtime/core/Singleton.h"

namespace engine {
class Texture;
}

namespace pv {

/// Which texture of a picture is meant; the names are those of the logs and the texture files.
ENGINE_ENUM(PicTextureType, std::int32_t, NoPaint_Low = 0, Paint_Low = 1, NoPaint_Middle = 2, NoPaint_High = 3,
            Paint_High = 4, NetImageIcon = 5);
enum class PicAspectType : std::int32_t { Normal = 0, Wallpaper = 1 };
/// Where a picture texture may come from; passed along by the picture loading calls.
enum class PicSourceType : std::int32_t { Default = 0, ExistNotUpdated = 1 };

class ITextureCache {
public:
    virtual ~ITextureCache() = default;
    virtual const std::string& GetPicNameID() const = 0;
    virtual PicTextureType GetPicTextureType() const = 0;
    virtual PicAspectType GetPicAspectType() const = 0;
    virtual engine::Texture* GetTexture() const = 0;
    virtual void Retain() = 0;
    virtual void Release() = 0;
};

/// One cached texture with its count of users. When the count drops to 0 the entry is released a delay later (by
/// kind), never before its protected time has run out; a new Retain within the delay keeps it. Times are game time,
/// so nothing is released while the game is paused. Main thread only.
class TextureCache : public ITextureCache {
public:
    TextureCache(std::shared_ptr<engine::Texture> texture, std::string picNameID, PicTextureType tType,
                 PicAspectType aType);

    /// Seconds after the count reached 0 before the entry goes.
    static float GetTimeCheckForRelease(PicTextureType type);

    const std::string& GetPicNameID() const override { return m_PicNameID; }
    PicTextureType GetPicTextureType() const override { return m_PicTextureType; }
    PicAspectType GetPicAspectType() const override { return m_PicAspectType; }
    engine::Texture* GetTexture() const override { return m_Texture.get(); }
    void Retain() override;
    /// Never below 0; a Release at 0 starts the delay unless it runs already.
    void Release() override;
    /// Not released before `time` seconds from now.
    void SetProtectedTime(float time);
    /// With `releaseInstantIfNeed`, an unused entry is released now, protected or not.
    void Tick(bool releaseInstantIfNeed);
    /// Drops the texture now, or at the end of the frame.
    void Destroy(bool immediate);

    int referenceCount() const { return m_ReferenceCount; }
    bool releaseFlag() const { return m_ReleaseFlag; }

private:
    std::shared_ptr<engine::Texture> m_Texture;
    std::string m_PicNameID;
    PicTextureType m_PicTextureType;
    PicAspectType m_PicAspectType;
    int m_ReferenceCount = 0;
    bool m_CheckRelease = false;
    float m_StartCheckTime = 0;
    float m_ProtectedTime = -1;
    float m_ProtectedStartTime = 0;
    bool m_ReleaseFlag = false;
};

/// The entries of a texture cache by picture, kind and aspect, and those taken out that wait to be destroyed.
class TextureCacheTable {
public:
    /// Null for an empty id or a missing entry; the count is not changed.
    std::shared_ptr<TextureCache> GetTextureCache(const std::string& picNameID, PicTextureType tType,
                                                  PicAspectType aType) const;
    /// See DataCacheManagerBase::CacheTexture.
    std::shared_ptr<TextureCache> CacheTexture(const std::string& picNameID, PicTextureType tType, PicAspectType aType,
                                               std::shared_ptr<engine::Texture> texture,
                                               bool replaceIfExistAndDifferent);
    void RemoveTextureCache(const std::string& picNameID);
    /// Ticks every entry; released ones are destroyed (now with `releaseInstantIfNeed`, else at the end of the frame)
    /// and leave the table.
    void Tick(bool releaseInstantIfNeed);
    /// Takes out of the removed list the entries no longer in use, newest removal first.
    std::vector<std::shared_ptr<TextureCache>> TakeUnusedRemoved();
    std::size_t RemovedCount() const { return m_RemovedTexCacheList.size(); }

private:
    std::map<std::string, std::map<PicTextureType, std::map<PicAspectType, std::shared_ptr<TextureCache>>>>
        m_TexCacheDic;
    std::vector<std::shared_ptr<TextureCache>> m_RemovedTexCacheList;
};

/// A reference-counted texture cache; an entry handed out has not been retained: the caller retains what it keeps
/// and releases it when done. Unused entries are checked every 0.5 s, and those replaced or removed are destroyed
/// one per frame. Main thread only.
template <class T>
class DataCacheManagerBase : public ComponentSingleton<T> {
public:
    std::shared_ptr<TextureCache> GetTextureCache(const std::string& picNameID, PicTextureType tType,
                                                  PicAspectType aType) const {
        return m_Table.GetTextureCache(picNameID, tType, aType);
    }
    std::shared_ptr<TextureCache> GetTextureCache(const std::string& picNameID) const {
        return GetTextureCache(picNameID, PicTextureType::NoPaint_Low, PicAspectType::Normal);
    }
    /// Null for an empty id or no texture. An existing entry is returned as it is, unless `replaceIfExistAndDifferent`
    /// and it holds another texture: then it moves to the removed list and a new entry (count 0) takes its place.
    std::shared_ptr<TextureCache> CacheTexture(const std::string& picNameID, PicTextureType tType, PicAspectType aType,
                                               std::shared_ptr<engine::Texture> texture,
                                               bool replaceIfExistAndDifferent) {
        return m_Table.CacheTexture(picNameID, tType, aType, std::move(texture), replaceIfExistAndDifferent);
    }
    std::shared_ptr<TextureCache> CreateCacheTexture(const std::string& picName,
                                                     std::shared_ptr<engine::Texture> texture) {
        return CacheTexture(picName, PicTextureType::NoPaint_Low, PicAspectType::Normal, std::move(texture), true);
    }
    /// Every kind and aspect of the picture moves to the removed list.
    void RemoveTextureCache(const std::string& picNameID) { m_Table.RemoveTextureCache(picNameID); }
    /// With `instant`, every unused entry (not only this one) is released and destroyed now.
    void ReleaseTexture(const std::string& picNameID, PicTextureType tType, PicAspectType aType, bool instant) {
        if (auto entry = m_Table.GetTextureCache(picNameID, tType, aType)) {
            entry->Release();
            if (instant) m_Table.Tick(true);
        }
    }
    /// Releases every unused entry now and destroys the removed ones that are no longer used.
    void ReleaseAllUnusedTextures() {
        m_Table.Tick(true);
        for (const auto& entry : m_Table.TakeUnusedRemoved())
            entry->Destroy(true);
    }
    std::size_t RemovedCount() const { return m_Table.RemovedCount(); }

protected:
    void OnInit() override {
        this->StartRoutine(TickRoutine(engine::Handle<DataCacheManagerBase>(this)));
        this->StartRoutine(DestroyRemovedRoutine(engine::Handle<DataCacheManagerBase>(this)));
    }

private:
    static engine::Routine TickRoutine(engine::Handle<DataCacheManagerBase> self) {
        while (self) {
            co_await engine::Seconds(0.5f);
            if (self) self->m_Table.Tick(false);
        }
    }
    static engine::Routine DestroyRemovedRoutine(engine::Handle<DataCacheManagerBase> self) {
        while (self) {
            co_await engine::Seconds(0.6f);
            if (!self) co_return;
            for (const auto& entry : self->m_Table.TakeUnusedRemoved()) {
                entry->Destroy(false);
                co_await engine::NextFrame();
            }
        }
    }

    TextureCacheTable m_Table;
};

/// The cache of picture textures that the picture gateway fills and the screens read.
class DataCacheManager : public DataCacheManagerBase<DataCacheManager> {};

} // namespace pv
