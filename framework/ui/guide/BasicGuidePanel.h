#pragma once

// BasicGuidePanel: the base of the tutorial guides. A guide is a pop-up that walks the player through stages; each
// stage may point the mask's hole at a control by name. A tap on the target passes the stage (moving on by itself
// when the stage says so); GUIDE_NEXT_STEP moves on from anywhere; the back key and the background pass AlwaysPass
// stages. Past the last stage the guide announces its class name with GUIDE_RECORD_, which the guide record keeps,
// and hides. Concrete guides add their stages in SetStages. Main thread only.

#include <any>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/EnumNames.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/guide/GuideMask.h"
#include "framework/ui/windows/BaseWindow.h"

namespace pv {

/// EnForce: only a tap on the target passes. AlwaysPass: no hole; the back key or the background moves on.
ENGINE_ENUM(GuideType, std::int32_t, EnForce = 0, AlwaysPass = 1)

struct GuideStage {
    /// Entering the stage re-aims the mask; stages without a target leave it as it was.
    bool needOperateMask = false;
    int stageIndex = 0;
    std::string targetName;
    GuideType guideType = GuideType::EnForce;
    /// Drawn inside the hole while the stage is current.
    engine::Handle<engine::Texture> maskTexture;
    engine::Delegate<void()> successAct;
    bool autoNextStep = false;
};

class BasicGuidePanel : public BaseWindow {
public:
    /// The mask of the window's template.
    engine::Handle<GuideMask> guideMask;
    engine::Delegate<void(int)> guideBeginAct;
    engine::Delegate<void(int)> guideSuccessAct;
    engine::Delegate<void(int)> guideFailedAct;
    engine::Delegate<void(bool, int)> guidePointDown;

    int CurrentStep() const { return _step; }
    const GuideStage* currentStage() const;
    int stageCount() const { return static_cast<int>(_stageList.size()); }

    void AddStep(engine::Texture* maskTexture, std::string tarname, GuideType guideType,
                 engine::Delegate<void()> successAct, bool autoNextStep);
    void AddStep(GuideType guideType, engine::Delegate<void()> successAct, bool autoNextStep);
    void InitGuideData();
    void ClearSteps();
    void NextStep(const std::any& data = {});
    /// Runs through every remaining stage at once: recorded as done and hidden.
    void NextStep_AutoFinished();
    void SetTarget();
    /// The tap report of the mask: a bool, whether the tap counts as a success.
    void OnClickGuideMask(const std::any& data);
    /// The target's bounds in the mask's space; an error and zero bounds without a mask.
    engine::ui::Rect GetBounds() const;

    void Describe(engine::Fields& fields) override;

protected:
    void OnInitProperty(UIWindowProperty& property) override;
    void OnBeforeShow(const UIWindowContextData* showData) override;
    void OnAfterShow(const UIWindowContextData* showData) override;
    void OnAfterHide(const UIWindowContextData* hideData) override;
    void OnClickBgMask() override;
    void OnAndroidBackDown() override;
    virtual void SetStages() = 0;

private:
    void Finish();

    int _step = -1;
    int _haveDoneStep = 0;
    std::optional<std::size_t> _currentStage;
    std::vector<GuideStage> _stageList;
    bool m_HasStageList = false;
    int _recordPointDownIndex = -1;
    bool m_Showing = false;
    bool m_HideWhenShown = false;
};

} // namespace pv
