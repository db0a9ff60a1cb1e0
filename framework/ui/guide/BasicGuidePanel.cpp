/*
 * Leads the user through a list of stages, one at a time. Showing subscribes to the mask and
 * next-step events, builds the list through SetStages and enters the first stage; NextStep then
 * moves `_step` on, aims the mask and calls `guideBeginAct`. Clicks reported by the mask event run
 * the stage's action and may advance the guide. Past the last stage, Finish announces the end and
 * hides the panel, and hiding returns the list to its pool.
 */
#include "framework/ui/guide/BasicGuidePanel.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "framework/runtime/core/AppEventManager.h"
#include "framework/runtime/util/TemplateClassPool.h"

namespace pv {

// The stage is kept as an index, since a pointer would dangle when AddStep makes the list grow.
// Null before the first stage, after the last and once the steps are cleared.
const GuideStage* BasicGuidePanel::currentStage() const {
    if (!_currentStage || *_currentStage >= _stageList.size()) return nullptr;
    return &_stageList[*_currentStage];
}

void BasicGuidePanel::OnInitProperty(UIWindowProperty& property) {
    property.windowType = UIWindowType::Popup2;
    property.bgMaskMode = UIWindowBgMaskMode::None;
    property.allowBecomeTopWindow = true;
}

void BasicGuidePanel::OnBeforeShow(const UIWindowContextData* showData) {
    BaseWindow::OnBeforeShow(showData);
    AppEventManager::RegistEvent(AppEventType::GUIDE_CLICK_MASK_, {this, &BasicGuidePanel::OnClickGuideMask});
    AppEventManager::RegistEvent(AppEventType::GUIDE_NEXT_STEP, {this, &BasicGuidePanel::NextStep});
    if (GuideMask* mask = guideMask.Get()) {
        mask->Init();
        mask->SetPointDownAct(engine::Delegate<void(bool)>::Bind(
            engine::DelegateTarget(static_cast<const engine::Tracked*>(this)), [this](bool onTarget) {
                _recordPointDownIndex = _step;
                guidePointDown(onTarget, _step);
            }));
    }
    _recordPointDownIndex = -1;
    // Set before NextStep, which reaches Finish at once when SetStages adds nothing; Finish then
    // puts the hide off until OnAfterShow.
    m_Showing = true;
    m_HideWhenShown = false;
    InitGuideData();
    NextStep();
}

void BasicGuidePanel::OnAfterShow(const UIWindowContextData* showData) {
    BaseWindow::OnAfterShow(showData);
    m_Showing = false;
    // A guide that ran out of stages while it was being shown hides now that the show is over: hidden earlier, the
    // window manager would finish showing it afterwards and leave its mask over the screen.
    if (m_HideWhenShown) {
        m_HideWhenShown = false;
        Hide();
    }
}

void BasicGuidePanel::OnAfterHide(const UIWindowContextData* hideData) {
    BaseWindow::OnAfterHide(hideData);
    ClearSteps();
    AppEventManager::RemoveEvent(AppEventType::GUIDE_CLICK_MASK_, {this, &BasicGuidePanel::OnClickGuideMask});
    AppEventManager::RemoveEvent(AppEventType::GUIDE_NEXT_STEP, {this, &BasicGuidePanel::NextStep});
}

void BasicGuidePanel::OnClickBgMask() {
    if (const GuideStage* stage = currentStage(); stage && stage->guideType == GuideType::AlwaysPass) NextStep();
}

void BasicGuidePanel::OnAndroidBackDown() {
    if (const GuideStage* stage = currentStage(); stage && stage->guideType == GuideType::AlwaysPass) NextStep();
}

void BasicGuidePanel::AddStep(engine::Texture* maskTexture, std::string tarname, GuideType guideType,
                              engine::Delegate<void()> successAct, bool autoNextStep) {
    _stageList.push_back({.needOperateMask = true,
                          .stageIndex = static_cast<int>(_stageList.size()),
                          .targetName = std::move(tarname),
                          .guideType = guideType,
                          .maskTexture = engine::Handle<engine::Texture>(maskTexture),
                          .successAct = std::move(successAct),
                          .autoNextStep = autoNextStep});
}

void BasicGuidePanel::AddStep(GuideType guideType, engine::Delegate<void()> successAct, bool autoNextStep) {
    _stageList.push_back({.needOperateMask = false,
                          .stageIndex = static_cast<int>(_stageList.size()),
                          .guideType = guideType,
                          .successAct = std::move(successAct),
                          .autoNextStep = autoNextStep});
}

void BasicGuidePanel::InitGuideData() {
    ClearSteps();
    _stageList = ClassPool_List<GuideStage>::Pop();
    m_HasStageList = true;
    SetStages();
}

void BasicGuidePanel::ClearSteps() {
    // After the move the list's content is unspecified, so it is cleared before reuse. The flag
    // keeps a second call from pushing a list that was not popped.
    if (m_HasStageList) ClassPool_List<GuideStage>::Push(std::move(_stageList));
    _stageList.clear();
    m_HasStageList = false;
    _step = -1;
    _haveDoneStep = 0;
    _currentStage.reset();
}

// `_step` starts at -1: with two stages, the first two calls enter steps 0 and 1, and the third
// makes it 2 and finishes.
void BasicGuidePanel::NextStep(const std::any&) {
    ++_step;
    if (_step >= static_cast<int>(_stageList.size())) {
        Finish();
        return;
    }
    _currentStage = static_cast<std::size_t>(_step);
    SetTarget();
    if (const GuideStage* stage = currentStage()) guideBeginAct(stage->stageIndex);
}

void BasicGuidePanel::Finish() {
    // Cleared first, so that listeners to the event, and clicks while the hide is put off, find no
    // current stage.
    _currentStage.reset();
    AppEventManager::DispatchEvent(AppEventType::GUIDE_RECORD_, std::any(std::string(ClassName())));
    if (m_Showing)
        m_HideWhenShown = true;
    else
        Hide();
}

void BasicGuidePanel::NextStep_AutoFinished() {
    // The flag is tested because a hide inside NextStep can clear the steps: `_step` is then -1
    // and the size 0, and -1 < 0 alone would keep the loop going.
    while (m_HasStageList && _step < static_cast<int>(_stageList.size()))
        NextStep();
}

void BasicGuidePanel::SetTarget() {
    const GuideStage* stage = currentStage();
    GuideMask* mask = guideMask.Get();
    // A stage that needs no mask leaves the mask's last target in place.
    if (!stage || !stage->needOperateMask || !mask) return;
    if (stage->guideType == GuideType::AlwaysPass || stage->targetName.empty()) {
        mask->SetTarget(nullptr);
        return;
    }
    engine::Object* found = engine::Object::Find(stage->targetName);
    auto* rect = found ? dynamic_cast<engine::ui::RectTransform*>(&found->transform()) : nullptr;
    if (!rect) {
        mask->SetTarget(nullptr);
        return;
    }
    mask->texture = stage->maskTexture;
    mask->SetTarget(rect);
}

void BasicGuidePanel::OnClickGuideMask(const std::any& data) {
    const bool* success = std::any_cast<bool>(&data);
    const GuideStage* stage = currentStage();
    if (!stage) return;
    if (success && *success) {
        const int step = _step;
        // Runs the stage's action once: at stage 0 the first good click finds 0 == 0 and raises
        // the count to 1, so a second click there skips the action.
        if (_haveDoneStep == stage->stageIndex) {
            // Copied out because the action may clear or refill the list, which would leave
            // `stage` dangling in the middle of the call.
            const engine::Delegate<void()> successAct = stage->successAct;
            const bool autoNext = stage->autoNextStep;
            successAct();
            // The stage's action may have moved the guide on or hidden it (a hide with an exit animation changes
            // the stage only when it ends): go on only while this stage is current and the guide is shown.
            if (currentStage() == nullptr || _step != step || !IsShown()) {
                ++_haveDoneStep;
                return;
            }
            guideSuccessAct(_step);
            if (autoNext) NextStep();
        } else if (stage->autoNextStep) {
            NextStep();
        }
        ++_haveDoneStep;
        return;
    }
    // A miss counts only if the press began in this step: pressed at step 1 and released after the
    // guide reached step 2, it is ignored.
    if (guideFailedAct && _recordPointDownIndex == _step) guideFailedAct(_recordPointDownIndex);
}

engine::ui::Rect BasicGuidePanel::GetBounds() const {
    if (const GuideMask* mask = guideMask.Get()) return mask->Bounds();
    engine::Log::Error("Loss guide Mask");
    return {};
}

void BasicGuidePanel::Describe(engine::Fields& fields) {
    fields("guideMask", guideMask);
}

} // namespace pv
