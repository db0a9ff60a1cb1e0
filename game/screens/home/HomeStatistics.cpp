/*
 * Connects the analytics hooks to the home windows by storing functions that look the windows up
 * each time they are called. Installation therefore does not need the windows to exist, and a
 * window that is absent later gives an empty result. SeenArea builds its rectangle from the bar
 * that TopBar picks and the home window's bottom menu.
 */
#include "game/screens/home/HomeStatistics.h"

#include "engine/ui/RectTransform.h"
#include "game/screens/daily/NewDailyWindow.h"
#include "game/screens/gallery/GalleryWindow.h"
#include "game/screens/home/GameMainWindow.h"
#include "game/screens/mywork/MyPaintedWindow.h"
#include "game/screens/popups/Panel_CommonErrorView.h"
#include "game/services/Services.h"
#include "game/services/analytics/StatisticsHelper.h"
#include "game/services/analytics/StatisticsImageShowChecker.h"

namespace pv {
namespace {

/// The top bar of the tab a row belongs to; null while that tab's window or its bar does not exist.
engine::ui::RectTransform* TopBar(ImageShowCheckerViewType viewType) {
    switch (viewType) {
    case ImageShowCheckerViewType::gallery:
        return GalleryWindow::m_instance ? GalleryWindow::m_instance->rect_follow.Get() : nullptr;
    case ImageShowCheckerViewType::daily:
        return NewDailyWindow::instance ? NewDailyWindow::instance->rect_top.Get() : nullptr;
    case ImageShowCheckerViewType::mypainting:
        return MyPaintedWindow::m_instance ? MyPaintedWindow::m_instance->topPanel.Get() : nullptr;
    case ImageShowCheckerViewType::none:
        break;
    }
    return nullptr;
}

// Both edges must exist: without the home window, the bottom menu or the tab's top bar there is no
// area at all, rather than a partial one.
std::optional<StatisticsImageShowChecker::Corners> SeenArea(ImageShowCheckerViewType viewType) {
    const GameMainWindow* home = GameMainWindow::instance.Get();
    engine::ui::RectTransform* bottom = home ? home->GetBottomMenuRt() : nullptr;
    engine::ui::RectTransform* top = TopBar(viewType);
    if (!bottom || !top) return std::nullopt;
    // Corners run bottom-left, top-left, top-right, bottom-right.
    const auto menu = bottom->GetWorldCorners();
    const auto bar = top->GetWorldCorners();
    // The area runs from the menu's top edge to the bar's bottom edge. If the menu's top is at y =
    // 220 and the bar's bottom at y = 1700, it spans 220 to 1700, with its left and right corners
    // taken from those two rectangles.
    return StatisticsImageShowChecker::Corners{menu[1], bar[0], bar[3], menu[2]};
}

} // namespace

void InstallHomeStatistics() {
    // Empty means no home window, which keeps that case apart from a tab whose number is 0.
    Services::homeTab = []() -> std::optional<int> {
        const GameMainWindow* home = GameMainWindow::instance.Get();
        if (!home) return std::nullopt;
        return static_cast<int>(home->GetCurrentNavigateType());
    };
    Services::galleryClassName = []() -> std::optional<std::string> {
        const GalleryWindow* gallery = GalleryWindow::m_instance.Get();
        if (!gallery) return std::nullopt;
        return gallery->GetCurClassName();
    };
    Panel_CommonErrorView::dlgErrorScene = &StatisticsHelper::Get_Current_Dlg_Error_Scence;
    StatisticsImageShowChecker::targetArea = &SeenArea;
}

} // namespace pv
