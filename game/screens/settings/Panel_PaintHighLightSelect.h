#pragma once

// The highlight picker: the looks the rooms of the chosen colour can be marked with while painting. The settings row
// shows an example of the stored look and opens the picker; the picker marks a choice and stores it on confirm, which
// the paint engine reads when the next picture starts. Main thread only.

#include <memory>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Delegate.h"
#include "engine/core/Handle.h"
#include "framework/ui/widgets/BaseUIComponent.h"
#include "framework/ui/windows/BaseWindow.h"

namespace engine {
class Texture;
namespace ui {
class Button;
class Image;
class RectTransform;
class ScrollRect;
} // namespace ui
} // namespace engine

namespace pv {

/// What an example of one highlight look shows: the paint engine's pattern (0 diagonal stripes, 1 dots, 2 checks,
/// 3 plain, 4 level stripes) in its two colours. A negative pattern means there is no example.
struct HighLightLook {
    int pattern = -1;
    glm::vec4 color1{1};
    glm::vec4 color2{1};
    void Describe(engine::Fields& fields);
};

/// An example of a look drawn into the image `HighLight`.
class HighLightExampleComp : public BaseUIComponent {
public:
    HighLightExampleComp();
    ~HighLightExampleComp() override;

public:
    static constexpr int kExampleCount = 8;
    static constexpr int kExampleSize = 96;

    engine::Handle<engine::ui::Image> HighLight;
    HighLightLook highLightSprit0, highLightSprit1, highLightSprit2, highLightSprit3, highLightSprit4, highLightSprit5,
        highLightSprit6, highLightSprit7;
    /// Shown when the chosen look has no example.
    HighLightLook emptyLightSprit{3, glm::vec4(1), glm::vec4(1)};

    /// 1 to 7 show their own example, any other index the first; always in white.
    void SetHighLightIndex(int index);
    /// The look shown for an index.
    const HighLightLook& LookOf(int index) const;
    void Describe(engine::Fields& fields) override;

private:
    std::unique_ptr<engine::Texture> m_Texture;
};

/// One choice of the picker; `CurIndex` is the stored index it stands for.
class HighLightSelectItem : public BaseUIComponent {
public:
    engine::Handle<engine::ui::Button> btn;
    engine::Handle<engine::ui::Image> bg;
    engine::Handle<engine::Object> selectedObj;
    glm::vec4 selectColor{1};
    int CurIndex = 0;
    engine::Delegate<void(int)> btnHandle;

    void SetStatus(int selectedIndex);
    bool IsSelected() const;
    void Describe(engine::Fields& fields) override;

protected:
    void OnInit() override;

private:
    void OnClick();
};

/// The settings row: an example of the stored look, kept up to date while the row lives.
class HighLightSetItem : public BaseUIComponent {
public:
    engine::Handle<engine::ui::Button> btn;
    engine::Handle<HighLightExampleComp> highLightExampleComp;
    engine::Delegate<void()> btnHandler;

    void Describe(engine::Fields& fields) override;

protected:
    void OnInit() override;
    void OnDestroy() override;

private:
    void OnClick();
    void OnSettingChanged(const std::any& payload);
    void ShowStored();
};

class Panel_PaintHighLightSelect : public BaseWindow, public IWindowAnimation {
public:
    static constexpr std::string_view kPackagePath = "Assets/BundleRes/Settings/Panel_PaintHighLightSelect.yaml";
    static constexpr float kScrollSeconds = 0.6f;

    static void ShowView();

    engine::Handle<engine::ui::RectTransform> panel, contentPanel;
    engine::Handle<engine::ui::ScrollRect> scrollRect;
    std::vector<engine::Handle<HighLightSelectItem>> highLightSelectItems;
    engine::Handle<engine::ui::Button> closeBtn, confirmBtn;

    int CurIndex() const { return curIndex; }
    /// The list's horizontal position for a choice: a quarter per index, within 0 and 1.
    static float ScrollPositionOf(int index);

    void EnterAnimation(const UIWindowContextData* showData, Action onComplete) override;
    void ExitAnimation(const UIWindowContextData* hideData, Action onComplete) override;
    void Describe(engine::Fields& fields) override;

protected:
    void OnInitProperty(UIWindowProperty& property) override;
    void OnInit() override;
    void OnBeforeShow(const UIWindowContextData* showData) override;
    void OnAndroidBackDown() override;
    void OnClickBgMask() override;

private:
    void RefreshView();
    void OnItemSelect(int index);
    void OnConfirm();
    void OnClose();

    int curIndex = 0;
};

} // namespace pv
