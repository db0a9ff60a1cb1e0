/*
 * Loads picture textures for raw images and keeps the cache reference behind what they show.
 * CacheExtension finds or adds the agent on the image's object; the agent asks DataManager under a
 * fresh callback id, and the reply comes back to OnAnswer, which keeps or releases the entry and
 * then calls the caller. Loading does not put the texture into the image: the caller does that
 * through SetTexture, which tells the agent first so that it keeps a matching entry and drops any
 * other. Bulk clearing walks the agents registered with the manager. An entry delivered to an
 * agent carries one reference, which must end in exactly one Release.
 */
#include "game/core/loading/TextureLoadAgent.h"

#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/Object.h"
#include "engine/ui/Image.h"
#include "game/core/data/DataHelper.h"
#include "game/core/data/DataManager.h"
#include "game/core/data/GlobalData.h"
#include "game/core/loading/APTextureAnimAgent.h"

namespace pv {

// ---- agent ----

void TextureLoadAgent::InitIfNeed() {
    // Reached both from Awake and from CacheExtension::Agent, so the flag keeps registration to
    // one time.
    if (m_IsInit) return;
    m_IsInit = true;
    TextureLoadAgentManager::Instance().Add(this);
}

void TextureLoadAgent::OnDestroy() {
    if (m_IsInit)
        if (auto* manager = TextureLoadAgentManager::InstanceNotAutoCreate()) manager->Remove(this);
    // The name is cleared last because AbortIfNeed passes it to the gateway to say which load to
    // stop.
    ReleaseIfNeed();
    AbortIfNeed();
    m_PicNameID.clear();
}

void TextureLoadAgent::ReleaseIfNeed() {
    if (!m_CurTextureCache) return;
    // The member is emptied before Release runs, so code re-entering the agent from there finds
    // nothing held and cannot release twice. The local pointer keeps the entry alive during the
    // call.
    auto held = std::move(m_CurTextureCache);
    m_CurTextureCache.reset();
    held->Release();
}

void TextureLoadAgent::AbortIfNeed() {
    if (!m_IsLoading) return;
    // The state is reset before the gateway is called, so an answer arriving during the abort no
    // longer matches the current id and is dropped. Ids count up from 1 and so do not meet -9999.
    // The pending callback is discarded without being called.
    m_IsLoading = false;
    m_OnFinishCallback = nullptr;
    m_CurrentCallbackID = kNoRequest;
    if (auto* gateway = DataManager::InstanceNotAutoCreate())
        gateway->AbortPictureLowLoading(m_PicNameID, m_PicTextureType, m_PicAspectType, m_PicSourceType);
}

void TextureLoadAgent::LoadPicture(const std::string& picNameID, PicTextureType tType, PicAspectType aType,
                                   PicSourceType sType, LoadPriority priority, bool recoverFromNetIfNotExist,
                                   Finish onFinish) {
    // Returns before anything is released or aborted, so a held texture and a running request are
    // left as they are.
    if (picNameID.empty()) {
        if (onFinish) onFinish(nullptr, LoadResultType::Failed);
        return;
    }
    // All four values must match to join the running request. The earlier caller's callback is
    // dropped uncalled, and the new priority and recovery flag are not passed on.
    if (m_IsLoading && picNameID == m_PicNameID && tType == m_PicTextureType && aType == m_PicAspectType &&
        sType == m_PicSourceType) {
        m_OnFinishCallback = std::move(onFinish);
        return;
    }
    // Both calls must precede the assignments below. AbortIfNeed identifies the old load by the
    // member fields and clears the callback: when "b" is asked for while "a" loads, the gateway
    // must still be told "a".
    ReleaseIfNeed();
    AbortIfNeed();
    m_OnFinishCallback = std::move(onFinish);
    m_CurrentCallbackID = TextureLoadCallbackIDGenerator::NextID();
    m_PicNameID = picNameID;
    m_PicTextureType = tType;
    m_PicAspectType = aType;
    m_PicSourceType = sType;
    // Id, fields and flag are all set before the gateway call, so an answer given inside that call
    // already finds them in place.
    m_IsLoading = true;
    const Asked asked{picNameID, tType, aType};
    // The request can outlive the component, so the lambda captures a handle it can test instead
    // of a raw this.
    engine::Handle<TextureLoadAgent> self(this);
    DataManager::Instance().LoadPicture(
        picNameID, tType, aType, sType, priority, recoverFromNetIfNotExist,
        [self, asked](const std::shared_ptr<ITextureCache>& entry, LoadResultType result, int callbackID) {
            if (!self) {
                // The image went meanwhile: the reference brought for it is still given back.
                if (entry) entry->Release();
                return;
            }
            self->OnAnswer(entry, result, callbackID, asked);
        },
        m_CurrentCallbackID);
}

void TextureLoadAgent::Hold(std::shared_ptr<ITextureCache> entry) {
    m_CurTextureCache = std::move(entry);
}

void TextureLoadAgent::OnAnswer(const std::shared_ptr<ITextureCache>& entry, LoadResultType result, int callbackID,
                                const Asked& asked) {
    m_IsLoading = false;
    // Ids tell apart requests that may even be for the same picture. If request 5 was superseded
    // by 6, an answer carrying 5 gives its reference back and calls nobody.
    if (callbackID != m_CurrentCallbackID) {
        if (entry) entry->Release();
        return;
    }
    auto sameAs = [](const ITextureCache& a, const std::string& name, PicTextureType t, PicAspectType s) {
        return a.GetPicNameID() == name && a.GetPicTextureType() == t && a.GetPicAspectType() == s;
    };
    if (entry) {
        // The usual case, since LoadPicture released the previous entry before asking. The entry
        // must still be the texture the fields describe.
        if (!m_CurTextureCache) {
            if (!sameAs(*entry, m_PicNameID, m_PicTextureType, m_PicAspectType)) {
                entry->Release();
                return;
            }
            Hold(entry);
        } else if (m_CurTextureCache == entry) {
            entry->Release(); // one reference is held already
        } else {
            // An entry already held under the current id came from an earlier answer to this same
            // request. A different entry object replaces it only if it stands for the same
            // texture.
            if (!sameAs(*entry, m_CurTextureCache->GetPicNameID(), m_CurTextureCache->GetPicTextureType(),
                        m_CurTextureCache->GetPicAspectType())) {
                entry->Release();
                return;
            }
            ReleaseIfNeed();
            Hold(entry);
        }
        if (m_OnFinishCallback) {
            // Taken out of the member before the call, because the callback may start another load
            // on this agent and install a new callback; clearing afterwards would wipe that one.
            // No member is touched once it has returned.
            auto callback = std::move(m_OnFinishCallback);
            m_OnFinishCallback = nullptr;
            callback(entry->GetTexture(), result);
        }
        return;
    }
    // A failed answer brings no reference, so there is nothing to release. The fields keep naming
    // the requested picture afterwards, although no texture is held.
    if (asked.picNameID != m_PicNameID || asked.tType != m_PicTextureType || asked.aType != m_PicAspectType) return;
    if (m_OnFinishCallback) {
        auto callback = std::move(m_OnFinishCallback);
        m_OnFinishCallback = nullptr;
        callback(nullptr, result);
    }
}

void TextureLoadAgent::OnSetTexture(engine::Texture* texture) {
    // An ordinary texture ends any frame animation in the same image.
    if (auto* animation = GetComponent<APTextureAnimAgent>()) animation->StopAndRelease();
    if (texture) {
        // When a load callback passes its texture on to SetTexture, it is the held entry's own and
        // the reference stays. Any other texture makes the held one unnecessary.
        if (!m_CurTextureCache || m_CurTextureCache->GetTexture() != texture) ReleaseIfNeed();
        // A load still running is stopped, so a late answer cannot replace what was just set.
        AbortIfNeed();
        return;
    }
    ReleaseIfNeed();
    AbortIfNeed();
    // Cleared only after the abort, which still needs the name.
    m_PicNameID.clear();
}

// ---- manager ----

void TextureLoadAgentManager::Add(TextureLoadAgent* agent) {
    if (agent) m_AgentSet.insert(agent);
}

void TextureLoadAgentManager::Remove(TextureLoadAgent* agent) {
    if (agent) m_AgentSet.erase(agent);
}

void TextureLoadAgentManager::RemoveAllTextures() {
    RemoveAllTextures(nullptr);
}

void TextureLoadAgentManager::RemoveAllTextures(const std::function<bool(const TextureLoadAgent&)>& match) {
    // Clearing a texture may destroy nothing, but callbacks may add or remove agents: walk a copy.
    const std::vector<TextureLoadAgent*> agents(m_AgentSet.begin(), m_AgentSet.end());
    for (TextureLoadAgent* agent : agents) {
        // An earlier step may have removed this agent, leaving a dangling pointer in the copy, so
        // membership is checked before it is dereferenced.
        if (!m_AgentSet.contains(agent)) continue;
        // Asked before clearing, while the agent still knows its picture name and type.
        if (match && !match(*agent)) continue;
        agent->OnSetTexture(nullptr);
        // OnSetTexture only settles the agent's side; without this the image would go on referring
        // to a texture whose reference was given back.
        if (auto* image = agent->gameObject().GetComponent<engine::ui::RawImage>()) {
            image->texture = {};
            image->SetVerticesDirty();
        }
    }
}

// ---- extension ----

void CacheExtension::LoadAndPlayAPAnimation(engine::ui::RawImage* image, const std::string& picNameID, bool isColor,
                                            std::function<void()> onPlayAnim) {
    TextureLoadAgent* agent = Agent(image);
    if (!agent) return;
    // An existing animation component is reused, so repeated calls on one image do not stack up
    // components.
    auto* animation = image->gameObject().GetComponent<APTextureAnimAgent>();
    if (!animation) animation = image->gameObject().AddComponent<APTextureAnimAgent>();
    animation->InitIfNeed();
    // Once the frames run, the still texture is no longer shown and goes.
    animation->LoadAndPlayAnim(picNameID, isColor,
                               [agent = engine::Handle<TextureLoadAgent>(agent), onPlayAnim = std::move(onPlayAnim)] {
                                   // The agent may be gone by the time the frames start;
                                   // onPlayAnim still runs then. OnSetTexture would be wrong here,
                                   // since it stops the animation that has just begun.
                                   if (auto* still = agent.Get()) {
                                       still->ReleaseIfNeed();
                                       still->AbortIfNeed();
                                   }
                                   if (onPlayAnim) onPlayAnim();
                               });
}

TextureLoadAgent* CacheExtension::Agent(engine::ui::RawImage* image) {
    if (!image) return nullptr;
    auto* agent = image->gameObject().GetComponent<TextureLoadAgent>();
    if (!agent) agent = image->gameObject().AddComponent<TextureLoadAgent>();
    // Called explicitly so that registration does not depend on Awake having run.
    if (agent) agent->InitIfNeed();
    return agent;
}

// The shorter overloads fill in the Normal aspect, Normal priority and no recovery, and end in the
// longest one.
void CacheExtension::LoadPicture(engine::ui::RawImage* image, const std::string& picNameID, PicTextureType tType,
                                 PicSourceType sType, Finish onFinish) {
    LoadPicture(image, picNameID, tType, PicAspectType::Normal, sType, LoadPriority::Normal, false,
                std::move(onFinish));
}

void CacheExtension::LoadPicture(engine::ui::RawImage* image, const std::string& picNameID, PicTextureType tType,
                                 PicSourceType sType, LoadPriority priority, Finish onFinish) {
    LoadPicture(image, picNameID, tType, PicAspectType::Normal, sType, priority, false, std::move(onFinish));
}

void CacheExtension::LoadPicture(engine::ui::RawImage* image, const std::string& picNameID, PicTextureType tType,
                                 PicAspectType aType, PicSourceType sType, LoadPriority priority, Finish onFinish) {
    LoadPicture(image, picNameID, tType, aType, sType, priority, false, std::move(onFinish));
}

void CacheExtension::LoadPicture(engine::ui::RawImage* image, const std::string& picNameID, PicTextureType tType,
                                 PicAspectType aType, PicSourceType sType, LoadPriority priority,
                                 bool recoverFromNetIfNotExist, Finish onFinish) {
    TextureLoadAgent* agent = Agent(image);
    if (!agent) return;
    // The agent reports only texture and result; the wrapper adds the requested type, so the
    // caller knows which texture it got.
    agent->LoadPicture(picNameID, tType, aType, sType, priority, recoverFromNetIfNotExist,
                       [tType, onFinish = std::move(onFinish)](engine::Texture* texture, LoadResultType result) {
                           if (onFinish) onFinish(texture, {tType, result});
                       });
}

// The aspect given to the smart overloads applies to the unpainted fallback alone; the painted
// attempt works out its own.
void CacheExtension::LoadPictureSmart(engine::ui::RawImage* image, const std::string& picNameID, PicSourceType sType,
                                      Finish onFinish) {
    LoadPictureSmart(image, picNameID, PicAspectType::Normal, sType, LoadPriority::Normal, false, std::move(onFinish));
}

void CacheExtension::LoadPictureSmart(engine::ui::RawImage* image, const std::string& picNameID, PicAspectType aType,
                                      PicSourceType sType, Finish onFinish) {
    LoadPictureSmart(image, picNameID, aType, sType, LoadPriority::Normal, false, std::move(onFinish));
}

void CacheExtension::LoadPictureSmart(engine::ui::RawImage* image, const std::string& picNameID, PicSourceType sType,
                                      LoadPriority priority, Finish onFinish) {
    LoadPictureSmart(image, picNameID, PicAspectType::Normal, sType, priority, false, std::move(onFinish));
}

void CacheExtension::LoadPictureSmart(engine::ui::RawImage* image, const std::string& picNameID, PicAspectType aType,
                                      PicSourceType sType, LoadPriority priority, Finish onFinish) {
    LoadPictureSmart(image, picNameID, aType, sType, priority, false, std::move(onFinish));
}

void CacheExtension::LoadPictureSmart(engine::ui::RawImage* image, const std::string& picNameID, PicSourceType sType,
                                      LoadPriority priority, bool recoverFromNetIfNotExist, Finish onFinish) {
    LoadPictureSmart(image, picNameID, PicAspectType::Normal, sType, priority, recoverFromNetIfNotExist,
                     std::move(onFinish));
}

void CacheExtension::LoadPictureSmart(engine::ui::RawImage* image, const std::string& picNameID, PicAspectType aType,
                                      PicSourceType sType, LoadPriority priority, bool recoverFromNetIfNotExist,
                                      Finish onFinish) {
    TextureLoadAgent* agent = Agent(image);
    if (!agent) return;
    // Recovery needs both the caller's wish and a finished picture. For an unfinished one it is
    // off, so an aborted painted load goes on to the fallback.
    const bool recover = recoverFromNetIfNotExist && DataHelper::IsPictureHasFinished(picNameID);
    const PicAspectType paintedAspect =
        DataHelper::IsWallpaperPic(picNameID) ? PicAspectType::Wallpaper : PicAspectType::Normal;
    engine::Handle<TextureLoadAgent> handle(agent);
    agent->LoadPicture(picNameID, PicTextureType::Paint_Low, paintedAspect, sType, priority, recover,
                       [handle, picNameID, aType, sType, priority, recover,
                        onFinish = std::move(onFinish)](engine::Texture* texture, LoadResultType result) {
                           if (texture) {
                               if (onFinish) onFinish(texture, {PicTextureType::Paint_Low, result});
                               return;
                           }
                           // With recovery on, an aborted load ends here: no fallback starts and
                           // onFinish is not called.
                           if (recover && (result == LoadResultType::Failed_NetLoadingAbort ||
                                           result == LoadResultType::Failed_LocalLoadingAbort))
                               return;
                           if (!handle) return;
                           // Runs inside the first load's callback, which the agent has already
                           // taken out of its member, so this second request can set its own. For
                           // an empty id both attempts fail at once, and the caller hears once,
                           // with NoPaint_Low and Failed.
                           handle->LoadPicture(picNameID, PicTextureType::NoPaint_Low, aType, sType, priority, false,
                                               [onFinish](engine::Texture* fallback, LoadResultType fallbackResult) {
                                                   if (onFinish)
                                                       onFinish(fallback,
                                                                {PicTextureType::NoPaint_Low, fallbackResult});
                                               });
                       });
}

void CacheExtension::SetTexture(engine::ui::RawImage* image, engine::Texture* texture) {
    SetTexture(image, texture, false, TextureSizeAdaptStyle::Center);
}

void CacheExtension::SetTexture(engine::ui::RawImage* image, engine::Texture* texture, bool tryAdaptTextureSize) {
    SetTexture(image, texture, tryAdaptTextureSize, TextureSizeAdaptStyle::Center);
}

void CacheExtension::SetTexture(engine::ui::RawImage* image, engine::Texture* texture, bool tryAdaptTextureSize,
                                TextureSizeAdaptStyle adaptStyle) {
    TextureLoadAgent* agent = Agent(image);
    if (!agent) return;
    // The agent is told first, which also ends a frame animation that would otherwise keep running
    // in this image.
    agent->OnSetTexture(texture);
    image->texture = engine::Handle<engine::Texture>(texture);
    image->SetVerticesDirty();
    if (!tryAdaptTextureSize) return;
    for (engine::Component* component : image->gameObject().GetComponents<engine::Component>())
        if (auto* adaptor = dynamic_cast<ITextureSizeAdaptor*>(component)) {
            // Only the first adaptor found on the object is used. A 512 by 256 texture passes
            // those sizes, while clearing the image passes 100 by 100.
            adaptor->AdaptTextureSize(texture ? texture->Width() : 100, texture ? texture->Height() : 100, adaptStyle);
            break;
        }
}

// ---- bulk ----

void DataCacheHelper::ClearPicCache_OnStartPaint(bool includeCurrentPic) {
    // Read once, so the whole walk compares against the same name.
    const std::string painting = CGameSettings::picName;
    TextureLoadAgentManager::Instance().RemoveAllTextures([&](const TextureLoadAgent& agent) {
        // Tested first, so these images stay even when includeCurrentPic is true.
        if (agent.currentPicTextureType() == PicTextureType::NoPaint_Middle) return false;
        return includeCurrentPic || agent.currentPicNameID() != painting;
    });
    // Comes after the walk, because entries count as unused only once the agents have given their
    // references back.
    if (auto* cache = DataCacheManager::InstanceNotAutoCreate()) cache->ReleaseAllUnusedTextures();
}

void DataCacheHelper::ClearPicCache(const std::string& picNameID, const std::vector<PicTextureType>* tTypes) {
    // An empty name would otherwise match the agents that were cleared or have not loaded
    // anything.
    if (picNameID.empty()) return;
    TextureLoadAgentManager::Instance().RemoveAllTextures([&](const TextureLoadAgent& agent) {
        if (agent.currentPicNameID() != picNameID) return false;
        // A null list accepts all types, but an empty list accepts none: no image is cleared then,
        // though unused textures are still released below.
        return !tTypes || std::find(tTypes->begin(), tTypes->end(), agent.currentPicTextureType()) != tTypes->end();
    });
    if (auto* cache = DataCacheManager::InstanceNotAutoCreate()) cache->ReleaseAllUnusedTextures();
}

} // namespace pv
