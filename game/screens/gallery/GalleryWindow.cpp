/*
 * Keeps three things in step: the current category, the pager's page and the bar's chosen button.
 * Category changes set a dirty flag, and the next refresh of the active tab rebuilds the pages and
 * returns to the current category. A bar click starts the pager, whose begin-scroll callback then
 * moves the bar, while a jump without animation sets both directly. Separately, the list's scroll
 * steps move the header, and its offset drives the banner's look and the clipping of the lists.
 */
#include "game/screens/gallery/GalleryWindow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/lists/PageView.h"
#include "framework/ui/lists/ScrollViewItemData.h"
#include "framework/ui/windows/UIManager.h"
#include "game/core/catalogue/PicData.h"
#include "game/core/data/DataHelper.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/util/GameUtil.h"
#include "game/screens/common/ListSizeHelper.h"
#include "game/screens/gallery/GalleryBgComp.h"
#include "game/screens/gallery/MyNavigationBar.h"
#include "game/screens/home/GameMainWindow.h"
#include "game/screens/list/GalleryMainListItem.h"
#include "game/services/analytics/StatisticsImageFunnel.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, GalleryWindow);

using engine::ui::RectTransform;

void GalleryWindow::Describe(engine::Fields& fields) {
    fields("galleryBgComp", galleryBgComp)("rect_fixed", rect_fixed)("rect_fixedContent", rect_fixedContent)(
        "topBanner_height", topBanner_height)("rect_follow", rect_follow)("multPageList", multPageList)(
        "rect_navigationPanel", rect_navigationPanel)("m_navigationBar", m_navigationBar);
}

// Both events registered here are removed in OnDestroy with the same handlers; a new event needs
// its line in both places.
void GalleryWindow::OnPanelInit() {
    m_instance = engine::Handle<GalleryWindow>(this);
    GameEventManager::RegistEvent(GameEventType::Data_PicClassListChanged,
                                  EventHandler(this, &GalleryWindow::OnPicClassListChanged));
    GameEventManager::RegistEvent(GameEventType::AfterRefreshGlobalDataWhileChangeDay,
                                  EventHandler(this, &GalleryWindow::OnChangeDay));
}

void GalleryWindow::OnDestroy() {
    GameEventManager::RemoveEvent(GameEventType::Data_PicClassListChanged,
                                  EventHandler(this, &GalleryWindow::OnPicClassListChanged));
    GameEventManager::RemoveEvent(GameEventType::AfterRefreshGlobalDataWhileChangeDay,
                                  EventHandler(this, &GalleryWindow::OnChangeDay));
    // A newer gallery may have taken the handle already, and its entry must survive the end of
    // this one.
    if (m_instance.Get() == this) m_instance = {};
}

void GalleryWindow::OnPanelInitEnd() {
    // The sizes come first, then the banner is set to its open look, matching a header that has
    // not moved yet.
    AdaptLayout();
    if (GalleryBgComp* banner = galleryBgComp.Get()) {
        banner->Init();
        banner->SetBgStatus(0, topBanner_height);
    }
    if (MyNavigationBar* bar = m_navigationBar.Get()) {
        bar->Init(GameUtil::GetUICanvasSize().x, 0, 0, kBarSpacing);
        bar->m_clickAction =
            engine::Delegate<void(std::shared_ptr<PictureClass>)>(this, &GalleryWindow::OnNavigationItemClick);
    }
    if (PageView* pager = multPageList.Get()) {
        pager->Init();
        pager->OnBeginScrollToItem.Add(
            engine::Delegate<void(ScrollViewItem*)>(this, &GalleryWindow::OnBegainPageListScroll));
    }
}

void GalleryWindow::AdaptLayout() {
    // The notch is added to the height the rect has now, so a second run would add it again: 100
    // with a notch of 40 gives 140, then 180.
    if (m_haveAdapt) return;
    m_haveAdapt = true;
    if (RectTransform* fixed = rect_fixed.Get())
        fixed->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical,
                                         fixed->rect().height + GameUtil::GetNotchHeight());
    if (RectTransform* content = rect_fixedContent.Get()) {
        content->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, ListSizeHelper::Get_Real_OneRawItem_Width(
                                                                                ListSizeHelper::GetListAdaptType()));
    }
    // Must follow the growth of rect_fixed, whose new height goes into the sum.
    if (RectTransform* follow = rect_follow.Get())
        follow->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, GetMaxTopRectHeight());
}

// With a fixed part of 140, a banner of 260 and a bar of 80 the header is 480 high. An absent rect
// counts as 0.
float GalleryWindow::GetMaxTopRectHeight() const {
    const float fixed = rect_fixed ? rect_fixed->rect().height : 0.0f;
    const float bar = rect_navigationPanel ? rect_navigationPanel->rect().height : 0.0f;
    return fixed + topBanner_height + bar;
}

int GalleryWindow::GetTopViewPosY() const {
    return rect_follow ? static_cast<int>(std::floor(rect_follow->anchoredPosition().y)) : 0;
}

void GalleryWindow::OnBeforeShow() {
    RerfreshAllUI(true);
}

void GalleryWindow::OnPicClassListChanged(const std::any&) {
    MarkDirty();
}

// The categories are not marked as changed, so a built tab just refreshes its items. A hidden tab
// can skip this, as OnBeforeShow refreshes anyway.
void GalleryWindow::OnChangeDay(const std::any&) {
    if (gameObject().activeInHierarchy()) RerfreshAllUI(false);
}

// The flag is set before the test, so a hidden tab keeps it until OnBeforeShow.
void GalleryWindow::MarkDirty() {
    m_IsDirty = true;
    if (gameObject().activeInHierarchy()) RerfreshAllUI(false);
}

// When nothing changed, the pages stay and just their items are refreshed. When dirty, the order
// matters: the pages and the bar's buttons must exist before ScrollToOneClass can find the target
// among them.
void GalleryWindow::RerfreshAllUI(bool beforeShow) {
    if (!m_IsDirty) {
        if (multPageList) multPageList->RefreshItem();
        // RecordCurClass reports changes of category alone, so coming back to the tab on the same
        // category is reported here.
        if (beforeShow) {
            const std::string name = GetCurClassName();
            if (!name.empty()) StatisticsHelper::ImageFunnel::Send_Act_Category_Funnel_Show(name);
        }
        return;
    }
    m_IsDirty = false;
    RebuildPages();
    const std::vector<std::shared_ptr<PictureClass>> categories = DataHelper::GetAllPicClass();
    if (m_navigationBar) m_navigationBar->SetData(categories, 0);
    // The category survives a rebuild by its id, not by its place. At -1, before any choice, the
    // first category is taken, or 0 when there is none.
    int target = curClassId;
    if (target < 0) target = categories.empty() || !categories.front() ? 0 : categories.front()->id();
    ScrollToOneClass(target, false);
}

void GalleryWindow::RebuildPages() {
    PageView* pager = multPageList.Get();
    if (!pager) return;
    pager->Clear();
    // This list runs parallel to the pager: entry i is the id of page i. A null category is left
    // out of both, or later indexes would point at the wrong page.
    allPicClassList.clear();
    for (const auto& category : DataHelper::GetAllPicClass()) {
        if (!category) continue;
        allPicClassList.push_back(category->id());
        pager->AddData(std::make_shared<ScrollViewItemData>(std::string(kPageTemplate), category));
    }
    pager->Refresh();
}

void GalleryWindow::RecordCurClass(int classId) {
    // A click on the bar records the category first and the pager's begin-scroll callback then
    // names the same one; this test keeps that from being reported twice.
    if (classId == curClassId) return;
    curClassId = classId;
    const std::string name = GetCurClassName();
    if (!name.empty()) StatisticsHelper::ImageFunnel::Send_Act_Category_Funnel_Show(name);
}

void GalleryWindow::ScrollToOneClass(int classId, bool ani) {
    if (classId < 0 || allPicClassList.empty()) return;
    auto found = std::ranges::find(allPicClassList, classId);
    // With ids {5, 9, 12}, id 9 gives page 1. An id that is not in the list lands on page 0.
    const int index = found == allPicClassList.end() ? 0 : static_cast<int>(found - allPicClassList.begin());
    RecordCurClass(classId);
    // An animated change leaves the bar to OnBegainPageListScroll, so that it slides along with
    // the pager.
    if (!ani && m_navigationBar) m_navigationBar->SelectStr(classId, true);
    PageView* pager = multPageList.Get();
    if (!pager) return;
    // A scroll still under way is ended first, so that it does not compete with the new target.
    pager->StopScroll(false);
    if (ani)
        pager->ScrollToItem(index, {});
    else
        pager->ScrollToItemImmediately(index);
}

std::string GalleryWindow::GetCurClassName() const {
    std::shared_ptr<PictureClass> category = DataHelper::GetPicClassById(curClassId);
    return category ? category->name() : std::string(GameConst::kPicClassAll);
}

void GalleryWindow::OnNavigationItemClick(const std::shared_ptr<PictureClass>& category) {
    if (!category) return;
    ScrollToOneClass(category->id(), true);
    StatisticsHelper::ImageFunnel::Send_Act_Category_Funnel_Click(category->name());
}

// Covers swipes as well as animated jumps. The cast needs exactly the shared pointer type that
// RebuildPages stored; a page with other data is ignored.
void GalleryWindow::OnBegainPageListScroll(ScrollViewItem* page) {
    if (!page) return;
    const auto* category = std::any_cast<std::shared_ptr<PictureClass>>(&page->myData());
    if (!category || !*category) return;
    RecordCurClass((*category)->id());
    if (m_navigationBar) m_navigationBar->SelectStr((*category)->id(), false);
}

GallerySinglePicList* GalleryWindow::MainPage() const {
    return multPageList ? dynamic_cast<GallerySinglePicList*>(multPageList->mainItem()) : nullptr;
}

void GalleryWindow::SetToTop() {
    BaseHomeWindow::SetToTop();
    GallerySinglePicList* page = MainPage();
    if (!page) return;
    page->ScrollToTop(engine::TweenCallback([self = engine::Handle<GalleryWindow>(this)] {
        // The header follows the list back open, clamped to its range.
        if (self) self->UpdateTopRectPosByScroll({0, 0}, {0, 0});
    }));
}

engine::ui::RectTransform* GalleryWindow::GetPictureRectTransform(const std::string& picName) {
    engine::ui::RectTransform* found = nullptr;
    if (!multPageList) return nullptr;
    multPageList->ForeachItem([&](ScrollViewItem& page) {
        auto* list = dynamic_cast<GallerySinglePicList*>(&page);
        // The walk over the pages is not broken off, so this test keeps the first match when
        // several pages show the same picture.
        if (found || !list) return;
        if (GalleryMainListItem* row = list->FindShownListItem(picName)) found = &row->rectTransform();
    });
    return found;
}

std::optional<std::string> GalleryWindow::GetPicNameByIndex(int index) const {
    GallerySinglePicList* page = MainPage();
    return page ? page->GetNormalPicNameByIndex(index) : std::nullopt;
}

float GalleryWindow::GetBottomMenuHeight() const {
    GameMainWindow* home = GameMainWindow::instance.Get();
    return home ? home->GetBottomMenuHeight() : GameMainWindow::kDefaultBottomMenuHeight;
}

// Folding and opening have different conditions. Going down, the header folds with the list until
// it reaches the limit. Going back, it stays folded until the list's position is below the
// header's offset: from 1000 to 900 a header at 260 does not move, but from 270 to 200 it opens by
// 70 to 190.
void GalleryWindow::UpdateTopRectPosByScroll(glm::vec2 lastPos, glm::vec2 curPos) {
    RectTransform* follow = rect_follow.Get();
    if (!follow) return;
    const float delta = curPos.y - lastPos.y;
    glm::vec2 header = follow->anchoredPosition();
    const float max = topBanner_height;
    if (delta > 0) {
        if (!(curPos.y > 0 && header.y < max)) return;
    } else if (!(curPos.y < header.y && curPos.y < max)) {
        return;
    }
    // A fast step can overshoot: a header at 240 moved by 60 stops at 260, not 300.
    header.y = std::clamp(header.y + delta, 0.0f, max);
    follow->SetAnchoredPosition(header);
    if (galleryBgComp) galleryBgComp->SetBgStatus(header.y, max);
    SetViewPortPadding(header.y);
}

void GalleryWindow::SetViewPortPadding(float y) {
    PageView* pager = multPageList.Get();
    if (!pager) return;
    auto* mask = pager->viewRect().gameObject().GetComponent<engine::ui::RectMask2D>();
    if (!mask || !rect_follow) return;
    // The clipping edge follows the header's lower edge. A header 480 high, folded by 100, gives
    // 480 - 100 - 15 = 365, which lets the lists reach 15 under it.
    mask->padding = {0, 0, 0, rect_follow->rect().height - y - kViewportOverlap};
}

} // namespace pv
