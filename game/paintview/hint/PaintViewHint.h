#pragma once

// The hint button of the paint view. It shows the player's hint count; with none left it offers a video for a hint,
// or looks disabled when no video can play. A tap spends a hint and asks the paint engine to show a room of the
// chosen colour; before the colour-strip guide has been finished a tap opens that guide instead. Its event
// registrations live from the paint view's show to its hide. Main thread only.

#include <any>
#include <functional>
#include <string>

#include "engine/core/Delegate.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

namespace engine {
class Object;
namespace ui {
class Button;
class Label;
} // namespace ui
} // namespace engine

namespace pv {

class Panel_PaintView;

ENGINE_ENUM(PaintViewHintState, std::int32_t, Count = 0, Ad = 1, NoAd = 2);

class PaintViewHint : public engine::Component {
public:
    /// "999+" from 1000 on, else the count as it is (0 and below included).
    static std::string CountText(int count);

    void Init(Panel_PaintView* panel_paintView);
    /// When the paint view shows an unfinished picture.
    void OnBeforeShow();
    void OnBeforeHide();
    void Refresh(const std::any& obj = {});
    bool CheckCanShowAd() const;
    void PlayHint(int groupId);
    PaintViewHintState GetState() const { return state; }

    void Describe(engine::Fields& fields) override;

    engine::Handle<engine::ui::Label> txt_hint;
    engine::Handle<engine::Object> obj_state_count, obj_state_ad, obj_state_noAd;
    engine::Handle<engine::ui::Button> btn_main;
    engine::Handle<Panel_PaintView> pv;

private:
    void OnClick();
    void OnBtnClicked_Count();
    void OnBtnClicked_Ad();
    void OnBtnClicked_NoAd();

    PaintViewHintState state = PaintViewHintState::Count;
    /// The answer of a hint video, made once.
    engine::Delegate<void(bool)> m_Done;
};

} // namespace pv
