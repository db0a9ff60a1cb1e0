#pragma once

// The home window: the screen between pictures. It holds the tab panels (gallery, daily, my work), shows the bottom
// navigation beside itself, owns the background music and the menu pop-ups while shown, and answers the back key
// with a "press again" toast and then by sending the app to the background. Main thread only.

#include <any>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Handle.h"
#include "framework/ui/windows/BaseWindow.h"
#include "game/core/events/GameEventArgs.h"

namespace engine::ui {
class RectTransform;
}

namespace pv {

class IGameMainPanel;

class GameMainWindow : public BaseWindow {
public:
    static constexpr std::string_view kPackagePath = "Assets/BundleRes/Home/GameMainWindow.yaml";
    static constexpr std::string_view kMusic = "AMB_Prismvale_Forest";
    static constexpr float kMusicFadeInSeconds = 1;
    static constexpr float kMusicFadeOutSeconds = 0.5f;
    static constexpr float kPanelChangeSeconds = 0.3f;
    /// A second back press within this many seconds of the warning leaves the game, while the warning still shows.
    static constexpr float kExitTipSeconds = 2.4f;
    static constexpr std::string_view kExitTip = "Press again to exit";
    static constexpr float kDefaultBottomMenuHeight = 220;

    /// The one home window, once it has initialised.
    static inline engine::Handle<GameMainWindow> instance;

    /// The panel objects, each with one IGameMainPanel component.
    std::vector<engine::Handle<engine::Object>> allPanels;

    glm::vec2 canvasSize{0};
    GameMainWindowNavigateType curSelectNavigate = GameMainWindowNavigateType::Gallery;
    GameMainWindowNavigateType preSelectNavigate = GameMainWindowNavigateType::Gallery;
    float recordShowTipTime = 0;

    bool OnPanelChangeAnimation() const { return _onPanelChangeAnimation; }
    GameMainWindowNavigateType GetCurrentNavigateType() const { return curSelectNavigate; }
    /// The registered panel of a tab, or null.
    IGameMainPanel* GetPanel(GameMainWindowNavigateType type) const;

    /// Shows the panel of `navi`; false only when it is not the current tab and has no panel. With `playAnimation`
    /// the panels slide by one canvas width over `durationTime` and `onFinished` runs at the end; for the current tab
    /// `onFinished` runs at once; otherwise it does not run.
    bool ChangeSelectPanel(GameMainWindowNavigateType navi, std::function<void()> onFinished, bool playAnimation,
                           float durationTime);

    /// The bottom bar's rectangle; null when the navigation window does not exist.
    engine::ui::RectTransform* GetBottomMenuRt() const;
    /// The bottom bar's height, which the tab lists keep free at their end.
    float GetBottomMenuHeight() const;

    void SetRedPoint(GameMainWindowNavigateType panelType, bool needShowRedPoint, bool checkNotSelceting);
    void CheckDailyRedPointShowHide();

    void Describe(engine::Fields& fields) override;

protected:
    void OnInitProperty(UIWindowProperty& property) override;
    void OnInitEnd() override;
    void OnBeforeShow(const UIWindowContextData* showData) override;
    void OnAfterShow(const UIWindowContextData* showData) override;
    void OnBeforeHide(const UIWindowContextData* hideData) override;
    void OnAfterHide(const UIWindowContextData* hideData) override;
    void OnAndroidBackDown() override;
    void OnDestroyWindow() override;

private:
    void RegisterPanels();
    void ReportTabShow(GameMainWindowNavigateType type);
    void OnPlayerClickNavigate(const std::any& args);
    void OnDailyRedPointChanged(const std::any& args);
    void RemoveHandlers();

    std::map<GameMainWindowNavigateType, engine::Handle<engine::Component>> dic_panel;
    bool _onPanelChangeAnimation = false;
};

} // namespace pv
