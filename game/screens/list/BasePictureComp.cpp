/*
 * Loads a cell's thumbnail through CacheExtension and switches the indicator and the top panel to
 * match. LoadPicture sends a Request, whose answer reaches OnFinishLoadPicture if its ticket still
 * holds; that sets the texture and tells the listener. The indicator counts its time on screen in
 * Update, and showing or hiding it first kills the fade that still runs, so one tween at a time
 * drives the alpha.
 */
#include "game/screens/list/BasePictureComp.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "engine/motion/Tweens.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, BasePictureComp);
ENGINE_REGISTER_CLASS(engine::Component, PicLoadingComp);

void BasePictureComp::Describe(engine::Fields& fields) {
    fields("rawImage", rawImage)("loadingObj", loadingObj)("topPanel", topPanel);
}

void BasePictureComp::LoadPicture(const std::string& picName, bool isPainted) {
    if (picName.empty()) {
        ReleaseTexture(true);
        return;
    }
    // Renewed before Request, which takes the current ticket; answers to earlier loads then fail
    // the ticket test.
    m_Loads.Renew();
    ShowOrHideLoadingObj(true, false);
    SetTopPanel(false);
    OnStartLoadPicture();
    Request(picName, isPainted ? PicTextureType::Paint_Low : PicTextureType::NoPaint_Low, isPainted);
}

void BasePictureComp::Request(const std::string& picName, PicTextureType type, bool fallBackToUnpainted) {
    const engine::RequestToken::Ticket load = m_Loads.Current();
    CacheExtension::LoadPicture(
        rawImage.Get(), picName, type, PicAspectType::Normal, PicSourceType::Default, LoadPriority::Normal,
        CacheExtension::Finish::Bind(this, [this, load, picName, fallBackToUnpainted](
                                               engine::Texture* texture, const PictureLoadContextInfo& info) {
            if (!load) return;
            const bool aborted = info.loadResultType == LoadResultType::Failed_NetLoadingAbort ||
                                 info.loadResultType == LoadResultType::Failed_LocalLoadingAbort;
            // An aborted load is not retried. Any other failure of the painted texture asks once
            // for the unpainted one: the second request passes false, so if that fails too, the
            // listener is told false and the chain ends.
            if (!texture && fallBackToUnpainted && !aborted) {
                Request(picName, PicTextureType::NoPaint_Low, false);
                return;
            }
            OnFinishLoadPicture(texture, info);
        }));
}

void BasePictureComp::OnFinishLoadPicture(engine::Texture* texture, const PictureLoadContextInfo&) {
    if (texture) {
        CacheExtension::SetTexture(rawImage.Get(), texture, true);
        ShowOrHideLoadingObj(false, true);
        SetTopPanel(true);
    }
    if (onFinishLoadTexture) onFinishLoadTexture(texture != nullptr);
}

void BasePictureComp::ReleaseTexture(bool showLoadingUI) {
    // Without the drop, an answer still on its way would put a texture back into the cleared
    // image.
    m_Loads.Drop();
    CacheExtension::SetTexture(rawImage.Get(), nullptr);
    if (showLoadingUI) {
        ShowOrHideLoadingObj(true, false);
        SetTopPanel(false);
    }
    OnReleaseTexture();
}

bool BasePictureComp::TextureIsReady() const {
    const engine::ui::RawImage* image = rawImage.Get();
    return image && image->texture;
}

void BasePictureComp::Release() {
    ReleaseTexture(false);
    OnRelease();
    engine::Destroy(&gameObject());
}

void BasePictureComp::ShowOrHideLoadingObj(bool show, bool ani) {
    engine::Object* indicator = loadingObj.Get();
    if (!indicator) return;
    // An indicator with its own IPicLoading decides how it appears and when its object goes
    // inactive; a plain object is just switched.
    if (auto* loading = indicator->GetComponent<IPicLoading>()) {
        if (show)
            loading->ShowLoading(ani, {});
        else
            loading->HideLoading(ani, {});
        return;
    }
    indicator->SetActive(show);
}

void BasePictureComp::SetTopPanel(bool show) {
    if (engine::Object* panel = topPanel.Get()) panel->SetActive(show);
}

// ---- loading indicator ----

void PicLoadingComp::Describe(engine::Fields& fields) {
    fields("canvasGroup", canvasGroup);
}

void PicLoadingComp::Update() {
    if (canRecod)
        showTime += engine::Time::deltaTime();
    else
        showTime = 0;
}

void PicLoadingComp::KillTween() {
    if (engine::Tween* running = tween.Get()) running->Kill(false);
    tween = {};
}

void PicLoadingComp::SetAlpha(float alpha) {
    if (engine::ui::CanvasGroup* group = canvasGroup.Get()) group->alpha = alpha;
}

engine::Tweener<float>& PicLoadingComp::Fade(float to, float seconds) {
    engine::Handle<engine::ui::CanvasGroup> group = canvasGroup;
    auto& fade = engine::Tweens::To<float>([group] { return group ? group->alpha : 0.0f; },
                                           [group](const float& alpha) {
                                               if (group) group->alpha = alpha;
                                           },
                                           to, seconds);
    fade.SetTarget(engine::Handle<engine::Tracked>(this));
    tween = engine::Handle<engine::Tween>(&fade);
    return fade;
}

void PicLoadingComp::ShowLoading(bool ani, Action onfinish) {
    canRecod = true;
    showTime = 0;
    KillTween();
    SetAlpha(1);
    engine::Object& object = gameObject();
    // Only an inactive indicator can fade in. One already on screen stays at full alpha and
    // reports its end at once, though its visible time starts again from zero.
    if (!object.activeSelf()) {
        object.SetActive(true);
        if (ani) {
            Fade(1, kShowFadeSeconds).From(0).OnComplete([onfinish] {
                if (onfinish) onfinish();
            });
            return;
        }
    }
    if (onfinish) onfinish();
}

void PicLoadingComp::HideLoading(bool ani, Action onfinish) {
    // Read before the reset below, as it decides on the fade. After 0.05 seconds on screen the
    // object goes inactive at once; after 0.5 seconds it fades for 0.8 seconds first. A picture
    // that arrives in the frame of its request thus causes no fade.
    const float visible = showTime;
    canRecod = false;
    showTime = 0;
    KillTween();
    SetAlpha(1);
    engine::Object& object = gameObject();
    if (object.activeSelf() && ani && visible >= kMinVisibleForFade) {
        // The object is held by handle because it may be destroyed before the fade completes.
        engine::Handle<engine::Object> target(&object);
        Fade(0, kHideFadeSeconds).SetEase(engine::Ease::OutSine).OnComplete([target, onfinish] {
            if (engine::Object* hidden = target.Get()) hidden->SetActive(false);
            if (onfinish) onfinish();
        });
        return;
    }
    object.SetActive(false);
    if (onfinish) onfinish();
}

} // namespace pv
