/*
 * Keeps a list of waiting windows for each scene, sorted by priority, and hands the head of a list
 * to the window manager once its scene is active and its slot free. Actions take the same way,
 * wrapped as the show data of an ActionLinkWindow. TickCheck does the work in two passes, first
 * freeing slots and then filling them. Besides the frame update, the event that ends a hide in the
 * window manager calls it too.
 */
#include "framework/ui/windows/PopManager.h"

#include <algorithm>

#include "framework/runtime/core/AppEventManager.h"
#include "framework/runtime/util/MRVPair.h"
#include "framework/ui/windows/ActionLinkWindow.h"
#include "framework/ui/windows/UIManager.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, PopManager);

constexpr PopWindowScene kScenes[] = {PopWindowScene::Menu, PopWindowScene::Game, PopWindowScene::Other};

void PopManager::OnInit() {
    // Each scene starts inactive with an empty queue, so entries can wait but none shows before
    // SetActive.
    for (PopWindowScene scene : kScenes)
        m_itemDic[scene] = PopWindowListItem{scene, {}, false, nullptr};
    AppEventManager::RegistEvent(AppEventType::RequestPopManagerCheckImmediately,
                                 EventHandler(this, &PopManager::TickCheck));
}

void PopManager::OnDestroy() {
    // Must name the same object and method as the registration in OnInit.
    AppEventManager::RemoveEvent(AppEventType::RequestPopManagerCheckImmediately,
                                 EventHandler(this, &PopManager::TickCheck));
    ComponentSingleton<PopManager>::OnDestroy();
}

void PopManager::Queue(PopWindowInfo info, PopWindowScene scene) {
    if (Stop) return;
    auto& list = Item(scene).winList;
    // Finds the first entry of strictly lower priority. With 2000, 1000 and 0 queued, a new 1000
    // goes in front of the 0, behind the 1000 already there.
    auto lower = std::find_if(list.begin(), list.end(),
                              [&info](const PopWindowInfo& queued) { return queued.winPriority < info.winPriority; });
    list.insert(lower, std::move(info));
}

int PopManager::AddAction(PopAction doAct, WindowPriority windowPriority, PopWindowScene scene) {
    return AddAction(std::move(doAct), static_cast<int>(windowPriority), scene);
}

int PopManager::AddAction(PopAction doAct, int windowPriority, PopWindowScene scene) {
    if (!doAct || Stop) return -1;
    // With ActCount at 4 the action carries id 4, and the caller gets 5.
    const int id = ActCount++;
    // ActionLinkWindow casts the data to exactly MRVPair<int, PopAction>, and any_cast accepts no
    // other type, so the two places must change together.
    Queue({WindowClass::Of<ActionLinkWindow>(),
           windowPriority,
           {},
           UIWindowContextData("Act_link", MRVPair<int, PopAction>(id, std::move(doAct)))},
          scene);
    return ActCount;
}

void PopManager::RemoveWindow(std::type_index type, PopWindowScene scene) {
    // Drops all queued entries of the class. Queued actions share the class ActionLinkWindow, so
    // removing that one drops every action waiting in the scene.
    std::erase_if(Item(scene).winList, [type](const PopWindowInfo& info) { return info.winType.id == type; });
}

void PopManager::ClearExistWindow(PopWindowScene scene) {
    Item(scene).winList.clear();
}

std::optional<std::vector<PopWindowScene>> PopManager::GetAllActivePopWindowSceneArray() const {
    std::vector<PopWindowScene> active;
    for (PopWindowScene scene : kScenes) {
        // Looked up with find, since Item would insert an entry and cannot be used in a const
        // method.
        auto found = m_itemDic.find(scene);
        if (found != m_itemDic.end() && found->second.active) active.push_back(scene);
    }
    if (active.empty()) return std::nullopt;
    return active;
}

int PopManager::PopWindowCount(PopWindowScene scene) {
    PopWindowListItem& item = Item(scene);
    return item.curWindow ? static_cast<int>(item.winList.size()) : 0;
}

bool PopManager::IsExistWindow(PopWindowScene scene, std::type_index type) {
    PopWindowListItem& item = Item(scene);
    if (BaseWindow* current = item.curWindow.Get(); current && std::type_index(typeid(*current)) == type) return true;
    return std::any_of(item.winList.begin(), item.winList.end(),
                       [type](const PopWindowInfo& info) { return info.winType.id == type; });
}

bool PopManager::IsExistWindow(PopWindowScene scene) {
    PopWindowListItem& item = Item(scene);
    return item.curWindow || !item.winList.empty();
}

bool PopManager::IsExistWindow() {
    return std::any_of(std::begin(kScenes), std::end(kScenes),
                       [this](PopWindowScene scene) { return IsExistWindow(scene); });
}

void PopManager::CheatWindowHide(PopWindowScene scene) {
    PopWindowListItem& item = Item(scene);
    if (BaseWindow* current = item.curWindow.Get(); current && current->gameObject().activeSelf())
        item.curWindow = nullptr;
}

void PopManager::TickCheck(const std::any&) {
    UIManager* manager = UIManager::InstanceNotAutoCreate();
    for (PopWindowScene scene : kScenes) {
        PopWindowListItem& item = Item(scene);
        if (!item.curWindow) continue;
        // The manager takes a window off its shown list before the exit animation starts, so the
        // slot is free while the old window is still fading from view. Without a manager every
        // slot is freed.
        if (!manager || !manager->IsWindowShown(item.curWindow.Get())) item.curWindow = nullptr;
    }
    for (PopWindowScene scene : kScenes) {
        PopWindowListItem& item = Item(scene);
        // Stop and Pause are read again for each scene, because the hooks of a window just shown
        // may have set them.
        if (!item.active || item.curWindow || Stop || Pause || item.winList.empty()) continue;
        // Taken out of the list before any outside code runs: the check function or a window's
        // hook may queue or remove entries, which would invalidate a reference into the vector.
        PopWindowInfo info = std::move(item.winList.front());
        item.winList.erase(item.winList.begin());
        // A refused entry uses up this scene's turn; the next one is tried at the following check.
        if (info.checkFun && !info.checkFun()) continue;
        if (!manager) manager = &UIManager::Instance();
        // Points into the local entry, which lives until Base_ShowWindow returns; a completion
        // that runs later holds its own copy.
        const UIWindowContextData* data = info.data ? &*info.data : nullptr;
        // The callback fills the slot before the window's first show hook runs. It looks the scene
        // up again instead of holding a reference to the item.
        manager->Base_ShowWindow(
            info.winType, true, {}, data,
            WindowAction::Bind(this, [this, scene](BaseWindow* window) { Item(scene).curWindow = window; }));
    }
}

} // namespace pv
