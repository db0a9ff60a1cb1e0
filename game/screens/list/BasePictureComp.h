#pragma once

// The thumbnail of a picture in a list cell, and the loading indicator it shows meanwhile. A thumbnail loads the
// painted or the unpainted low texture through the texture cache (falling back from painted to unpainted), keeps
// exactly one counted reference through its image's texture agent, and reports whether a texture arrived. An answer
// to a request that a later load or release superseded is dropped, so a recycled cell never shows the picture it
// showed before. A load that brings no texture leaves the indicator turning until the cell is loaded again.
// Main thread only.

#include <string>

#include "engine/core/Delegate.h"
#include "engine/core/Handle.h"
#include "engine/core/RequestToken.h"
#include "engine/motion/Tween.h"
#include "engine/scene/Component.h"
#include "game/core/loading/TextureLoadAgent.h"

namespace engine {
class Object;
class Texture;
namespace ui {
class CanvasGroup;
class RawImage;
} // namespace ui
} // namespace engine

namespace pv {

/// A loading indicator that knows how to appear and go.
class IPicLoading {
public:
    using Action = engine::Delegate<void()>;
    virtual ~IPicLoading() = default;
    virtual void ShowLoading(bool ani, Action onfinish) = 0;
    virtual void HideLoading(bool ani, Action onfinish) = 0;
};

class BasePictureComp : public engine::Component {
public:
    using FinishHandle = engine::Delegate<void(bool)>;

    engine::Handle<engine::ui::RawImage> rawImage;
    /// The indicator; it may carry an IPicLoading component.
    engine::Handle<engine::Object> loadingObj;
    /// Shown only while a texture is.
    engine::Handle<engine::Object> topPanel;

    /// An empty name only releases the texture, indicator shown.
    void LoadPicture(const std::string& picName, bool isPainted);
    /// Clears the texture and lets the cache reference go; with `showLoadingUI` the indicator shows (no animation).
    void ReleaseTexture(bool showLoadingUI);
    bool TextureIsReady() const;
    void SetFinishLoadTextureHandle(FinishHandle callback) { onFinishLoadTexture = std::move(callback); }
    /// Clears the texture and destroys the object.
    void Release();
    virtual void ShowOrHideLoadingObj(bool show, bool ani);

    void Describe(engine::Fields& fields) override;

protected:
    virtual void OnReleaseTexture() {}
    virtual void OnRelease() {}
    virtual void OnStartLoadPicture() {}
    virtual void OnFinishLoadPicture(engine::Texture* texture, const PictureLoadContextInfo& loadContextInfo);

private:
    void Request(const std::string& picName, PicTextureType type, bool fallBackToUnpainted);
    void SetTopPanel(bool show);

    FinishHandle onFinishLoadTexture;
    /// Renewed by each load and dropped by a release; an answer carries its load's ticket.
    engine::RequestToken m_Loads;
};

/// The indicator of a thumbnail: it fades out only when it was visible long enough to be noticed.
class PicLoadingComp : public engine::Component, public IPicLoading {
public:
    /// Below this many seconds on screen the indicator goes at once.
    static constexpr float kMinVisibleForFade = 0.1f;
    static constexpr float kShowFadeSeconds = 0.3f;
    static constexpr float kHideFadeSeconds = 0.8f;

    engine::Handle<engine::ui::CanvasGroup> canvasGroup;
    float showTime = 0;
    bool canRecod = false;

    void ShowLoading(bool ani, Action onfinish) override;
    void HideLoading(bool ani, Action onfinish) override;

    void Describe(engine::Fields& fields) override;

protected:
    void Update() override;
    void OnDestroy() override { KillTween(); }

private:
    void KillTween();
    void SetAlpha(float alpha);
    engine::Tweener<float>& Fade(float to, float seconds);

    engine::Handle<engine::Tween> tween;
};

} // namespace pv
