/*
 * Builds the row of tab buttons and keeps one of them looking chosen. A tap goes from the button's
 * clickHandle to OnNavigateItemClick, which dispatches an event; the window listens to that event
 * itself and lets ChangePanel play the motions of the old and the new button. curSelectIndex
 * records the chosen tab, and the two animation flags are raised as those motions start and
 * lowered by their callbacks.
 */
#include "game/screens/home/NavigateWindow.h"

#include <algorithm>

#include "engine/core/EnumNames.h"
#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/motion/ClipPlayer.h"
#include "engine/motion/Tweens.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/widgets/ScaleButton.h"
#include "framework/ui/windows/UIManager.h"
#include "game/core/events/GameEventManager.h"
#include "game/screens/common/LocalizationAgent.h"
#include "game/screens/home/GameMainWindow.h"
#include "game/screens/home/MainMenuSkeletonComp.h"
#include "game/services/analytics/StatisticsHelper.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, NavigateItem);
ENGINE_REGISTER_CLASS(engine::Component, NavigateWindow);

namespace {

void SetCaptionColour(TText* text, glm::vec4 colour) {
    if (text) text->SetColor(colour);
}

} // namespace

// ---- one button ----

void NavigateItem::Describe(engine::Fields& fields) {
    fields("rect", rect)("txt_show", txt_show)("color_select", color_select)("btn_click", btn_click)(
        "redPoint", redPoint)("redPointAnimator", redPointAnimator)("menuItemAnimatorList", menuItemAnimatorList);
}

void NavigateItem::Init() {
    // A second run would add OnClick to the button again, so that one tap would count twice.
    if (m_Initialised) return;
    m_Initialised = true;
    if (!rect) rect = engine::Handle<engine::ui::RectTransform>(dynamic_cast<engine::ui::RectTransform*>(&transform()));
    for (const auto& icon : menuItemAnimatorList)
        if (icon) icon->Init();
    if (ScaleButton* button = btn_click.Get()) button->onClick.Add(Action(this, &NavigateItem::OnClick));
    // The table is static, so the first button fills it for all. The number in each entry is the
    // icon's index in menuItemAnimatorList.
    if (!s_Config) {
        using Type = GameMainWindowNavigateType;
        s_Config = std::make_unique<std::map<Type, NavigateConfig>>(std::map<Type, NavigateConfig>{
            {Type::Gallery, {"Library", 0, "animation", "animation2"}},
            {Type::Daily, {"Daily", 1, "animation", "animation2"}},
            {Type::Mine, {"My Work", 2, "animation", "animation2"}},
        });
    }
    // The unchosen colour is whatever the caption carries at this moment, so this must run before
    // SetState or PlayTween recolours it.
    if (txt_show) color_unselect = txt_show->color;
    color_select = {1, 1, 1, 1};
}

void NavigateItem::OnClick() {
    clickHandle(curMenuType);
}

void NavigateItem::SetItem(GameMainWindowNavigateType menuType, float clickAreaSize,
                           engine::Delegate<void(GameMainWindowNavigateType)> action) {
    curMenuType = menuType;
    auto found = s_Config ? s_Config->find(menuType) : decltype(s_Config->end()){};
    if (!s_Config || found == s_Config->end()) return;
    curConfig = found->second;
    if (txt_show) {
        auto* agent = txt_show->gameObject().GetComponent<LocalizationAgent>();
        if (!agent) agent = txt_show->gameObject().AddComponent<LocalizationAgent>();
        agent->m_replaceSpace = true;
        agent->SetText(curConfig.showKey);
    }
    SetItemClickAreaSize(clickAreaSize);
    const int count = static_cast<int>(menuItemAnimatorList.size());
    // The index is held within the list: with two icons, a config index of 2 picks icon 1. An
    // empty list gives -1, the loop does not run and curSkeletonComp stays empty.
    const int index = std::min(count - 1, curConfig.animCompIndex);
    // Cleared first, because SetItem can run again and an empty entry at the index would otherwise
    // leave the earlier tab's icon in use.
    curSkeletonComp = {};
    for (int i = 0; i < count; ++i) {
        if (!menuItemAnimatorList[i]) continue;
        menuItemAnimatorList[i]->gameObject().SetActive(i == index);
        if (i == index) curSkeletonComp = menuItemAnimatorList[i];
    }
    clickHandle = std::move(action);
}

void NavigateItem::SetItemClickAreaSize(float width) {
    if (btn_click) {
        if (auto* area = dynamic_cast<engine::ui::RectTransform*>(&btn_click->transform()))
            area->SetSizeWithCurrentAnchors(engine::ui::RectTransform::Axis::Horizontal, width);
    }
    if (rect) rect->SetSizeWithCurrentAnchors(engine::ui::RectTransform::Axis::Horizontal, width);
}

bool NavigateItem::HasIcon() const {
    return curSkeletonComp && static_cast<int>(menuItemAnimatorList.size()) - 1 >= curConfig.animCompIndex;
}

void NavigateItem::KillCaptionTween() {
    if (engine::Tween* tween = txt_tweener.Get()) tween->Kill();
    txt_tweener = {};
}

// Poses the button as if its motion had already ended: 1 is the end of the clip. Without an icon
// the caption keeps its colour too.
void NavigateItem::SetState(const std::string& animation, glm::vec4 colour) {
    if (!HasIcon()) return;
    curSkeletonComp->SetState(animation, 1);
    // A caption tween still running would overwrite the colour set below at its next step.
    KillCaptionTween();
    SetCaptionColour(txt_show.Get(), colour);
}

void NavigateItem::SetAsSelectedState() {
    SetState(curConfig.aniStr_Select, color_select);
}

void NavigateItem::SetAsUnSelectedState() {
    SetState(curConfig.aniStr_UnSelect, color_unselect);
}

// Starts the icon's clip and the caption's colour tween side by side. `finished` belongs to the
// clip, so it can come before or after the caption's 0.6 seconds are over; without an icon it is
// called at once and the colour stays as it is.
void NavigateItem::PlayTween(const std::string& animation, glm::vec4 colour, float startPlayPos,
                             engine::Delegate<void()> finished) {
    if (!curSkeletonComp) {
        if (finished) finished();
        return;
    }
    curSkeletonComp->Play(animation, startPlayPos, std::move(finished));
    KillCaptionTween();
    if (!txt_show) return;
    // The tween's functions hold their own handle and test it at each step, since the caption may
    // be gone while the tween runs. Reading the present colour lets a tween that replaces another
    // go on from the shade it had reached.
    engine::Handle<TText> text = txt_show;
    auto& tween = engine::Tweens::To<glm::vec4>([text] { return text ? text->color : glm::vec4(0); },
                                                [text](const glm::vec4& value) { SetCaptionColour(text.Get(), value); },
                                                colour, kCaptionTweenSeconds);
    tween.SetTarget(engine::Handle<engine::Tracked>(txt_show.Get()));
    txt_tweener = engine::Handle<engine::Tween>(&tween);
}

void NavigateItem::PlaySelectTween(float startPlayPos, engine::Delegate<void()> finished) {
    PlayTween(curConfig.aniStr_Select, color_select, startPlayPos, std::move(finished));
}

void NavigateItem::PlayUnSelectTween(float startPlayPos, engine::Delegate<void()> finished) {
    PlayTween(curConfig.aniStr_UnSelect, color_unselect, startPlayPos, std::move(finished));
}

void NavigateItem::ShowRedPoint() {
    if (redPoint) redPoint->SetActive(true);
    if (redPointAnimator) redPointAnimator->SetEnabled(true);
}

void NavigateItem::HideRedPoint() {
    if (redPoint && redPoint->activeSelf()) redPoint->SetActive(false);
    if (redPointAnimator && redPointAnimator->enabled()) redPointAnimator->SetEnabled(false);
}

bool NavigateItem::IsRedPointShown() const {
    return redPoint && redPoint->activeSelf();
}

// ---- the bar ----

void NavigateWindow::Describe(engine::Fields& fields) {
    BaseWindow::Describe(fields);
    fields("rect_bottomSpawn", rect_bottomSpawn)("itemTemplate", itemTemplate);
}

void NavigateWindow::OnInitProperty(UIWindowProperty& property) {
    property.windowType = UIWindowType::Normal2;
    property.bgMaskMode = UIWindowBgMaskMode::None;
    property.allowBecomeTopWindow = false;
}

void NavigateWindow::OnInit() {
    SpawnItems();
    GameEventManager::RegistEvent(GameEventType::PlayerClickNavigate_,
                                  EventHandler(this, &NavigateWindow::OnPlayerClickNavigate));
}

void NavigateWindow::OnDestroyWindow() {
    GameEventManager::RemoveEvent(GameEventType::PlayerClickNavigate_,
                                  EventHandler(this, &NavigateWindow::OnPlayerClickNavigate));
}

void NavigateWindow::SpawnItems() {
    const auto types = engine::EnumEntries<GameMainWindowNavigateType>();
    // Each tab has an equal slot of the canvas width and its click area takes 90% of that: on a
    // canvas 1200 wide with three tabs, 1200 / 3 * 0.9 = 360.
    const float clickWidth =
        UIManager::Instance().GetCanvasSize().x / static_cast<float>(types.size()) * kClickAreaShare;
    dic.clear();
    if (!rect_bottomSpawn) return;
    for (const engine::EnumEntry& entry : types) {
        const auto type = static_cast<GameMainWindowNavigateType>(entry.value);
        engine::Object* object = engine::Templates::Instantiate(itemTemplate, &rect_bottomSpawn->transform());
        if (!object) continue;
        object->SetName("navigateItem_" + std::string(entry.name));
        auto* item = object->GetComponent<NavigateItem>();
        if (!item) continue;
        dic[type] = engine::Handle<NavigateItem>(item);
        // Init comes first: it makes the config table that SetItem searches, and without that
        // table SetItem returns before it stores the callback.
        item->Init();
        item->SetItem(type, clickWidth,
                      engine::Delegate<void(GameMainWindowNavigateType)>(this, &NavigateWindow::OnNavigateItemClick));
    }
    curSelectIndex = 0;
    RefreshImmediately();
}

NavigateItem* NavigateWindow::GetNavigateItem(GameMainWindowNavigateType type) const {
    auto found = dic.find(type);
    return found == dic.end() ? nullptr : found->second.Get();
}

void NavigateWindow::RefreshImmediately() {
    for (const auto& [type, item] : dic) {
        if (!item) continue;
        if (static_cast<int>(type) == curSelectIndex)
            item->SetAsSelectedState();
        else
            item->SetAsUnSelectedState();
    }
}

bool NavigateWindow::CanClick() const {
    GameMainWindow* home = GameMainWindow::instance.Get();
    return !(home && UIManager::Instance().IsWindowShown<GameMainWindow>() && home->OnPanelChangeAnimation());
}

void NavigateWindow::OnNavigateItemClick(GameMainWindowNavigateType type) {
    if (!CanClick()) return;
    // The cast carries the tab's number over, so both enums must number the tabs alike. The tap is
    // reported even for the tab already chosen; OnPlayerClickNavigate ignores it afterwards.
    StatisticsHelper::Send_Act_Tab(Action_Act_Tab::click, static_cast<StatisticsNavigateType>(type));
    GameEventManager::DispatchEvent(GameEventType::PlayerClickNavigate_, GameEventArgs::PlayerClickNavigate{type});
}

void NavigateWindow::OnPlayerClickNavigate(const std::any& args) {
    const auto* click = std::any_cast<GameEventArgs::PlayerClickNavigate>(&args);
    if (click && static_cast<int>(click->type) != curSelectIndex) ChangePanel(click->type, {});
}

void NavigateWindow::ChangePanel(GameMainWindowNavigateType targetType, const std::function<void()>& onTweenFinish) {
    if (static_cast<int>(targetType) == curSelectIndex) {
        if (onTweenFinish) onTweenFinish();
        return;
    }
    // The old button is looked up before curSelectIndex changes, since GetCurrentNavigateType
    // reads that index.
    if (NavigateItem* old = GetNavigateItem(GetCurrentNavigateType())) {
        // The flag goes up before the call because a button without an icon or clip reports its
        // end at once; raised afterwards, it would stay true.
        animationTag1 = true;
        old->PlayUnSelectTween(0, engine::Delegate<void()>::Bind(this, [this] { animationTag1 = false; }));
    }
    // The index moves now, not at the end of the motion, so a second request made meanwhile is
    // compared with the new tab.
    curSelectIndex = static_cast<int>(targetType);
    if (NavigateItem* chosen = GetNavigateItem(targetType)) {
        animationTag2 = true;
        chosen->PlaySelectTween(0, engine::Delegate<void()>::Bind(this, [this] { animationTag2 = false; }));
    }
}

void NavigateWindow::OnBeforeShow(const UIWindowContextData* showData) {
    if (!showData) return;
    // Show data may name the tab to open at; data of another type leaves the chosen tab as it was.
    if (const auto* type = std::any_cast<GameMainWindowNavigateType>(&showData->data)) ChangePanel(*type, {});
}

} // namespace pv
