/*
 * Keeps one mask window up for as long as a static count of requests is above zero. ShowView opens
 * the window if it is not shown and raises the count; HideView lowers it and closes the window on
 * the step from one to zero. Destroying the window resets the count.
 */
#include "game/screens/popups/Panel_TopMaskWindow.h"

#include <algorithm>
#include <any>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"
#include "framework/ui/windows/UIManager.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, Panel_TopMaskWindow);

void Panel_TopMaskWindow::Describe(engine::Fields& fields) {
    BaseWindow::Describe(fields);
    fields("m_loading", m_loading);
}

void Panel_TopMaskWindow::ShowView(bool _needLoading) {
    UIManager& manager = UIManager::Instance();
    if (!manager.IsWindowShown<Panel_TopMaskWindow>()) {
        UIWindowContextData context("hello", _needLoading);
        manager.ShowWindow<Panel_TopMaskWindow>(&context);
    }
    ++m_count;
}

void Panel_TopMaskWindow::HideView() {
    // After two shows, the first hide goes from 2 to 1 and leaves the mask, the second from 1 to 0
    // and closes it. A surplus hide reaches -1 and is set back to 0, so the next show counts as 1
    // again.
    const int before = m_count--;
    if (before == 1)
        if (UIManager* manager = UIManager::InstanceNotAutoCreate()) manager->HideWindow<Panel_TopMaskWindow>();
    m_count = std::max(m_count, 0);
}

void Panel_TopMaskWindow::OnInitProperty(UIWindowProperty& property) {
    property.windowType = UIWindowType::Top3;
    property.bgMaskMode = UIWindowBgMaskMode::Normal;
    property.allowBecomeTopWindow = true;
}

void Panel_TopMaskWindow::OnBeforeShow(const UIWindowContextData* showData) {
    // The flag travels as the context's data; with no context, or data that is not a bool, the
    // indicator stays off.
    const bool* flag = showData ? std::any_cast<bool>(&showData->data) : nullptr;
    if (m_loading) m_loading->SetActive(flag && *flag);
}

void Panel_TopMaskWindow::OnDestroyWindow() {
    // A new game starts with no open requests.
    m_count = 0;
}

} // namespace pv
