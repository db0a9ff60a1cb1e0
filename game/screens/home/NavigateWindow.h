#pragma once

// The bottom navigation of the home window: one button per tab, each with a caption and an icon that moves when the
// tab is chosen or left, and a red dot for news. It is a window of its own, shown and hidden with the home window,
// and keeps its chosen tab in between. Main thread only.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Delegate.h"
#include "engine/core/Handle.h"
#include "engine/motion/Tween.h"
#include "engine/scene/Component.h"
#include "framework/ui/windows/BaseWindow.h"
#include "game/core/events/GameEventArgs.h"

namespace engine {
class ClipPlayer;
namespace ui {
class RectTransform;
}
} // namespace engine

namespace pv {

class MainMenuSkeletonComp;
class ScaleButton;
class TText;

struct NavigateConfig {
    std::string showKey;
    int animCompIndex = 0;
    std::string aniStr_Select;
    std::string aniStr_UnSelect;
};

/// One bottom button.
class NavigateItem : public engine::Component {
public:
    static constexpr float kCaptionTweenSeconds = 0.6f;

    engine::Handle<engine::ui::RectTransform> rect;
    engine::Handle<TText> txt_show;
    glm::vec4 color_select{1, 1, 1, 1};
    glm::vec4 color_unselect{1, 1, 1, 0.6f};
    engine::Handle<ScaleButton> btn_click;
    engine::Handle<engine::Object> redPoint;
    engine::Handle<engine::ClipPlayer> redPointAnimator;
    /// One icon per tab kind, in tab order.
    std::vector<engine::Handle<MainMenuSkeletonComp>> menuItemAnimatorList;

    GameMainWindowNavigateType curMenuType = GameMainWindowNavigateType::Gallery;
    NavigateConfig curConfig;
    engine::Handle<MainMenuSkeletonComp> curSkeletonComp;
    engine::Delegate<void(GameMainWindowNavigateType)> clickHandle;

    /// The captions and icon motions of the tabs, made by the first button that initialises.
    static const std::map<GameMainWindowNavigateType, NavigateConfig>* Configs() { return s_Config.get(); }

    void Init();
    /// Without a config for the type, the button keeps no caption and no click callback.
    void SetItem(GameMainWindowNavigateType menuType, float clickAreaSize,
                 engine::Delegate<void(GameMainWindowNavigateType)> action);
    void SetItemClickAreaSize(float width);
    void SetClickAction(engine::Delegate<void(GameMainWindowNavigateType)> action) { clickHandle = std::move(action); }
    void SetAsSelectedState();
    void SetAsUnSelectedState();
    void PlaySelectTween(float startPlayPos, engine::Delegate<void()> finished);
    void PlayUnSelectTween(float startPlayPos, engine::Delegate<void()> finished);
    void ShowRedPoint();
    void HideRedPoint();
    bool IsRedPointShown() const;

    void Describe(engine::Fields& fields) override;

private:
    bool HasIcon() const;
    void SetState(const std::string& animation, glm::vec4 colour);
    void PlayTween(const std::string& animation, glm::vec4 colour, float startPlayPos,
                   engine::Delegate<void()> finished);
    void KillCaptionTween();
    void OnClick();

    engine::Handle<engine::Tween> txt_tweener;
    bool m_Initialised = false;
    static inline std::unique_ptr<std::map<GameMainWindowNavigateType, NavigateConfig>> s_Config;
};

class NavigateWindow : public BaseWindow {
public:
    static constexpr std::string_view kPackagePath = "Assets/BundleRes/Home/NavigateWindow.yaml";
    /// The share of its slot that a button's click area takes.
    static constexpr float kClickAreaShare = 0.9f;

    engine::Handle<engine::ui::RectTransform> rect_bottomSpawn;
    /// The template of one button.
    std::string itemTemplate = "Home/NavigateItem";

    int curSelectIndex = 0;
    bool animationTag1 = false;
    bool animationTag2 = false;
    bool onAnimation() const { return animationTag1 || animationTag2; }

    NavigateItem* GetNavigateItem(GameMainWindowNavigateType type) const;
    GameMainWindowNavigateType GetCurrentNavigateType() const {
        return static_cast<GameMainWindowNavigateType>(curSelectIndex);
    }
    /// Moves the chosen look to `targetType` with the icons' motions; for the tab already chosen, only calls
    /// `onTweenFinish`.
    void ChangePanel(GameMainWindowNavigateType targetType, const std::function<void()>& onTweenFinish);
    void RefreshImmediately();
    /// False only while the home window is shown and slides between tabs.
    bool CanClick() const;

    void Describe(engine::Fields& fields) override;

protected:
    void OnInitProperty(UIWindowProperty& property) override;
    void OnInit() override;
    void OnBeforeShow(const UIWindowContextData* showData) override;
    void OnDestroyWindow() override;

private:
    void SpawnItems();
    void OnNavigateItemClick(GameMainWindowNavigateType type);
    void OnPlayerClickNavigate(const std::any& args);

    std::map<GameMainWindowNavigateType, engine::Handle<NavigateItem>> dic;
};

} // namespace pv
