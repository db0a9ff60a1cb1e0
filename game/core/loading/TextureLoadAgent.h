#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/scene/Component.h"
#include "framework/runtime/core/Singleton.h"
#include "framework/runtime/io/DataCacheManager.h"
#include "framework/runtime/net/NetLoadRequest.h"
#include "framework/ui/effects/BaseUIShaderEffect.h"
#include "game/core/loading/LoadResult.h"

namespace engine {
class Texture;
namespace ui {
class RawImage;
}
} // namespace engine

namespace pv {

struct PictureLoadContextInfo {
    /// Which texture the delivered one is.
    PicTextureType picTexType = PicTextureType::NoPaint_Low;
    LoadResultType loadResultType = LoadResultType::Success;
};

/// The holder of one picture texture for the raw image on its object: it asks the gateway for a cache entry, holds
/// exactly one at a time, lets it go when the image gets another texture or goes, and drops every answer to a
/// request that a newer one superseded (releasing what it brought). Main thread only.
class TextureLoadAgent : public engine::Component {
public:
    using Finish = engine::Delegate<void(engine::Texture*, LoadResultType)>;

    /// Request ids, shared by every agent and never reused in a run; -9999 means none.
    struct TextureLoadCallbackIDGenerator {
        static int NextID() { return ++s_Counter; }
        static inline int s_Counter = 0;
    };
    static constexpr int kNoRequest = -9999;

    void InitIfNeed();
    /// Answers at once, with nothing and `Failed`, for an empty id. While the same texture is being loaded only the
    /// callback is replaced: the running request answers the new caller.
    void LoadPicture(const std::string& picNameID, PicTextureType tType, PicAspectType aType, PicSourceType sType,
                     LoadPriority priority, bool recoverFromNetIfNotExist, Finish onFinish);
    void ReleaseIfNeed();
    void AbortIfNeed();
    /// The image is given this texture (none to clear it): the held entry goes unless it is this texture.
    void OnSetTexture(engine::Texture* texture);

    const std::string& PicNameID() const { return m_PicNameID; }
    const std::string& currentPicNameID() const { return m_PicNameID; }
    PicTextureType currentPicTextureType() const { return m_PicTextureType; }
    PicAspectType currentPicAspectType() const { return m_PicAspectType; }
    PicSourceType currentPicSourceType() const { return m_PicSourceType; }
    bool IsLoading() const { return m_IsLoading; }
    const std::shared_ptr<ITextureCache>& CurrentTextureCache() const { return m_CurTextureCache; }
    int CurrentCallbackID() const { return m_CurrentCallbackID; }

protected:
    void Awake() override { InitIfNeed(); }
    void OnDestroy() override;

private:
    struct Asked {
        std::string picNameID;
        PicTextureType tType;
        PicAspectType aType;
    };
    void OnAnswer(const std::shared_ptr<ITextureCache>& entry, LoadResultType result, int callbackID,
                  const Asked& asked);
    void Hold(std::shared_ptr<ITextureCache> entry);

    std::shared_ptr<ITextureCache> m_CurTextureCache;
    std::string m_PicNameID;
    PicTextureType m_PicTextureType = PicTextureType::NoPaint_Low;
    PicAspectType m_PicAspectType = PicAspectType::Normal;
    PicSourceType m_PicSourceType = PicSourceType::Default;
    bool m_IsLoading = false;
    bool m_IsInit = false;
    Finish m_OnFinishCallback;
    int m_CurrentCallbackID = kNoRequest;
};

/// Every live agent, so that textures can be dropped in bulk.
class TextureLoadAgentManager : public Singleton<TextureLoadAgentManager> {
public:
    void Add(TextureLoadAgent* agent);
    void Remove(TextureLoadAgent* agent);
    void RemoveAllTextures();
    /// Only the agents the match accepts; all without a match.
    void RemoveAllTextures(const std::function<bool(const TextureLoadAgent&)>& match);
    std::size_t Count() const { return m_AgentSet.size(); }

private:
    std::set<TextureLoadAgent*> m_AgentSet;
};

/// How screens show picture textures in raw images: through the image's agent, never holding textures
/// themselves. Every operation does nothing, without calling back, for no image.
struct CacheExtension {
    using Finish = engine::Delegate<void(engine::Texture*, const PictureLoadContextInfo&)>;

    static void LoadPicture(engine::ui::RawImage* image, const std::string& picNameID, PicTextureType tType,
                            PicSourceType sType, Finish onFinish);
    static void LoadPicture(engine::ui::RawImage* image, const std::string& picNameID, PicTextureType tType,
                            PicSourceType sType, LoadPriority priority, Finish onFinish);
    static void LoadPicture(engine::ui::RawImage* image, const std::string& picNameID, PicTextureType tType,
                            PicAspectType aType, PicSourceType sType, LoadPriority priority, Finish onFinish);
    static void LoadPicture(engine::ui::RawImage* image, const std::string& picNameID, PicTextureType tType,
                            PicAspectType aType, PicSourceType sType, LoadPriority priority,
                            bool recoverFromNetIfNotExist, Finish onFinish);

    /// The painted thumbnail, falling back to the unpainted one.
    static void LoadPictureSmart(engine::ui::RawImage* image, const std::string& picNameID, PicSourceType sType,
                                 Finish onFinish);
    static void LoadPictureSmart(engine::ui::RawImage* image, const std::string& picNameID, PicAspectType aType,
                                 PicSourceType sType, Finish onFinish);
    static void LoadPictureSmart(engine::ui::RawImage* image, const std::string& picNameID, PicSourceType sType,
                                 LoadPriority priority, Finish onFinish);
    static void LoadPictureSmart(engine::ui::RawImage* image, const std::string& picNameID, PicAspectType aType,
                                 PicSourceType sType, LoadPriority priority, Finish onFinish);
    static void LoadPictureSmart(engine::ui::RawImage* image, const std::string& picNameID, PicSourceType sType,
                                 LoadPriority priority, bool recoverFromNetIfNotExist, Finish onFinish);
    static void LoadPictureSmart(engine::ui::RawImage* image, const std::string& picNameID, PicAspectType aType,
                                 PicSourceType sType, LoadPriority priority, bool recoverFromNetIfNotExist,
                                 Finish onFinish);

    /// Plays the picture's line or coloured frames in the image; `onPlayAnim` when they start, after the image's still
    /// texture was let go. Nothing for a missing image.
    static void LoadAndPlayAPAnimation(engine::ui::RawImage* image, const std::string& picNameID, bool isColor,
                                       std::function<void()> onPlayAnim);
    static void SetTexture(engine::ui::RawImage* image, engine::Texture* texture);
    static void SetTexture(engine::ui::RawImage* image, engine::Texture* texture, bool tryAdaptTextureSize);
    static void SetTexture(engine::ui::RawImage* image, engine::Texture* texture, bool tryAdaptTextureSize,
                           TextureSizeAdaptStyle adaptStyle);

    static TextureLoadAgent* Agent(engine::ui::RawImage* image);
};

/// Drops picture textures in bulk.
struct DataCacheHelper {
    /// Keeps the images showing the unpainted middle texture and, unless `includeCurrentPic`, the picture now being
    /// painted; then releases every unused texture.
    static void ClearPicCache_OnStartPaint(bool includeCurrentPic);
    /// The images showing that picture, limited to the given types when a list is given.
    static void ClearPicCache(const std::string& picNameID, const std::vector<PicTextureType>* tTypes);
};

} // namespace pv
