/*
 * Switches between the tab panels and ties the bottom bar, the music, the menu pop-ups and the
 * daily red point to the window's own showing and hiding. RegisterPanels maps tab types to panels
 * at init; later calls look panels up through GetPanel, mostly with curSelectNavigate, the record
 * of the current tab. Bar taps arrive as events while the window is shown and lead to
 * ChangeSelectPanel, which calls the hide hooks of the old panel and the show hooks of the new
 * one. Showing or hiding the whole window passes the hooks to the current panel alone.
 */
#include "game/screens/home/GameMainWindow.h"

#include "engine/core/EnumNames.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "engine/media/AudioDevice.h"
#include "engine/motion/Tweens.h"
#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"
#include "framework/runtime/assets/SoundManager.h"
#include "framework/ui/windows/PopManager.h"
#include "framework/ui/windows/UIManager.h"
#include "game/core/data/GlobalData.h"
#include "game/core/events/GameEventManager.h"
#include "game/screens/home/BaseHomeWindow.h"
#include "game/screens/home/NavigateWindow.h"
#include "game/screens/popups/Panel_CommonTipView.h"
#include "game/screens/rating/CheckToShowPopWindowCtrl.h"
#include "game/services/analytics/StatisticsHelper.h"
#include "game/services/sdk/SDKManager.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, GameMainWindow);

void GameMainWindow::Describe(engine::Fields& fields) {
    BaseWindow::Describe(fields);
    fields("allPanels", allPanels);
}

void GameMainWindow::OnInitProperty(UIWindowProperty& property) {
    property.windowType = UIWindowType::Normal;
    property.bgMaskMode = UIWindowBgMaskMode::None;
}

void GameMainWindow::OnInitEnd() {
    instance = engine::Handle<GameMainWindow>(this);
    // Read once here; the animated tab change later uses its x as the slide distance.
    canvasSize = UIManager::Instance().GetCanvasSize();
    // The home pop-up checks follow the home window from here on.
    CheckToShowPopWindowCtrl::Instance();
    RegisterPanels();
}

// Panels initialise in the order of the enum, not of allPanels. The first object whose panel
// answers a type wins that type, and a type without a panel simply gets no entry, which GetPanel
// reports as null.
void GameMainWindow::RegisterPanels() {
    dic_panel.clear();
    for (const engine::EnumEntry& entry : engine::EnumEntries<GameMainWindowNavigateType>()) {
        const auto type = static_cast<GameMainWindowNavigateType>(entry.value);
        for (const auto& object : allPanels) {
            IGameMainPanel* panel = object ? object->GetComponent<IGameMainPanel>() : nullptr;
            if (!panel || panel->GetGameMainPanelType() != type) continue;
            // IGameMainPanel does not derive from Component, so this is a cast across the object's
            // two bases; GetPanel casts back the same way.
            dic_panel[type] = engine::Handle<engine::Component>(dynamic_cast<engine::Component*>(panel));
            panel->OnPanelInit();
            panel->OnPanelInitEnd();
            break;
        }
    }
    // Deactivation waits until the init hooks of all the panels have run. Only the current tab's
    // object is then switched on, and its show hooks wait for the window's own OnBeforeShow and
    // OnAfterShow.
    for (const auto& [type, component] : dic_panel)
        if (component) component->gameObject().SetActive(false);
    if (IGameMainPanel* current = GetPanel(curSelectNavigate)) {
        engine::Object* object = current->GetSceneObject();
        object->SetActive(true);
        object->transform().SetLocalPosition({0, 0, 0});
    }
}

IGameMainPanel* GameMainWindow::GetPanel(GameMainWindowNavigateType type) const {
    auto found = dic_panel.find(type);
    // The handle is tested as well as the entry, because the map does not keep a panel alive.
    if (found == dic_panel.end() || !found->second) return nullptr;
    return dynamic_cast<IGameMainPanel*>(found->second.Get());
}

void GameMainWindow::ReportTabShow(GameMainWindowNavigateType type) {
    // The cast carries the number over unchanged, so both enums must give a tab the same value.
    StatisticsHelper::Send_Act_Tab(Action_Act_Tab::show, static_cast<StatisticsNavigateType>(type));
}

void GameMainWindow::OnBeforeShow(const UIWindowContextData*) {
    PopManager::Instance().SetActive(PopWindowScene::Menu, true);
    UIManager::Instance().ShowWindow<NavigateWindow>();
    // The requested tab is already the current one, so this returns at once without hooks or a
    // report. The current panel therefore gets its OnBeforeShow and its report below, and its
    // OnAfterShow from the window's.
    ChangeSelectPanel(curSelectNavigate, {}, false, kPanelChangeSeconds);
    if (IGameMainPanel* panel = GetPanel(curSelectNavigate)) {
        panel->OnBeforeShow();
        ReportTabShow(curSelectNavigate);
    }
    CheckDailyRedPointShowHide();
    GameEventManager::RegistEvent(GameEventType::PlayerClickNavigate_,
                                  EventHandler(this, &GameMainWindow::OnPlayerClickNavigate));
    GameEventManager::RegistEvent(GameEventType::Data_ShowDailyRedPointStatusChanged_,
                                  EventHandler(this, &GameMainWindow::OnDailyRedPointChanged));
    SoundManager::Instance().PlayBGMFadeIn(std::string(kMusic), kMusicFadeInSeconds, 1);
}

void GameMainWindow::OnAfterShow(const UIWindowContextData*) {
    if (IGameMainPanel* panel = GetPanel(curSelectNavigate)) panel->OnAfterShow();
}

void GameMainWindow::OnBeforeHide(const UIWindowContextData*) {
    PopManager::Instance().SetActive(PopWindowScene::Menu, false);
    UIManager::Instance().HideWindow<NavigateWindow>(true);
    RemoveHandlers();
    if (IGameMainPanel* panel = GetPanel(curSelectNavigate)) panel->OnBeforeHide();
    SoundManager::Instance().StopBGMFadeOut(kMusicFadeOutSeconds);
}

void GameMainWindow::OnAfterHide(const UIWindowContextData*) {
    if (IGameMainPanel* panel = GetPanel(curSelectNavigate)) panel->OnAfterHide();
}

// Handlers are removed here too, for a window destroyed without being hidden first; they hold a
// pointer to this object.
void GameMainWindow::OnDestroyWindow() {
    RemoveHandlers();
    // Cleared only while it still points here, so that a newer home window which has registered
    // itself is kept.
    if (instance.Get() == this) instance = {};
}

// Each removal builds the handler again from the same object and method, so these pairs must match
// the registrations in OnBeforeShow.
void GameMainWindow::RemoveHandlers() {
    GameEventManager::RemoveEvent(GameEventType::PlayerClickNavigate_,
                                  EventHandler(this, &GameMainWindow::OnPlayerClickNavigate));
    GameEventManager::RemoveEvent(GameEventType::Data_ShowDailyRedPointStatusChanged_,
                                  EventHandler(this, &GameMainWindow::OnDailyRedPointChanged));
}

bool GameMainWindow::ChangeSelectPanel(GameMainWindowNavigateType navi, std::function<void()> onFinished,
                                       bool playAnimation, float durationTime) {
    if (navi == curSelectNavigate) {
        if (onFinished) onFinished();
        return true;
    }
    IGameMainPanel* next = GetPanel(navi);
    // Leaves before any state changes, so a tab without a panel keeps the current one selected and
    // visible.
    if (!next) return false;
    IGameMainPanel* old = GetPanel(curSelectNavigate);
    const GameMainWindowNavigateType oldType = curSelectNavigate;
    preSelectNavigate = oldType;
    // Set before the hooks run, so a hook that asks for the current tab already gets the new one.
    curSelectNavigate = navi;
    if (!playAnimation) {
        if (old) {
            old->OnBeforeHide();
            old->GetSceneObject()->SetActive(false);
            old->OnAfterHide();
        }
        next->OnBeforeShow();
        next->GetSceneObject()->SetActive(true);
        // Needed because an earlier slide may have left this panel one canvas width off screen.
        next->GetSceneObject()->transform().SetLocalPosition({0, 0, 0});
        next->OnAfterShow();
    } else {
        _onPanelChangeAnimation = true;
        next->OnBeforeShow();
        next->GetSceneObject()->SetActive(true);
        // In the animated case the new panel's show hooks both finish before the slide begins,
        // while the old panel stays active and gets its hide hooks only when the slide completes.
        next->OnAfterShow();
        const float width = canvasSize.x;
        // The tab with the higher enum value comes in from the right. With a width of 1080, going
        // to a higher tab starts the new panel at x = 1080 and moves the old one to -1080; going
        // to a lower tab mirrors both.
        const float side = static_cast<int>(navi) > static_cast<int>(oldType) ? 1.0f : -1.0f;
        engine::Transform& nextTransform = next->GetSceneObject()->transform();
        nextTransform.SetLocalPosition({side * width, 0, 0});
        engine::Sequence& slide = engine::Tweens::NewSequence();
        slide.Insert(0, engine::Tweens::MoveLocalX(nextTransform, 0, durationTime));
        if (old)
            slide.Insert(0,
                         engine::Tweens::MoveLocalX(old->GetSceneObject()->transform(), -side * width, durationTime));
        engine::Handle<GameMainWindow> self(this);
        // The callback holds a handle and the old tab's type rather than raw pointers, since the
        // window or the panel may be gone by the end; the panel is looked up afresh.
        slide.OnComplete(engine::TweenCallback([self, oldType, onFinished = std::move(onFinished)] {
            if (!self) return;
            if (IGameMainPanel* leaving = self->GetPanel(oldType)) {
                leaving->OnBeforeHide();
                leaving->GetSceneObject()->SetActive(false);
                leaving->OnAfterHide();
            }
            self->_onPanelChangeAnimation = false;
            if (onFinished) onFinished();
        }));
        slide.SetTarget(engine::Handle<engine::Tracked>(this));
    }
    ReportTabShow(navi);
    // The point depends on which tab is current: entering Daily hides it, and leaving Daily can
    // bring it back.
    CheckDailyRedPointShowHide();
    return true;
}

engine::ui::RectTransform* GameMainWindow::GetBottomMenuRt() const {
    NavigateWindow* bar = UIManager::Instance().GetWindow<NavigateWindow>();
    return bar ? bar->rect_bottomSpawn.Get() : nullptr;
}

float GameMainWindow::GetBottomMenuHeight() const {
    engine::ui::RectTransform* bar = GetBottomMenuRt();
    return bar ? bar->rect().height : kDefaultBottomMenuHeight;
}

// With checkNotSelceting the point is withheld from the current tab. For example, a due Daily
// point shows while Gallery is open but is hidden while Daily is open.
void GameMainWindow::SetRedPoint(GameMainWindowNavigateType panelType, bool needShowRedPoint, bool checkNotSelceting) {
    NavigateWindow* bar = UIManager::Instance().GetWindow<NavigateWindow>();
    NavigateItem* item = bar ? bar->GetNavigateItem(panelType) : nullptr;
    if (!item) return;
    if (needShowRedPoint && (!checkNotSelceting || panelType != curSelectNavigate))
        item->ShowRedPoint();
    else
        item->HideRedPoint();
}

void GameMainWindow::CheckDailyRedPointShowHide() {
    SetRedPoint(GameMainWindowNavigateType::Daily, GlobalData::CanShowDailyRedPoint(), true);
}

void GameMainWindow::OnDailyRedPointChanged(const std::any&) {
    CheckDailyRedPointShowHide();
}

void GameMainWindow::OnPlayerClickNavigate(const std::any& args) {
    // The pointer form of any_cast gives null for a different payload type instead of throwing, so
    // such an event is ignored.
    const auto* click = std::any_cast<GameEventArgs::PlayerClickNavigate>(&args);
    if (!click) return;
    if (click->type != curSelectNavigate) {
        ChangeSelectPanel(click->type, {}, false, kPanelChangeSeconds);
        return;
    }
    if (IGameMainPanel* panel = GetPanel(curSelectNavigate)) panel->SetToTop();
    engine::Log::Info("User Click Same Navigate ----> {}", engine::EnumText(curSelectNavigate));
}

void GameMainWindow::OnAndroidBackDown() {
    // Another window on top, or a lock on this one, means the press is not for the home window.
    if (IsLock() || UIManager::Instance().GetCurrentTopWindow() != this) return;
    // Zero in recordShowTipTime means no warning has been given yet. After a warning at 10.0 s, a
    // press at 12.0 s is 2.0 s later and can leave; one at 12.5 s is past 2.4 s and only shows a
    // new warning.
    const float now = engine::Time::time();
    // Only a warning still in sight lets the second press leave: a closing window may have taken it away early.
    if (recordShowTipTime > 0 && now - recordShowTipTime < kExitTipSeconds &&
        Panel_CommonTipView::IsShowing(kExitTip)) {
        if (SDKManager* sdk = SDKManager::Instance()) sdk->MoveToBack();
        Panel_CommonTipView::HideView();
        StatisticsHelper::ExitSuccess();
        return;
    }
    // The warning takes the place of any toast on screen, which would drop it, and starts its time afresh.
    Panel_CommonTipView::HideView();
    Panel_CommonTipView::ShowView(std::string(kExitTip), kExitTipSeconds);
    recordShowTipTime = now;
    StatisticsHelper::TryToExit();
}

} // namespace pv
