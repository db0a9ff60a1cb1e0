/*
 * Runs the splash from its first layout to its fade-out. Start scales the skeleton to the screen
 * and picks the quote texts; PlaySplash then activates the object, builds one timed sequence for
 * the logos, texts and particles, and waits on isPlaying, which the end of that sequence clears.
 * PlayExitAnimation is a separate tween that the caller starts when it no longer needs the splash.
 * Callbacks that can run later hold a Handle to the splash and test it, because the object may be
 * destroyed in the meantime.
 */
#include "game/screens/splash/SplashCtrl.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/motion/AnimationState.h"
#include "engine/motion/Skeleton.h"
#include "engine/motion/Tweens.h"
#include "engine/scene/Object.h"
#include "framework/runtime/data/GamePrefs.h"
#include "framework/runtime/util/BaseExtensions.h"
#include "game/core/data/ConfigDataProxy.h"
#include "game/core/data/LanguageProxy.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, SplashCtrl);

// Built on first use and kept for the rest of the program, so the returned reference stays valid.
// Each key here must also be in DefaultQuoteAuthor: ChooseQuote looks a language up in this table
// only and then reads both with at(), which throws for a missing key.
const std::map<std::string, std::string>& SplashCtrl::DefaultQuoteContent() {
    static const std::map<std::string, std::string> table{
        {"English", "This world is but a canvas to our imagination."},
        {"ChineseSimplified", "这个世界不过是我们想象力的画布。"},
        {"ChineseTraditional", "這世界不過是我們想像力的畫布。"},
        {"German", "Diese Welt ist nur eine Leinwand für unsere Vorstellungskraft."},
        {"Spanish", "Este mundo es solo un lienzo para nuestra imaginación."},
        {"Portuguese", "Este mundo é apenas uma tela para nossa imaginação."},
        {"French", "Ce monde n'est qu'une toile pour notre imagination."},
        {"Japanese", "この世界は想像力にとってのキャンバスに過ぎない。"},
        {"Korean", "이 세계는 상상력에 불과한 캔버스일 뿐입니다."},
        {"Russian", "Этот мир - не что иное, как холст для нашего воображения."},
    };
    return table;
}

const std::map<std::string, std::string>& SplashCtrl::DefaultQuoteAuthor() {
    static const std::map<std::string, std::string> table{
        {"English", "Henry David Thoreau"},       {"ChineseSimplified", "亨利·戴维·梭罗"},
        {"ChineseTraditional", "亨利·大衛·梭羅"}, {"German", "Henry David Thoreau"},
        {"Spanish", "Henry David Thoreau"},       {"Portuguese", "Henry David Thoreau"},
        {"French", "Henry David Thoreau"},        {"Japanese", "ヘンリー・デイヴィッド・ソロー"},
        {"Korean", "헨리 데이비드 소로"},         {"Russian", "Генри Дэвид Торо"},
    };
    return table;
}

void SplashCtrl::Start() {
    FitSkeleton();
    ChooseQuote();
}

void SplashCtrl::FitSkeleton() {
    auto* area = dynamic_cast<engine::ui::RectTransform*>(&transform());
    if (!skeletonRoot || !area) return;
    const engine::ui::Rect splash = area->rect();
    const engine::ui::Rect root = skeletonRoot->rect();
    // Avoids a division by zero while the root has no size; its scale then stays as it is.
    if (root.width <= 0 || root.height <= 0) return;
    // The larger ratio makes the skeleton cover the whole splash, with the excess running over the
    // edge. For a 1080 x 2400 splash and a 1080 x 1920 root the ratios are 1 and 1.25, so the root
    // becomes 1350 x 2400; the smaller ratio would leave bare strips.
    const float scale = std::max(splash.width / root.width, splash.height / root.height);
    skeletonRoot->SetLocalScale({scale, scale, 1});
}

void SplashCtrl::ChooseQuote() {
    // Comes before the reads below, so they see whatever quote it leaves in the preferences.
    ConfigDataProxy::CheckUseNextQuote();
    const int id = GamePrefs::GetInt(ConfigDataProxy::Key_Splash_Quote_Id, 0);
    std::string content, author;
    // An id of 0, also the value when none is stored, means there is no quote yet and a built-in
    // one is used.
    if (id > 0) {
        content = GamePrefs::GetString(ConfigDataProxy::Key_Splash_Quote_Content);
        author = GamePrefs::GetString(ConfigDataProxy::Key_Splash_Quote_Author);
        engine::Log::Info("[Quote] splash use quote: {}", id);
    } else {
        std::string language = GamePrefs::GetString(LanguageProxy::kKey_GameTest_GameLanguage);
        // The language stored in the preferences wins; the system's is used when there is none.
        if (language.empty()) language = LanguageProxy::SystemLanguage();
        // The tables have no plain "Chinese" entry, so without this line such a system would get
        // the English quote.
        if (language == "Chinese") language = "ChineseSimplified";
        const auto& contents = DefaultQuoteContent();
        const auto& authors = DefaultQuoteAuthor();
        const auto found = contents.find(language);
        const std::string key = found != contents.end() ? language : "English";
        content = contents.at(key);
        author = authors.at(key);
        // Author goes before content here. Both are strings, so swapping them would still compile.
        ConfigDataProxy::SaveDefaultQuote(1, author, content);
        engine::Log::Info("[Quote] splash use default quote");
    }
    if (txt_tip) txt_tip->SetText(content);
    if (txt_author) txt_author->SetText(author);
}

namespace {

// Builds a linear alpha tween that holds its own copy of the handle, since it runs long after the
// caller has returned.
engine::Tween& Fade(const engine::Handle<engine::ui::Graphic>& graphic, float to, float seconds) {
    auto& tween = engine::Tweens::To<float>(
        [graphic] { return graphic ? graphic->color.a : 0.0f; },
        [graphic](const float& alpha) { BaseExtensions::SetAlpha(graphic.Get(), alpha); }, to, seconds);
    tween.SetEase(engine::Ease::Linear);
    return tween;
}

} // namespace

void SplashCtrl::StartOpening() {
    const engine::Handle<engine::ui::Graphic> tip(txt_tip.Get()), author(txt_author.Get());
    // Everything starts invisible, so nothing flashes up before its fade-in begins.
    for (engine::ui::Graphic* graphic : {icon.Get(), icon1.Get(), tip.Get(), author.Get()})
        BaseExtensions::SetAlpha(graphic, 0);
    if (effect) effect->Play();
    if (skeletonPlayer && skeletonPlayer->state()) {
        // Pose, speed and tracks are all reset because an earlier run leaves the skeleton frozen
        // at timeScale 0. The tracks are cleared before the new animation is set, or it would be
        // cleared with them.
        if (engine::Skeleton* skeleton = skeletonPlayer->skeleton()) skeleton->SetToSetupPose();
        skeletonPlayer->timeScale = 1;
        skeletonPlayer->state()->ClearTracks();
        skeletonPlayer->state()->SetAnimation(0, kOpeningAnimation, false);
    }
    engine::Sequence& sequence = engine::Tweens::NewSequence();
    // Times are in seconds from the start. The first logo fades in from 0 to 1.0, holds, and fades
    // out from 1.5 to 2.2; the second comes in from 1.67 to 3.1, so they overlap for about half a
    // second. The quote runs from 2.0 to 3.4 and the author from 2.3 to 3.7, which ends the
    // sequence and matches kOpeningSeconds. Change that constant along with these numbers.
    sequence.Insert(0, Fade(icon, 1, 1.0f));
    sequence.Insert(1.5f, Fade(icon, 0, 0.7f));
    sequence.Insert(1.67f, Fade(icon1, 1, 1.43f));
    sequence.Insert(2.0f, Fade(tip, 1, 1.4f));
    sequence.Insert(2.3f, Fade(author, 1, 1.4f));
    engine::Handle<SplashCtrl> self(this);
    sequence.InsertCallback(1.0f, engine::TweenCallback([self] {
                                if (self && self->effect) self->effect->SetEmission(false);
                            }));
    sequence.OnComplete(engine::TweenCallback([self] {
        if (!self) return;
        // Stops the skeleton in the pose it has reached, then releases the wait in PlaySplash.
        if (self->skeletonPlayer) self->skeletonPlayer->timeScale = 0;
        self->isPlaying = false;
    }));
    sequence.SetTarget(engine::Handle<engine::Tracked>(this));
}

engine::Routine SplashCtrl::PlaySplash() {
    gameObject().SetActive(true);
    // Set before the sequence is built, so the wait below can't see the false of an earlier state
    // and finish at once.
    isPlaying = true;
    StartOpening();
    // Also ends when the splash is destroyed midway, so the boot isn't left waiting for a sequence
    // that no longer matters.
    co_await engine::Until([self = engine::Handle<SplashCtrl>(this)] { return !self || !self->isPlaying; });
}

void SplashCtrl::UpdateProcess(const std::string& str) {
    if (txt_process) txt_process->SetText(str);
}

void SplashCtrl::PlayExitAnimation(bool autoDestroy, std::function<void()> onfinish) {
    if (effect) effect->Stop();
    engine::Handle<SplashCtrl> self(this);
    // The start value is a fixed 1, so the fade always begins at full opacity, whatever alpha the
    // canvas has. Canvas group and skeleton get the same value at each step: halfway, at 0.45 s,
    // both are at 0.5.
    auto& tween = engine::Tweens::To<float>([] { return 1.0f; },
                                            [self](const float& value) {
                                                if (!self) return;
                                                if (self->canvasGroup) self->canvasGroup->alpha = value;
                                                if (self->skeletonPlayer)
                                                    self->skeletonPlayer->SetColor({1, 1, 1, value});
                                            },
                                            0.0f, kExitSeconds);
    tween.SetEase(engine::Ease::Linear);
    tween.OnComplete(engine::TweenCallback([self, autoDestroy, onfinish = std::move(onfinish)] {
        // onfinish runs even if the splash is already gone. It comes before the destruction, and
        // `self` is tested after it, because the callback may itself destroy the splash.
        if (onfinish) onfinish();
        if (autoDestroy && self) engine::Destroy(&self->gameObject());
    }));
}

void SplashCtrl::Describe(engine::Fields& fields) {
    fields("skeletonRoot", skeletonRoot);
    fields("skeletonPlayer", skeletonPlayer);
    fields("effect", effect);
    fields("canvasGroup", canvasGroup);
    fields("icon", icon);
    fields("icon1", icon1);
    fields("txt_tip", txt_tip);
    fields("txt_author", txt_author);
    fields("txt_process", txt_process);
}

} // namespace pv
