/*
 * Turns a picture's step record into a time-lapse in a render target, and into video frames when
 * recording is on. StartPreprocess gets the picture data and, where there is one, the animated
 * scene; Play then starts a coroutine that feeds rooms to the processor. Painting a room draws
 * nothing by itself: EndOfFrameLoop, running beside that coroutine, collects the changes once a
 * frame, redraws the target and passes marked frames to the recorder. Asynchronous callbacks carry
 * a ticket of m_Generation, which a new preparation or a reset invalidates, so late results cannot
 * touch the next replay. The order is prepare, play, reset, and the reset is also what clears up
 * after a failed preparation.
 */
#include "game/paintview/playback/PaintPlaybackController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "framework/runtime/core/CoroutineController.h"
#include "framework/runtime/core/TaskHelper.h"
#include "game/core/loading/AssetbundleCache.h"
#include "game/core/loading/GameDataCacheManager.h"
#include "game/core/storage/GamePathDefine.h"
#include "game/paint/canvas/PaintSetting.h"
#include "game/paint/control/PaintController.h"
#include "game/paint/processing/TextureProcessTask.h"
#include "game/paintview/export/PaintWaterMarker.h"
#include "game/paintview/playback/PlaybackAnimatedScene.h"
#include "game/services/sdk/SDKManager.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, PaintPlaybackController);

namespace {

// Handed to the native recorder when a recording begins. The replay coroutines advance by engine
// frames and do not read it.
constexpr int kVideoFps = 30;
/// How much longer than its own length a recording waits for a one-shot animation to say it has ended.
constexpr float kOneshotWaitMargin = 1.0f;

} // namespace

void PaintPlaybackController::Describe(engine::Fields& fields) {
    Component::Describe(fields);
    fields("_playbackShader", _playbackShader);
    fields("_playbackWaterMarkShader", _playbackWaterMarkShader);
}

void PaintPlaybackController::OnInit() {
    // The order matters for the watermark: a texture set before this point goes straight into the
    // new material, while the default one is fetched after Init, because SetWaterMarkTexture
    // reaches the material through the frame renderer.
    m_PlaybackMat = engine::Material::Create(_playbackShader, "playbackMat");
    auto waterMark = engine::Material::Create(_playbackWaterMarkShader, "playbackWaterMarkMat");
    if (waterMark && m_WaterMarkTexture) waterMark->SetTexture("_MainTex", m_WaterMarkTexture);
    m_PaintPlaybackFrameRenderer.Init(std::move(waterMark));
    if (!m_WaterMarkTexture) SetWaterMarkTexture(PaintWaterMarker::Instance().WaterMarkTexture());
    StartRoutine(EndOfFrameLoop(this));
}

void PaintPlaybackController::OnDestroy() {
    // The reset comes first because it still unbinds textures from the replay material and resets
    // the processor, both of which are torn down below.
    BreakAndResetPlayback();
    m_PlaybackMat.reset();
    m_PlaybackProcessor.Destroy();
    m_PaintPlaybackFrameRenderer.Destroy();
    m_PlaybackRenderTex.Destroy();
    ComponentSingleton::OnDestroy();
}

void PaintPlaybackController::SetWaterMarkTexture(engine::TextureRef texture) {
    // Kept even when the renderer has no material yet; OnInit then applies it.
    m_WaterMarkTexture = texture;
    if (auto* mat = m_PaintPlaybackFrameRenderer.waterMarker().GetMaterial())
        mat->SetTexture("_MainTex", std::move(texture));
}

// Once per frame, after the cameras: the changed pixels go up, the picture is redrawn where something changed, and
// the recorder writes what it drew a frame ago before it draws this frame.
engine::Routine PaintPlaybackController::EndOfFrameLoop(engine::Handle<PaintPlaybackController> self) {
    while (self) {
        co_await engine::EndOfFrame();
        // The component may have been destroyed during the wait, so the handle is tested again
        // before each use that follows a suspension.
        if (!self) co_return;
        self->_TickProcessorAndRender();
        self->m_PaintPlaybackFrameRenderer.Tick();
        // The flag was raised by the tick just above, so a frame is handed to the recorder when
        // something was redrawn or the finished picture is being held, not on each pass of the
        // loop.
        if (self->m_FrameRenderFlag) {
            self->m_FrameRenderFlag = false;
            self->m_PaintPlaybackFrameRenderer.Render(self->m_PlaybackMat.get());
        }
    }
}

void PaintPlaybackController::_TickProcessorAndRender() {
    // The processor is ticked in every state, so changes are consumed even when the target may not
    // be drawn yet. Nothing is lost by that: Play draws the whole target before its first step.
    const std::optional<engine::IntRect> changed = m_PlaybackProcessor.Tick();
    const bool drawable = m_State == State::Ready || m_State == State::Playing || m_State == State::FinishPlaying;
    // During the hold no room changes, so the second condition is what keeps frames going to the
    // recorder.
    if (changed || m_IsFinishStaying) {
        if (!drawable) return;
        // A step redraws only the target's pixels that read the rooms it painted; an animated picture's scene moves
        // everywhere, and the held finished picture is drawn whole.
        RenderToRT(changed && !m_UseAPScene && !m_IsFinishStaying ? changed : std::nullopt);
        if (m_IsRecordFrameEnable) m_FrameRenderFlag = true;
    } else if (m_UseAPScene && m_State == State::FinishPlaying) {
        // The animated areas go on moving after the replay.
        RenderToRT();
    }
}

// Takes over one reference to the package and one to the bundle, so each way out has to release or
// store both. A failure after the state has moved to ProcessTex leaves it there, and further calls
// are refused until the caller resets.
void PaintPlaybackController::StartPreprocess(const std::string& picNameID, std::shared_ptr<ImageData> imageData,
                                              std::shared_ptr<AssetbundleCache> apSceneBundle,
                                              PaintPlaybackType playbackType, std::function<void(bool)> onFinish,
                                              std::shared_ptr<IImageDataCache> imageDataRef) {
    // Used before anything has been stored: both references go back and the running replay, if
    // there is one, stays untouched.
    const auto refuse = [&] {
        if (imageDataRef) imageDataRef->Release();
        if (apSceneBundle) apSceneBundle->Release();
        if (onFinish) onFinish(false);
    };
    if (m_State != State::None) {
        refuse();
        return;
    }
    if (picNameID.empty() || !imageData) {
        refuse();
        return;
    }
    m_SrcImageData = std::move(imageData);
    // From here on ResetData releases the package reference, so the later failure paths give back
    // the bundle alone.
    m_ImageDataRef = std::move(imageDataRef);
    m_PicNameID = picNameID;
    m_PaintPlaybackType = playbackType;
    m_UseAPScene = m_OneshotOnVideoRecord = m_IsFinishStaying = false;
    m_State = State::ProcessTex;
    // The ticket turns false once another preparation renews the token or a reset drops it, which
    // is how the callbacks below recognise that they are late.
    const engine::RequestToken::Ticket generation = m_Generation.Renew();

    if (playbackType == PaintPlaybackType::Normal) {
        ProcessTex([self = engine::Handle<PaintPlaybackController>(this), generation,
                    apSceneBundle = std::move(apSceneBundle),
                    onFinish = std::move(onFinish)](std::shared_ptr<PaintTextureData> data) {
            // A late result still has to give back the bundle, since this closure holds the
            // reference. The caller's onFinish is deliberately not called for an abandoned
            // preparation.
            if (!self || !generation) {
                if (apSceneBundle) apSceneBundle->Release();
                return;
            }
            self->OnProcessed(std::move(data), apSceneBundle, onFinish);
        });
        return;
    }

    // A finish replay skips processing and shares the paint engine's picture, so ResetData later
    // drops the pointer without disposing of the data.
    auto* paint = PaintController::InstanceNotAutoCreate();
    auto data = paint ? paint->GetCurrentPaintTextureData() : nullptr;
    if (!data) {
        if (apSceneBundle) apSceneBundle->Release();
        if (onFinish) onFinish(false);
        return;
    }
    paint->ResetPaintEarly();
    m_PaintTextureData = data;
    m_PlaybackProcessor.Create(data);
    m_PlaybackRenderTex.Prepare(data->width, data->height);
    auto* scene = PlaybackAnimatedScene::Get();
    if (scene && scene->CanUseAPScene(picNameID)) {
        // The painting scene serves: its areas start again from the beginning.
        if (apSceneBundle) apSceneBundle->Release();
        scene->ResetDataToInit();
        m_UseAPScene = true;
        m_OneshotOnVideoRecord = scene->HasOneshotAnimation();
        FinishPreprocess(onFinish);
        return;
    }
    LoadAPScene(apSceneBundle,
                [self = engine::Handle<PaintPlaybackController>(this), generation, onFinish = std::move(onFinish)] {
                    if (self && generation) self->FinishPreprocess(onFinish);
                });
}

// Runs the processing task and passes on its result, which is null on failure. The completion
// handler is stored inside the task, so it captures the task weakly; a strong capture would be a
// cycle that keeps the task alive.
void PaintPlaybackController::ProcessTex(std::function<void(std::shared_ptr<PaintTextureData>)> onFinish) {
    auto task = std::make_shared<TextureProcessTask>(m_SrcImageData, m_PicNameID, PaintSetting::roomGroupSortType,
                                                     false, false);
    // Stored before Start so that a reset can find the task and the completion handler can
    // recognise it.
    m_TexProcessTask = task;
    task->onComplete =
        engine::Delegate<void(Task&)>([self = engine::Handle<PaintPlaybackController>(this),
                                       weakTask = std::weak_ptr(task), onFinish = std::move(onFinish)](Task&) {
            // The strong reference keeps the task alive to the end of this handler, even after the
            // member is reset below.
            const auto completed = weakTask.lock();
            if (!completed) return;
            auto result = completed->GetResult();
            // A picture that could not be processed gives its grid data back at once: nobody else can start.
            if (!result && completed->GridData() && GridCoreData::Current() == completed->GridData())
                GridCoreData::ClearCurrent();
            // The result was taken out before this call. The member is cleared only if it still
            // names this task, because a later preparation may have put its own there.
            completed->Dispose();
            if (self && self->m_TexProcessTask == completed) self->m_TexProcessTask.reset();
            onFinish(std::move(result));
        });
    task->Start();
}

// Second half of a Normal preparation, reached with a valid ticket, so the generation read here is
// still that of the StartPreprocess call. Without data the state stays ProcessTex until the caller
// resets.
void PaintPlaybackController::OnProcessed(std::shared_ptr<PaintTextureData> data,
                                          const std::shared_ptr<AssetbundleCache>& apSceneBundle,
                                          std::function<void(bool)> onFinish) {
    if (!data) {
        if (apSceneBundle) apSceneBundle->Release();
        if (onFinish) onFinish(false);
        return;
    }
    m_PaintTextureData = std::move(data);
    m_PlaybackProcessor.Create(m_PaintTextureData);
    m_PlaybackRenderTex.Prepare(m_PaintTextureData->width, m_PaintTextureData->height);
    LoadAPScene(apSceneBundle, [self = engine::Handle<PaintPlaybackController>(this),
                                generation = m_Generation.Current(), onFinish = std::move(onFinish)] {
        if (self && generation) self->FinishPreprocess(onFinish);
    });
}

// Gives back the bundle reference on each path and goes on to `then` whether or not a scene could
// be loaded: a failed load means a replay without animation, not a failed preparation. If the
// replay was reset meanwhile, `then` is not called.
void PaintPlaybackController::LoadAPScene(const std::shared_ptr<AssetbundleCache>& apSceneBundle,
                                          std::function<void()> then) {
    auto* scene = PlaybackAnimatedScene::Get();
    if (!apSceneBundle || !scene) {
        if (apSceneBundle) apSceneBundle->Release();
        then();
        return;
    }
    scene->ReleaseAPScene(true);
    scene->SetAPSceneBundle(apSceneBundle);
    apSceneBundle->Release();
    if (!scene->CanUseAPScene(m_PicNameID)) {
        then();
        return;
    }
    // Raised before the call because the callback lowers it; the other order would leave it raised
    // if the callback came at once. While it is up, a reset knows it must stop the scene's
    // loading.
    m_LoadingAPScene = true;
    scene->LoadAPScene([self = engine::Handle<PaintPlaybackController>(this), generation = m_Generation.Current(),
                        then = std::move(then)](bool success) {
        if (!self || !generation) return;
        self->m_LoadingAPScene = false;
        if (auto* loaded = PlaybackAnimatedScene::Get(); success && loaded) {
            if (self->m_PaintTextureData) loaded->InitData(*self->m_PaintTextureData);
            loaded->StartRendering();
            self->m_UseAPScene = true;
            self->m_OneshotOnVideoRecord = loaded->HasOneshotAnimation();
        }
        then();
    });
}

// Marks the material as stale so that it is refilled for this picture, and enters Ready before
// calling back, so that onFinish may call Play directly.
void PaintPlaybackController::FinishPreprocess(const std::function<void(bool)>& onFinish) {
    m_IsInitPlaybackMaterialData = false;
    m_State = State::Ready;
    if (onFinish) onFinish(true);
}

// Fills the material once per preparation, from Play or from GetPlaybackTexture, whichever comes
// first. The animated scene must be settled by then, since m_UseAPScene selects a keyword here and
// the flag prevents a second filling.
void PaintPlaybackController::InitPlaybackMaterialDataIfNeed() {
    if (m_IsInitPlaybackMaterialData || !m_PaintTextureData || !m_PlaybackMat) return;
    const auto& data = *m_PaintTextureData;
    auto& mat = *m_PlaybackMat;
    mat.SetTexture("_ColorTex", m_PlaybackProcessor.GetPaintTexture());
    mat.SetTexture("_LineTex", data.lineTexture.get());
    mat.SetTexture("_OriginalColorTex", data.originalColorTexture.get());
    mat.SetFloat("_GrayPicBgFactor", std::clamp(PaintSetting::bgGrayFactor, 0.0f, 1.0f));
    // Exactly one of the three line colour keywords ends up on. Each branch writes all three
    // because the material outlives the picture and would otherwise keep the previous choice.
    if (data.useCustomLineColor) {
        mat.DisableKeyword("_LINECOLORMODE_NONE");
        mat.DisableKeyword("_LINECOLORMODE_ORIGINAL");
        mat.EnableKeyword("_LINECOLORMODE_CUSTOM");
        mat.SetColor("_LineColor", data.customLineColor);
    } else {
        mat.SetKeyword("_LINECOLORMODE_ORIGINAL", data.useOriginalLineTexColors);
        mat.SetKeyword("_LINECOLORMODE_NONE", !data.useOriginalLineTexColors);
        mat.DisableKeyword("_LINECOLORMODE_CUSTOM");
    }
    // The flag alone is not enough: without an original colour texture the keyword stays off.
    mat.SetKeyword("PIC_USE_ORIGINAL_PIC_COLOR", data.useOriginalPicColors && data.originalColorTexture);
    mat.SetKeyword("PIC_USE_ANIMATION_PIC", m_UseAPScene);
    mat.SetKeyword("PIC_LINE_PREMULTIPLIED", data.isLineTexPremultiplied);
    m_IsInitPlaybackMaterialData = true;
}

// No area means the whole target. A partial draw also needs the picture's size and a filled
// material; lacking either, it falls back to a full draw.
void PaintPlaybackController::RenderToRT(std::optional<engine::IntRect> painted) {
    auto* target = m_PlaybackRenderTex.current();
    if (!target || !m_PlaybackMat) return;
    std::optional<engine::IntRect> area;
    if (painted && m_PaintTextureData && m_IsInitPlaybackMaterialData)
        area = PaintPlaybackRenderTex::TargetArea({m_PaintTextureData->width, m_PaintTextureData->height},
                                                  {target->Width(), target->Height()}, *painted);
    // An empty area says that no target pixel reads what was painted, so there is nothing to draw.
    // This differs from a missing area, which draws everything.
    if (area && area->Empty()) return;
    PaintPlaybackRenderTex::Draw(*target, *m_PlaybackMat, area);
}

engine::RenderTarget* PaintPlaybackController::GetPlaybackTexture() {
    // Needed only in Ready, because Play fills the material before it leaves that state.
    if (m_State == State::Ready) InitPlaybackMaterialDataIfNeed();
    return m_PlaybackRenderTex.current();
}

std::shared_ptr<PaintTextureData> PaintPlaybackController::GetCurrentPaintTextureData() const {
    const bool ready = m_State == State::Ready || m_State == State::Playing || m_State == State::FinishPlaying;
    return ready ? m_PaintTextureData : nullptr;
}

// Shorter pauses for longer records keep the pauses to about 6 seconds in total up to 200 steps:
// 50 steps take 50 x 0.1 = 5 s, 51 take 51 x 0.05 = 2.55 s, 200 take 200 x 0.03 = 6 s. From 201
// steps on, the length depends on the frame rate.
float PaintPlaybackController::StepPause(int stepCount) {
    if (stepCount <= 50) return 0.1f;
    if (stepCount <= 100) return 0.05f;
    if (stepCount <= 150) return 0.04f;
    if (stepCount <= 200) return 0.03f;
    return 0;
}

PaintPlaybackController::RecordFrameCount
PaintPlaybackController::CalcRecordFrameCount(int stepCount, const PaintPlaybackRecordContextData& context,
                                              bool useAPScene) {
    // Values below 2 count as 1, which also rules out a division by zero. For 250 steps at 3 per
    // frame, 250 / 3 rounds up to 84 frames; with a maximum of 60 the result is 60, and the
    // recorded replay then puts more steps into each frame.
    const int perFrame = context.minStepCountPerFrame < 2 ? 1 : context.minStepCountPerFrame;
    const int paintFrames = static_cast<int>(std::ceil(static_cast<double>(stepCount) / perFrame));
    return {std::min(paintFrames, context.maxFrameCount), useAPScene ? context.apPicVideoEndingFrameCount : 0};
}

void PaintPlaybackController::Play(std::function<void()> onFinish) {
    if (m_State != State::Ready) return;
    InitPlaybackMaterialDataIfNeed();
    // Brings the target to the picture's starting look in full, since the later steps may redraw
    // just the parts they touch.
    RenderToRT();
    const auto save = FileHelper::LoadPicSaveData(m_PicNameID);
    if (!save || !m_PaintTextureData) {
        engine::Log::Warning("找不到回放数据! picNameID = {}", m_PicNameID);
        m_State = State::FinishPlaying;
        // A recording without steps has nothing to make a video of: it answers at once, as failed.
        const auto context = m_IsRecordFrameEnable ? m_RecordContext : nullptr;
        // The callback may set up another recording, which replaces m_RecordContext; the copy
        // taken above still answers the one that was asked for.
        if (onFinish) onFinish();
        if (context && context->onAllFinish) context->onAllFinish(0);
        return;
    }
    m_State = State::Playing;
    engine::Routine routine = [&] {
        // Both coroutines take the record by value, because `save` is gone when Play returns while
        // they are still running.
        if (!m_IsRecordFrameEnable || !m_RecordContext) return _Playback(this, save->record);
        const auto counts =
            CalcRecordFrameCount(static_cast<int>(save->record.steps.size()), *m_RecordContext, m_UseAPScene);
        // The recorder gets its context and expected frame count before it begins. For 60 painting
        // frames and 90 of hold the count is 90 + 60 + 1 = 151.
        m_PaintPlaybackFrameRenderer.SetContext(m_RecordContext,
                                                counts.finishStayFrameCount + counts.paintFrameCount + 1);
        BeginRecordVideoFrame(*m_RecordContext);
        return _PlaybackWithRecordFrame(this, save->record, counts.paintFrameCount, counts.finishStayFrameCount, true);
    }();
    m_PlaybackCoroutine = CoroutineController::CreateCoroutine(std::move(routine));
    // Attached before Start, so the end is not missed however soon it comes. The ticket keeps an
    // end that arrives after a reset from changing the next replay.
    m_PlaybackCoroutine->onFinished.Add([self = engine::Handle<PaintPlaybackController>(this),
                                         generation = m_Generation.Current(), onFinish = std::move(onFinish)] {
        if (self && generation) self->OnPlaybackEnd(onFinish);
    });
    m_PlaybackCoroutine->Start();
}

// The state changes first, so onFinish sees FinishPlaying. The recording switch is read after the
// callback: if the callback reset the replay or stopped the recording, the switch is off and End
// is not called.
void PaintPlaybackController::OnPlaybackEnd(const std::function<void()>& onFinish) {
    if (m_State == State::Playing) m_State = State::FinishPlaying;
    if (onFinish) onFinish();
    if (m_IsRecordFrameEnable) EndRecordVideoFrame(true);
}

void PaintPlaybackController::BeginRecordVideoFrame(const PaintPlaybackRecordContextData& context) {
    const std::string output = GamePathDefine::GetVideoCachePath(
        GamePathDefine::GetVideoFileNameWithExtension(m_PicNameID, context.useWaterMark));
    if (auto* sdk = SDKManager::Instance()) sdk->StartRecordFrame(output, context.width, context.height, kVideoFps);
    m_PaintPlaybackFrameRenderer.Begin();
}

// A step whose room is not in the picture is skipped without a message; it still uses up its turn
// in the pace.
void PaintPlaybackController::PaintRoom(const StepInfo& step) {
    if (!m_PaintTextureData) return;
    const auto room = m_PaintTextureData->GetRoom(step.roomID);
    if (room) PaintRoom(room.get(), true);
}

// Queues the room with the processor; the pixels reach the target at the next end-of-frame tick.
// The animated scene is left out when rooms are filled merely to show the finished picture at the
// start of a video.
void PaintPlaybackController::PaintRoom(const Room* room, bool updateAPSceneIfExist) {
    if (!room) return;
    m_PlaybackProcessor.PaintRoom(room);
    if (updateAPSceneIfExist && m_UseAPScene)
        if (auto* scene = PlaybackAnimatedScene::Get()) scene->OnPaintRoom(room->roomID);
}

void PaintPlaybackController::ClearAllRooms() {
    m_PlaybackProcessor.ClearAllRooms();
}

engine::Routine PaintPlaybackController::_Playback(engine::Handle<PaintPlaybackController> self, RecordInfo record) {
    co_await engine::EndOfFrame();
    const float pause = StepPause(static_cast<int>(record.steps.size()));
    for (const StepInfo& step : record.steps) {
        if (pause > 0)
            co_await engine::Seconds(pause);
        else
            co_await engine::NextFrame();
        if (!self) co_return;
        self->PaintRoom(step);
    }
}

engine::Routine PaintPlaybackController::_PlaybackWithRecordFrame(engine::Handle<PaintPlaybackController> self,
                                                                  RecordInfo record, int paintFrameCount,
                                                                  int finishStayFrameCount,
                                                                  bool firstFrameIsFinishedPic) {
    if (!self) co_return;
    if (firstFrameIsFinishedPic) {
        // The video opens on the finished picture, then the empty one.
        if (const auto data = self->m_PaintTextureData)
            for (const auto& group : data->roomGroups)
                for (const auto& room : group->rooms)
                    self->PaintRoom(room.get(), false);
        // The end-of-frame loop needs a frame of its own to draw and mark the full picture.
        // Clearing at once would put the fill and the clear into the same tick, and the video
        // would lose its opening frame.
        co_await engine::EndOfFrame();
        co_await engine::NextFrame();
        if (!self) co_return;
        self->ClearAllRooms();
    }
    co_await engine::EndOfFrame();

    const int stepCount = static_cast<int>(record.steps.size());
    float moveStepf = 1;
    if (stepCount > paintFrameCount)
        moveStepf = paintFrameCount == 0 ? static_cast<float>(stepCount)
                                         : static_cast<float>(stepCount) / static_cast<float>(paintFrameCount);
    // The running target spreads the steps evenly without losing the fraction. With 10 steps in 4
    // frames the stride is 2.5 and the target goes 2.5, 5, 7.5, 10, so the frames paint 3, 2, 3
    // and 2 steps. With no more steps than frames the stride is 1, one step per frame; with 0
    // frames all steps go into the first.
    float targetIndexf = 0;
    int i = 0;
    co_await engine::NextFrame();
    while (i < stepCount) {
        if (!self) co_return;
        targetIndexf += moveStepf;
        while (targetIndexf > static_cast<float>(i) && i < stepCount)
            self->PaintRoom(record.steps[static_cast<std::size_t>(i++)]);
        co_await engine::NextFrame();
    }
    if (!self || finishStayFrameCount <= 0) co_return;
    co_await HoldFinishedPicture(self, finishStayFrameCount);
}

// Every frame of the hold is recorded. An animated picture with a one-shot animation holds until that animation
// says it has ended, but never longer than its own length and a margin: an animation that has ended already, or
// never tells, would otherwise record until the disk is full.
engine::Routine PaintPlaybackController::HoldFinishedPicture(engine::Handle<PaintPlaybackController> self,
                                                             int finishStayFrameCount) {
    // While this is set, the end-of-frame loop redraws the target whole and marks a frame for the
    // recorder although no room changes.
    self->m_IsFinishStaying = true;
    auto* scene = PlaybackAnimatedScene::Get();
    if (self->m_UseAPScene && self->m_OneshotOnVideoRecord && scene) {
        // Shared with the callback, which may be called after this coroutine is gone and so must
        // not refer to a local variable.
        auto completed = std::make_shared<bool>(false);
        scene->WaitOneshowAnimationComplete([completed] { *completed = true; });
        const float duration = scene->OneshotAnimationDuration();
        const float deadline = engine::Time::time() + duration + kOneshotWaitMargin;
        int frames = 0;
        // Lets PlayToEnd cut the wait short: it runs the rest at once, so neither the animation
        // nor the clock can be relied on to end it.
        const auto executingToEnd = [&] {
            return self && self->m_PlaybackCoroutine && self->m_PlaybackCoroutine->isExecutingToEnd();
        };
        // With a known length the clock decides: a 4 s animation is given up after 5 s. With none,
        // frames are counted: for a stay count of 60 the wait ends after 61 frames, the same as
        // the plain hold below.
        const auto timedOut = [&] {
            return duration > 0 ? engine::Time::time() >= deadline : frames > finishStayFrameCount;
        };
        while (self && !*completed && !executingToEnd() && !timedOut()) {
            co_await engine::NextFrame();
            ++frames;
        }
        // The scene is looked up again because it may have gone during the wait, and the callback
        // is removed even if the controller no longer exists.
        if (auto* current = PlaybackAnimatedScene::Get()) current->ClearOneshowAnimationCompleteCallback();
    } else {
        for (int frame = 0; frame < finishStayFrameCount + 1 && self; ++frame)
            co_await engine::NextFrame();
    }
    if (self) self->m_IsFinishStaying = false;
}

void PaintPlaybackController::PlayToEnd() {
    if (m_State != State::Playing || !m_PlaybackCoroutine || !m_PlaybackCoroutine->isRunning()) return;
    // The handle may be replaced by what the end callback starts.
    const auto coroutine = m_PlaybackCoroutine;
    coroutine->ExecuteToEnd(true);
}

void PaintPlaybackController::EnableFrameRenderer(std::shared_ptr<PaintPlaybackRecordContextData> recordContextData) {
    if (!recordContextData) return;
    m_RecordContext = std::move(recordContextData);
    m_IsRecordFrameEnable = true;
}

// Only a replay in progress has a recording to break off; in the other states just the switch goes
// off. The replay itself plays on, and OnPlaybackEnd then finds the switch off and leaves the
// recorder alone.
void PaintPlaybackController::StopFrameRender() {
    if (!m_IsRecordFrameEnable) return;
    if (m_State == State::Playing) {
        if (auto* sdk = SDKManager::Instance()) sdk->StopRecordAction();
        m_PaintPlaybackFrameRenderer.Cancel();
    }
    m_IsRecordFrameEnable = false;
}

void PaintPlaybackController::BreakAndResetPlayback() {
    if (m_State == State::None) return;
    // Dropped before anything is stopped, so that callbacks set off by the steps below already
    // count as late.
    m_Generation.Drop();
    if (m_PlaybackCoroutine) {
        if (m_PlaybackCoroutine->isRunning()) m_PlaybackCoroutine->Stop(false);
        m_PlaybackCoroutine->onFinished.Clear();
        m_PlaybackCoroutine.reset();
    }
    bool clearGridCoreData = true;
    if (m_State == State::ProcessTex && m_TexProcessTask) {
        // Taken out of the member, so the task's own completion handler no longer finds itself
        // there.
        auto task = std::move(m_TexProcessTask);
        // A task that has claimed the grid data holds it until its worker lets go; one that still waits never will.
        const bool claimed = task->GridData() && GridCoreData::Current() == task->GridData();
        task->ForceStop();
        // Held weakly, so that waiting for the worker does not keep the grid data alive.
        std::weak_ptr<GridCoreData> grid = claimed ? task->GridData() : nullptr;
        const bool normal = m_PaintPlaybackType == PaintPlaybackType::Normal;
        TaskExtension::DisposeOnComplete(task, engine::Delegate<void()>([grid, normal] {
                                             const auto held = grid.lock();
                                             // Compared again at completion, because by then
                                             // another picture may have made its own grid data
                                             // current, and clearing that would pull it away from
                                             // its owner.
                                             if (normal && held && GridCoreData::Current() == held)
                                                 GridCoreData::ClearCurrent();
                                         }));
        // The worker may still be using the grid data, so giving it back is left to the completion
        // handler above.
        clearGridCoreData = false;
    }
    // The scene may have been initialised from this picture's data, so it is let go before
    // ResetData disposes of that data.
    ReleaseAPSceneIfNeed();
    ResetData(clearGridCoreData);
    m_State = State::None;
    m_FrameRenderFlag = false;
    if (m_IsRecordFrameEnable) {
        m_IsRecordFrameEnable = false;
        // A recording left running would keep the native side waiting for frames.
        if (m_PaintPlaybackFrameRenderer.state() != PaintPlaybackFrameRenderer::State::None)
            if (auto* sdk = SDKManager::Instance()) sdk->StopRecordAction();
        m_PaintPlaybackFrameRenderer.Cancel();
    }
}

void PaintPlaybackController::ReleaseAPSceneIfNeed() {
    auto* scene = PlaybackAnimatedScene::Get();
    if (!scene) return;
    // Applies to a finish replay too, since it may have started a load of its own. The flag is
    // lowered here by hand because the load's callback returns early once the ticket is invalid.
    if (m_LoadingAPScene) scene->ForceStopLoading();
    m_LoadingAPScene = false;
    // A finish replay's scene is the painting's: the paint engine lets it go.
    if (m_PaintPlaybackType == PaintPlaybackType::OnPaintFinish) return;
    scene->StopRendering();
    scene->ReleaseData(true, true);
}

// Returns the fields to their empty state for the next preparation. Only a Normal replay owns its
// picture, so only then is the data disposed of and the grid released, and the latter just when it
// is still the current one.
void PaintPlaybackController::ResetData(bool clearGridCoreDataIfNeed) {
    if (m_PaintPlaybackType == PaintPlaybackType::Normal && m_PaintTextureData) {
        // Copied out first, so that the comparison below does not depend on what Dispose leaves in
        // the picture.
        const auto grid = m_PaintTextureData->gridData;
        m_PaintTextureData->Dispose();
        if (clearGridCoreDataIfNeed && grid && GridCoreData::Current() == grid) GridCoreData::ClearCurrent();
    }
    m_PaintTextureData.reset();
    if (m_PlaybackMat) {
        // The material lives on between replays, so it must not go on pointing at textures of a
        // picture that has been let go.
        m_PlaybackMat->SetTexture("_ColorTex", nullptr);
        m_PlaybackMat->SetTexture("_LineTex", nullptr);
        m_PlaybackMat->SetTexture("_OriginalColorTex", nullptr);
        m_PlaybackMat->SetColor("_LineColor", {0, 0, 0, 1});
        m_PlaybackMat->SetFloat("_GrayPicBgFactor", 0);
        m_PlaybackMat->DisableKeyword("PIC_USE_ANIMATION_PIC");
    }
    m_PlaybackProcessor.Reset();
    m_IsInitPlaybackMaterialData = m_IsFinishStaying = m_UseAPScene = m_OneshotOnVideoRecord = false;
    m_SrcImageData.reset();
    // Given back after the image data pointer has been dropped, so the package stays referenced
    // for as long as this replay holds its data.
    if (m_ImageDataRef) m_ImageDataRef->Release();
    m_ImageDataRef.reset();
    m_PicNameID.clear();
}

} // namespace pv
