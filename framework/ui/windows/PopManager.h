#pragma once

// The pop-up queue: windows (and actions, through ActionLinkWindow) that must not interrupt one another, shown one
// at a time per scene of the game while that scene is active. An entry goes before the first one of lower priority,
// so equal priorities keep their order of arrival. The queues are checked every frame and at once whenever the
// window manager hides a window, so the next pop-up shows within the hide. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/EnumNames.h"
#include "framework/runtime/core/Singleton.h"
#include "framework/ui/windows/UIWindowDefine.h"

namespace pv {

ENGINE_ENUM(PopWindowScene, std::int32_t, Menu = 0, Game = 1, Other = 2)
ENGINE_ENUM(WindowPriority, std::int32_t, Low = 0, Normal = 1000, Hight = 2000)

/// What a queued action is given: the callback that ends it (and frees its scene's slot).
using PopAction = engine::Delegate<void(Action close)>;

struct PopWindowInfo {
    WindowClass winType;
    int winPriority = 0;
    /// Asked just before the window would show; false drops the entry.
    std::function<bool()> checkFun;
    std::optional<UIWindowContextData> data;
};

struct PopWindowListItem {
    PopWindowScene scene = PopWindowScene::Menu;
    std::vector<PopWindowInfo> winList;
    bool active = false;
    engine::Handle<BaseWindow> curWindow;
};

class PopManager : public ComponentSingleton<PopManager> {
public:
    /// The running id of queued actions.
    static inline int ActCount = 0;
    /// Nothing is shown while set; entries can still be queued.
    bool Pause = false;
    /// Nothing is shown and nothing queued while set.
    bool Stop = false;

    template <class W>
    void AddWindow(std::optional<UIWindowContextData> data = std::nullopt,
                   WindowPriority windowPriority = WindowPriority::Normal, PopWindowScene scene = PopWindowScene::Menu,
                   std::function<bool()> checkFun = {}) {
        AddWindow<W>(std::move(data), static_cast<int>(windowPriority), scene, std::move(checkFun));
    }
    template <class W>
    void AddWindow(std::optional<UIWindowContextData> data, int windowPriority, PopWindowScene scene,
                   std::function<bool()> checkFun = {}) {
        Queue({WindowClass::Of<W>(), windowPriority, std::move(checkFun), std::move(data)}, scene);
    }
    /// Queues an action that holds its scene's slot until it calls the callback it is given. -1 (nothing queued)
    /// for a missing action or while stopped; otherwise one more than the action's id.
    int AddAction(PopAction doAct, WindowPriority windowPriority = WindowPriority::Normal,
                  PopWindowScene scene = PopWindowScene::Menu);
    int AddAction(PopAction doAct, int windowPriority, PopWindowScene scene);

    template <class W>
    void RemoveWindow(PopWindowScene scene) {
        RemoveWindow(std::type_index(typeid(W)), scene);
    }
    void RemoveWindow(std::type_index type, PopWindowScene scene);
    /// Empties the scene's queue; its current window stays.
    void ClearExistWindow(PopWindowScene scene);

    void SetActive(PopWindowScene scene, bool flag) { Item(scene).active = flag; }
    bool GetActive(PopWindowScene scene) { return Item(scene).active; }
    /// In the order Menu, Game, Other; none when no scene is active.
    std::optional<std::vector<PopWindowScene>> GetAllActivePopWindowSceneArray() const;
    BaseWindow* GetShowWindow(PopWindowScene scene) { return Item(scene).curWindow.Get(); }
    bool CurWindowIsNull(PopWindowScene scene) { return !Item(scene).curWindow; }
    /// 0 while the scene has no current window, else the number queued.
    int PopWindowCount(PopWindowScene scene);

    bool IsExistWindow(PopWindowScene scene, std::type_index type);
    template <class W>
    bool IsExistWindow(PopWindowScene scene) {
        return IsExistWindow(scene, typeid(W));
    }
    template <class W>
    bool IsExistWindow() {
        for (PopWindowScene scene : {PopWindowScene::Menu, PopWindowScene::Game, PopWindowScene::Other})
            if (IsExistWindow(scene, typeid(W))) return true;
        return false;
    }
    bool IsExistWindow(PopWindowScene scene);
    bool IsExistWindow();
    template <class W>
    const PopWindowInfo* GetWindowInfo(PopWindowScene scene) {
        for (const PopWindowInfo& info : Item(scene).winList)
            if (info.winType.id == typeid(W)) return &info;
        return nullptr;
    }
    /// Forgets the scene's current window while it is on screen: the slot is free, the window stays.
    void CheatWindowHide(PopWindowScene scene);
    void CheckNeedEnterOtherScene() {}

    /// Frees the slots of hidden windows, then shows at most one entry per active scene with a free slot.
    void TickCheck(const std::any& arg = {});

protected:
    void OnInit() override;
    void OnDestroy() override;
    void Update() override { TickCheck(); }

private:
    PopWindowListItem& Item(PopWindowScene scene) { return m_itemDic[scene]; }
    void Queue(PopWindowInfo info, PopWindowScene scene);

    std::map<PopWindowScene, PopWindowListItem> m_itemDic;
};

} // namespace pv
