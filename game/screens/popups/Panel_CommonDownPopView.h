#pragma once

// The bottom sheets that ask the player something: a question with OK and Cancel, and a notice with one confirm
// button. Each tells its caller how it was answered twice: as the button is pressed, before the sheet sinks, and
// again once it has gone. The background and the back key count as "close". A request while the sheet is on screen
// is dropped. Main thread only.

#include <string>

#include "engine/core/Delegate.h"
#include "engine/core/EnumNames.h"
#include "game/screens/popups/PopupSheet.h"

namespace engine {
class Object;
} // namespace engine

namespace pv {

struct CommonDownPopViewData {
    ENGINE_NESTED_ENUM(ActionType, std::int32_t, ok = 0, no = 1, close = 2);
    using Answer = engine::Delegate<void(ActionType)>;

    /// Translation keys, or text already translated.
    std::string title;
    std::string okBtnStr = "OK";
    std::string noBtnStr = "Cancel";
    Answer action;
    Answer onAfterHideAction;
};

struct CommonDownOneBtnViewData {
    ENGINE_NESTED_ENUM(ActionType, std::int32_t, ok = 0, close = 1);
    using Answer = engine::Delegate<void(ActionType)>;

    std::string title;
    /// With a tip, the sheet shows title and tip on two lines.
    std::string tip;
    std::string okBtnStr = "Confirm";
    Answer action;
    Answer onAfterHideAction;
};

/// What both sheets share besides the sheet itself: the answer passed through the hide, the record of one showing.
template <class Data>
class CommonDownSheet : public PopupSheet {
public:
    using ActionType = typename Data::ActionType;
    static constexpr const char* kActionKey = "actionType";

    const Data* ViewData() const { return m_HasData ? &viewData : nullptr; }

protected:
    void OnBeforeShow(const UIWindowContextData* showData) override;
    void OnAfterHide(const UIWindowContextData* hideData) override;
    void OnClickBgMask() override { HideView(ActionType::close); }
    void OnAndroidBackDown() override { HideView(ActionType::close); }

    /// The record is in place; fill the texts.
    virtual void ApplyData() = 0;
    /// The answer of a hide that carried none.
    virtual ActionType DefaultAnswer() const = 0;

    void HideView(ActionType type) { OnClick(type); }
    void OnClick(ActionType type);
    using BaseWindow::Hide;
    void Hide(bool animate, ActionType actionType);

    Data viewData;
    bool m_HasData = false;
};

class Panel_CommonDownPopView : public CommonDownSheet<CommonDownPopViewData> {
public:
    static constexpr std::string_view kPackagePath = "Assets/BundleRes/Popup/Panel_CommonDownPopView.yaml";

    static void ShowView(const CommonDownPopViewData& data);

    engine::Handle<LocalizationAgent> title, okBtnTxt, noBtnTxt;
    engine::Handle<engine::ui::Button> okBtn, noBtn;

    void Describe(engine::Fields& fields) override;

protected:
    void OnInit() override;
    void ApplyData() override;
    ActionType DefaultAnswer() const override { return ActionType::no; }
};

class Panel_CommonDownOneBtnView : public CommonDownSheet<CommonDownOneBtnViewData> {
public:
    static constexpr std::string_view kPackagePath = "Assets/BundleRes/Popup/Panel_CommonDownOneBtnView.yaml";

    static void ShowView(const CommonDownOneBtnViewData& data);

    engine::Handle<engine::Object> oneTip, twoTip;
    engine::Handle<LocalizationAgent> title, title1, tip1, okBtnTxt;
    engine::Handle<engine::ui::Button> okBtn, closeBtn;

    void Describe(engine::Fields& fields) override;

protected:
    void OnInit() override;
    void ApplyData() override;
    ActionType DefaultAnswer() const override { return ActionType::close; }
};

} // namespace pv
