#pragma once

// The gallery's category bar: a row of category buttons that scrolls sideways, the chosen one in the primary look and
// brought towards the middle of the screen. Buttons are made on demand and never destroyed; surplus ones are only
// deactivated. Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Delegate.h"
#include "engine/core/Handle.h"
#include "engine/motion/Tween.h"
#include "engine/scene/Component.h"

namespace engine::ui {
class CanvasGroup;
class ContentSizeFitter;
class HorizontalLayoutGroup;
class Image;
class RectTransform;
class ScrollRect;
} // namespace engine::ui

namespace pv {

class PictureClass;
class ScaleButton;
class TText;

class MyNavigationBarItem : public engine::Component {
public:
    static constexpr float kSelectSeconds = 0.2f;
    static constexpr float kUnselectSeconds = 0.1f;
    static constexpr float kUnselectedAlpha = 0.6f;

    engine::Handle<TText> m_btnText;
    engine::Handle<ScaleButton> m_btn;
    engine::Handle<engine::ui::RectTransform> m_rect;
    engine::Handle<engine::ui::CanvasGroup> m_selectImg;
    engine::Handle<engine::ui::Image> m_UnselectImg;
    /// The caption's colours on the two looks.
    glm::vec4 textColorSelect{1, 1, 1, 1};
    glm::vec4 textColorUnselect{0.169f, 0.141f, 0.314f, 1};

    std::shared_ptr<PictureClass> pictureClass;
    bool isSelect = false;
    bool m_haveInit = false;

    void Init();
    /// Shows the category's name, translated; empty without a category.
    void SetItem(std::shared_ptr<PictureClass> category);
    void SetClick(engine::Delegate<void(std::shared_ptr<PictureClass>)> onClick);
    void SetState(bool select, bool ani) { SetSelectImage(select, ani); }
    void SetSelectImage(bool select, bool ani);
    void StopSelectImageAni();
    void PlaySelectImageAnimation_Select(std::function<void()> onfinsh);
    void PlaySelectImageAnimation_UnSelect(std::function<void()> onfinsh);

    void Describe(engine::Fields& fields) override;

private:
    void ApplyLook(float selectAlpha, float unselectAlpha, glm::vec4 textColour);
    void PlayLook(float selectAlpha, float unselectAlpha, glm::vec4 textColour, float seconds,
                  std::function<void()> onfinsh);

    engine::Handle<engine::Tween> selectImageTween;
    engine::Delegate<void(std::shared_ptr<PictureClass>)> m_onClick;
};

class MyNavigationBar : public engine::Component {
public:
    static constexpr float kMoveSeconds = 0.6f;

    engine::Handle<engine::ui::HorizontalLayoutGroup> m_hl;
    engine::Handle<engine::ui::RectTransform> m_rect;
    engine::Handle<engine::ui::ScrollRect> m_scrollRect;
    engine::Handle<engine::ui::ContentSizeFitter> m_fitter;
    /// The template of one button.
    std::string itemTemplate = "Home/NavigationBarItem";
    float m_space = 30;
    float m_canvasWidth = 1080;
    std::vector<std::shared_ptr<PictureClass>> m_listStr;
    std::vector<engine::Handle<MyNavigationBarItem>> m_navigationBarItemPool;
    engine::Delegate<void(std::shared_ptr<PictureClass>)> m_clickAction;

    /// The font sizes are not used: the buttons' template sets them.
    void Init(float canvasWidth, float normalFontSize, float selectedFontSize, float space);
    /// Nothing for a negative index or one past the end.
    void SetData(const std::vector<std::shared_ptr<PictureClass>>& listStr, int index);
    void SelectStr(int id, bool immediately);
    void SelectIndex(int selectIndex, bool moveFlag, bool immediately);
    /// Scrolls the button towards the middle of the screen; a row no wider than the screen does not scroll.
    void MoveToIndex(int index, bool immediately);
    void KillMoveTweener();
    void ResetContent();
    /// The horizontal position that brings the button towards the middle, 0 to 1; 0 when the row fits the screen.
    float TargetPosition(int index) const;

    void Describe(engine::Fields& fields) override;

private:
    engine::ui::RectTransform* Content() const;

    engine::Handle<engine::Tween> m_tweener;
};

} // namespace pv
