#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EnumNames.h"
#include "engine/core/Handle.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

namespace engine {
namespace ui {
class RawImage;
}
} // namespace engine

namespace pv {

class AssetbundleCache;

/// The frames of an animated picture's frame bundle: the textures in order and how they run. Read from the bundle's
/// first asset, a record {"fps", "animType", "textures": [names of the bundle's images]}; it owns its textures.
class APFrameAnimData {
public:
    ENGINE_NESTED_ENUM(AnimType, std::int32_t, Loop = 0, PingPong = 1);
    static constexpr std::size_t kMaxFrames = 120;
    static constexpr int kMaxFrameSide = 1024;

    /// What a record that leaves them out plays at.
    static constexpr int kDefaultFps = 10;
    static constexpr AnimType kDefaultAnimType = AnimType::PingPong;

    int fps = kDefaultFps;
    AnimType animType = kDefaultAnimType;
    std::vector<engine::Handle<engine::Texture>> textures;

    /// None when the record does not read, names no frame, too many, or an image that is missing or too large.
    static std::shared_ptr<APFrameAnimData> FromBundle(AssetbundleCache& bundle, const std::string& recordName);

private:
    std::vector<std::unique_ptr<engine::Texture>> m_Owned;
};

/// Plays an animated picture's frames in the raw image on its object: it loads the picture's line or coloured frame
/// bundle, and shows its frames one after another at their rate, looping or bouncing. It stops, and gives the bundle
/// back, whenever the image is given an ordinary texture. Main thread only.
class APTextureAnimAgent : public engine::Component {
public:
    ENGINE_NESTED_ENUM(State, std::int32_t, None = 0, Loading = 1, Playing = 2);
    static constexpr int kNoRequest = -9999;
    /// Request ids of these agents, counted apart from the texture agents'.
    struct APTextureLoadCallbackIDGenerator {
        static int NextID() { return ++s_Counter; }
        static inline int s_Counter = 0;
    };

    void InitIfNeed();
    /// Nothing for an empty id or the frames already asked for; `onPlayAnim` runs when the frames start.
    void LoadAndPlayAnim(const std::string& picNameID, bool isColor, std::function<void()> onPlayAnim);
    void LoadData(const std::string& picNameID, bool isColor,
                  std::function<void(std::shared_ptr<APFrameAnimData>)> onFinish);
    /// Takes these frames and plays them from the first.
    void PlayFrames(std::shared_ptr<APFrameAnimData> frames);
    void StartPlay();
    void StopPlay();
    void ResetAnimParams();
    void StopAndRelease();
    void ShowCurrentTexture();
    /// One frame of time.
    void Advance(float dt);

    State state() const { return m_State; }
    int currentFrame() const { return m_CurrentFrame; }
    const std::shared_ptr<APFrameAnimData>& frames() const { return m_APFrameAnimData; }
    const std::string& picNameID() const { return m_PicNameID; }

protected:
    void Awake() override { InitIfNeed(); }
    void Update() override;
    void OnDestroy() override { StopAndRelease(); }

private:
    void Release();

    engine::Handle<engine::ui::RawImage> m_RawImage;
    bool m_IsInit = false;
    bool m_StartAnim = false;
    float m_AnimTimer = 0;
    int m_TotalPlayFrame = 0;
    int m_CurrentFrame = 0;
    std::shared_ptr<AssetbundleCache> m_CurrentBundleCache;
    std::shared_ptr<APFrameAnimData> m_APFrameAnimData;
    std::string m_PicNameID;
    bool m_IsColored = false;
    int m_CurrentCallbackID = kNoRequest;
    State m_State = State::None;
};

} // namespace pv
