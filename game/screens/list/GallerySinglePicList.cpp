/*
 * Builds the rows of one category page and keeps them in step with loading and scrolling. Binding
 * a category sets the metrics first and then calls RefreshSubList, which takes its records from
 * GetData, picks a tail row from the category's loading state and restores the scroll position. A
 * first load is started from inside GetData; later pages come from the pull actions. A successful
 * load reaches the rows through the page event, while the load callbacks handle failures. The pair
 * m_IsRebuilding and m_NeedRebuild keeps rebuilds from nesting, and Update runs the one that was
 * put off.
 */
#include "game/screens/list/GallerySinglePicList.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/lists/GalleryScrollView.h"
#include "game/core/catalogue/NetConfigDataLoadHelper.h"
#include "game/core/data/DataHelper.h"
#include "game/core/events/GameEventArgs.h"
#include "game/core/util/GameUtil.h"
#include "game/screens/list/GalleryMainListItem.h"
#include "game/screens/list/ListPosRecordUtil.h"
#include "game/screens/list/PullRefresh.h"
#include "game/screens/list/ShownPictureRow.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, GallerySinglePicList);

void GallerySinglePicList::Describe(engine::Fields& fields) {
    fields("myScrollView", myScrollView)("pullRefresh", pullRefresh);
}

// Looked up on each call, so the page holds no pointer to its parent. The result may be null, and
// each caller then falls back to zero heights or does nothing.
IGalleryListHost* GallerySinglePicList::Host() const {
    return gameObject().GetComponentInParent<IGalleryListHost>();
}

// ---- page set-up ----

void GallerySinglePicList::OnInit() {
    PageViewItem::OnInit();
    if (GalleryScrollView* list = myScrollView.Get()) {
        list->Init();
        list->OnValueChanged =
            engine::Delegate<void(glm::vec2, glm::vec2)>(this, &GallerySinglePicList::OnListValueChanged);
        list->OnScrolling =
            engine::Delegate<void(bool, glm::vec2, glm::vec2)>(this, &GallerySinglePicList::OnListScrolling);
    }
    if (PullRefresh* pull = pullRefresh.Get()) {
        pull->Init();
        // Pulling up at the bottom and coming near the tail share one handler, because both ask
        // for the next page.
        const PullRefresh::Handler next(this, &GallerySinglePicList::OnPullUp);
        pull->SetPullUpAction(next);
        pull->SetTailRefreshAction(next);
    }
    ListenWhileActive(GameEventType::NetLoad_AfterFinishLoadNetPictureDataList_,
                      EventHandler(this, &GallerySinglePicList::OnPictureListArrived));
}

void GallerySinglePicList::OnRecycle() {
    if (GalleryScrollView* list = myScrollView.Get()) {
        list->ClearImmediately();
        list->ResetContentAnchoredPosition();
    }
    PictureListPage::OnRecycle();
    // With no category ClassId() is -1, so a page event arriving later is ignored and scroll
    // positions are no longer recorded. The pending rebuild is dropped too, otherwise Update would
    // run it for a page that has been let go.
    m_picClass = nullptr;
    m_NeedRebuild = false;
    if (PullRefresh* pull = pullRefresh.Get()) pull->SetPullDownAction({});
}

void GallerySinglePicList::OnRefreshData(int, const std::any& data) {
    if (GalleryScrollView* list = myScrollView.Get()) list->SetEnabled(true);
    // The category may come shared or by value; a value is copied into a shared object of the
    // page's own. Other data leaves the page without a category, and the rebuild then shows the
    // no-data tip with class id -1.
    if (const auto* shared = std::any_cast<std::shared_ptr<PictureClass>>(&data))
        m_picClass = *shared;
    else if (const auto* plain = std::any_cast<PictureClass>(&data))
        m_picClass = std::make_shared<PictureClass>(*plain);
    else
        m_picClass = nullptr;
    // The order matters: itemSize is derived from listAdapt, ApplyPadding uses both, and the
    // rebuild copies itemSize into the records and reads the paddings back to size the no-data
    // tip.
    listAdapt = ListSizeHelper::GetListAdaptType();
    itemSize = ListSizeHelper::Get_Real_Item_Size(listAdapt);
    ApplyPadding();
    RefreshSubList();
}

void GallerySinglePicList::ApplyPadding() {
    GalleryScrollView* list = myScrollView.Get();
    if (!list) return;
    IGalleryListHost* host = Host();
    list->SetBaseItemSize(itemSize);
    // The casts cut off fractions, so a height of 240.7 becomes a padding of 240.
    list->SetPaddingTop(static_cast<int>(host ? host->GetMaxTopRectHeight() : 0.0f));
    list->SetPaddingBottom(static_cast<int>(host ? host->GetBottomMenuHeight() : 0.0f));
    const int sides = static_cast<int>(ListSizeHelper::Get_Real_ListPadding_LR(listAdapt));
    list->SetPaddingLeft(sides);
    list->SetPaddingRight(sides);
    list->SetSpace(ListSizeHelper::Get_Real_ListItem_Space(listAdapt));
    // The banner's height is added so that even a short list can scroll far enough to collapse it.
    // With a canvas 1920 high and a banner of 300 the content is at least 2220 high.
    list->MinContentHeigth = (host ? host->TopBannerHeight() : 0.0f) + ListSizeHelper::Screen().canvasSize.y;
}

// Reads the paddings and minimum height that ApplyPadding set, so it must run after it. With a
// minimum content of 2220, paddings of 500 and 150, and a banner of 300 that is fully open, the
// height is 2220 - 500 - 150 - 300 = 1270. With the banner collapsed the offset is 300, nothing
// more is taken off, and the height is 1570.
glm::vec2 GallerySinglePicList::Get_Real_GalleryFullLoading_Size(ListAdaptType adapt) const {
    IGalleryListHost* host = Host();
    const GalleryScrollView* list = myScrollView.Get();
    const float minContent = list ? list->MinContentHeigth : ListSizeHelper::Screen().canvasSize.y;
    const float top = list ? static_cast<float>(list->paddingTop()) : 0.0f;
    const float bottom = list ? static_cast<float>(list->paddingBottom()) : 0.0f;
    const float collapsible = host ? host->TopBannerHeight() - static_cast<float>(host->GetTopViewPosY()) : 0.0f;
    return {ListSizeHelper::Get_Real_OneRawItem_Width(adapt), minContent - top - bottom - collapsible};
}

// ---- rows ----

std::vector<std::shared_ptr<GalleryListItemData>> GallerySinglePicList::GetData() {
    // One event record is shared by the rows of this build.
    auto show = std::make_shared<ForShowEventData>(ForShowEventData{PicViewType::Gallery, ClassName()});
    std::vector<std::shared_ptr<GalleryListItemData>> records;
    auto add = [&](const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            std::shared_ptr<IPicData> picture = DataHelper::GetPicDataWithType(name, PicTypeInUI::gallery);
            // A name without picture data gives no row, so there can be fewer records than names,
            // and even none for a list that has names.
            if (!picture) continue;
            auto record = std::make_shared<GalleryListItemData>();
            record->picData = std::move(picture);
            record->itemClickHandle = GalleryListItemData::ClickHandle(this, &GallerySinglePicList::OnItemClick);
            record->itemSize = itemSize;
            record->forShowEventData = show;
            records.push_back(std::move(record));
        }
    };
    const std::vector<std::string>* names = m_picClass ? DataHelper::GetPictureList(ClassId()) : nullptr;
    if (names && !names->empty())
        add(*names);
    else if (m_picClass && ClassId() == 0)
        add(DataHelper::GetBuiltinPicList());
    // This comes after the names were read. An answer given at once raises the page event inside
    // the running rebuild, which only marks another one; the records returned here stay those of
    // the earlier state.
    CheckToLoadTopData();
    return records;
}

bool GallerySinglePicList::CheckToLoadTopData() {
    if (!m_picClass) return false;
    const int id = ClassId();
    // A category whose load is already running is not asked for again. The result tells the tip's
    // button whether there is a new loading state to show.
    if (!DataHelper::IsCategoryDataNeedRequest(id) || DataHelper::IsCategoryDataLoading(id)) return false;
    LoadGalleryDataWithPullDown();
    return true;
}

void GallerySinglePicList::RefreshSubList() {
    GalleryScrollView* list = myScrollView.Get();
    if (!list) return;
    // GetData can start a load that answers at once, and its page event leads back here. Going on
    // would clear the list under the outer call, so the request is only noted for Update.
    if (m_IsRebuilding) {
        m_NeedRebuild = true;
        return;
    }
    m_IsRebuilding = true;
    // Cleared before the work starts, so that a request made during this rebuild survives it.
    m_NeedRebuild = false;
    PullRefresh* pull = pullRefresh.Get();

    // An earlier rebuild without records may have switched vertical scrolling off.
    list->vertical = true;
    list->Clear();
    // Pulling stays off during the rebuild and is switched on again below only when no load runs
    // and the category has not reached its end.
    if (pull) pull->SetEnabled(false);
    const std::vector<std::shared_ptr<GalleryListItemData>> records = GetData();
    // These states are read after GetData, because it may just have started the first load.
    const int id = ClassId();
    const bool loading = DataHelper::IsCategoryDataLoading(id);
    const bool atEnd = DataHelper::IsCategoryDataEnd(id);
    const bool needRequest = DataHelper::IsCategoryDataNeedRequest(id);
    IGalleryListHost* host = Host();

    float contentY = list->content ? list->content->anchoredPosition().y : 0.0f;
    if (!records.empty()) {
        // The remembered position replaces the current one only when there are rows to scroll
        // through.
        if (const LastScrollViewPosData* last = ListPosRecordUtil::Gallery.GetLastPos(id))
            contentY = last->contentPos.y;
        for (const auto& record : records)
            list->AddData(std::make_shared<GalleryScrollViewItemData>(kPictureRow, record, record->itemSize, true));
        if (atEnd) {
            list->AddData(std::make_shared<GalleryScrollViewItemData>(kEndTip, std::any(),
                                                                      ListSizeHelper::Get_Real_EndTip_Size(listAdapt)));
        } else {
            // The tail row depends on the state: the loading row while a further page loads, the
            // space row while the first page is still needed, even if it is loading behind the
            // built-in pictures, and no tail row when the list merely waits for a pull.
            if (loading && !needRequest)
                list->AddData(std::make_shared<GalleryScrollViewItemData>(
                    kLoadingRow, std::any(), ListSizeHelper::Get_Real_InsertLoading_Size(listAdapt)));
            else if (needRequest)
                list->AddData(std::make_shared<GalleryScrollViewItemData>(
                    kSpaceRow, std::any(), ListSizeHelper::Get_Real_ListEnd_Space_Size(listAdapt)));
            if (pull && !loading) pull->SetEnabled(true);
        }
    } else {
        GalleryNoDataTipData tip;
        tip.classId = m_picClass ? id : -1;
        tip.onClick = engine::Delegate<void()>(this, &GallerySinglePicList::OnNodataRefreshBtnClick);
        list->AddData(
            std::make_shared<GalleryScrollViewItemData>(kNoDataTip, tip, Get_Real_GalleryFullLoading_Size(listAdapt)));
        contentY = 0;
        if (pull && !loading && !atEnd) pull->SetEnabled(true);
    }
    // The content is kept at least as far up as the header has moved. With the header collapsed by
    // 300, a remembered 120 becomes 300, while a remembered 800 stays.
    const float headerY = host ? static_cast<float>(host->GetTopViewPosY()) : 0.0f;
    if (list->content)
        list->content->SetAnchoredPosition({list->content->anchoredPosition().x, std::max(contentY, headerY)});
    list->Refresh();
    // The tip alone fills the page, so vertical scrolling is switched off once it has been laid
    // out.
    if (records.empty()) list->vertical = false;
    m_IsRebuilding = false;
}

// For changes that touch only the loading state: the records and the scroll position are not
// rebuilt.
void GallerySinglePicList::RefreshLiveRows() {
    if (GalleryScrollView* list = myScrollView.Get()) list->RefreshItem();
}

void GallerySinglePicList::Update() {
    if (m_NeedRebuild && !m_IsRebuilding) RefreshSubList();
}

// ---- paging ----

void GallerySinglePicList::LoadGalleryDataWithPullDown() {
    NetConfigDataLoadHelper::LoadGalleryPictureListByPullDown(
        ClassId(), ClassName(),
        NetConfigDataLoadHelper::GalleryFinish::Bind(this, [this](NetLoadResponseType type, int classId) {
            // A failed first page leaves the empty-category tip; it leaves its loading state now.
            if (type != NetLoadResponseType::Success && classId == ClassId()) RefreshLiveRows();
        }));
}

bool GallerySinglePicList::OnPullUp() {
    __DoPullUpLoad();
    return false;
}

void GallerySinglePicList::__DoPullUpLoad() {
    const int id = ClassId();
    if (ClassName().empty() || DataHelper::IsCategoryDataLoading(id) || DataHelper::IsCategoryDataEnd(id)) return;
    // The loading row goes in before the request, since an answer may come at once and a failure
    // must find the row to take it away again.
    CallOpenLoading();
    NetConfigDataLoadHelper::LoadGalleryPictureListByScrollUp(
        id, ClassName(), NetConfigDataLoadHelper::GalleryFinish(this, &GallerySinglePicList::OnLoadFinish));
}

void GallerySinglePicList::CallOpenLoading() {
    GalleryScrollView* list = myScrollView.Get();
    if (!list || list->DataCount() == 0) return;
    const ScrollViewRecord last = list->GetDataByIndex(list->DataCount() - 1);
    // Repeated pulls add no second loading row.
    if (!last || !std::dynamic_pointer_cast<GalleryScrollViewItemData>(last) || last->GetTemplateName() == kLoadingRow)
        return;
    list->AddData(std::make_shared<GalleryScrollViewItemData>(kLoadingRow, std::any(),
                                                              ListSizeHelper::Get_Real_InsertLoading_Size(listAdapt)));
    list->Refresh();
}

void GallerySinglePicList::CallCloseLoading() {
    GalleryScrollView* list = myScrollView.Get();
    if (!list || list->DataCount() == 0) return;
    const ScrollViewRecord last = list->GetDataByIndex(list->DataCount() - 1);
    // Only a loading row at the very end is removed. If a rebuild has replaced the rows in the
    // meantime, a late failure leaves the last picture or tip alone.
    if (!last || last->GetTemplateName() != kLoadingRow) return;
    list->DeleteData(list->DataCount() - 1);
    list->Refresh();
}

void GallerySinglePicList::OnLoadFinish(NetLoadResponseType responseType, int classId) {
    // On success the page event that follows rebuilds the rows.
    if (responseType != NetLoadResponseType::Success && classId == ClassId()) CallCloseLoading();
}

void GallerySinglePicList::OnPictureListArrived(const std::any& args) {
    // The pointer form of any_cast gives null for other arguments instead of throwing.
    const auto* page = std::any_cast<GameEventArgs::FinishLoadNetPictureDataListArgs>(&args);
    if (!page || !m_picClass || page->picClassId != ClassId() || !gameObject().activeInHierarchy()) return;
    RefreshSubList();
}

void GallerySinglePicList::OnNodataRefreshBtnClick() {
    // If a load is already running or none is needed, the tap changes nothing.
    if (CheckToLoadTopData()) RefreshLiveRows();
}

void GallerySinglePicList::OnItemClick(const std::shared_ptr<IPicData>& picData, int dataIndex) {
    IGalleryListHost* host = Host();
    DispatchPictureClick(picData, host ? host->PictureWindowAgent() : nullptr, m_picClass, dataIndex);
}

// ---- scrolling ----

void GallerySinglePicList::OnListValueChanged(glm::vec2, glm::vec2 curPos) {
    const int id = ClassId();
    GalleryScrollView* list = myScrollView.Get();
    // Without a category there is no key to record under. Of the values stored, the rebuild reads
    // back only the content position.
    if (id < 0 || !list) return;
    ListPosRecordUtil::Gallery.UpdateLastPos(id, list->GetFirstItemIndex(), list->GetFirstItemLeftTopPos(), curPos);
}

void GallerySinglePicList::OnListScrolling(bool, glm::vec2 lastPos, glm::vec2 curPos) {
    if (IGalleryListHost* host = Host()) host->UpdateTopRectPosByScroll(lastPos, curPos);
}

void GallerySinglePicList::ScrollToTop(engine::TweenCallback onFinish) {
    if (GalleryScrollView* list = myScrollView.Get())
        list->ScrollBackToTop({0, 0}, kScrollToTopSeconds, std::move(onFinish));
}

// ---- queries ----

GalleryMainListItem* GallerySinglePicList::FindShownListItem(const std::string& picName) {
    return FindShownPictureRow<GalleryMainListItem>(myScrollView.Get(), picName);
}

std::optional<std::string> GallerySinglePicList::GetNormalPicNameByIndex(int index) {
    if (index < 0 || !myScrollView) return std::nullopt;
    int count = 0;
    std::optional<std::string> found;
    myScrollView->ForeachItem([&](ScrollViewItem& view) {
        auto* row = dynamic_cast<GalleryMainListItem*>(&view);
        if (found || !row || !row->gameObject().activeInHierarchy()) return;
        // Only active picture rows count, in the order ForeachItem visits them, so tips and
        // loading rows do not shift the number. Counting starts at 1, which means index 0 finds
        // nothing.
        if (++count == index) found = row->GetPictureName();
    });
    return found;
}

void GallerySinglePicList::MoveToListItem(const std::string& picName) {
    GalleryScrollView* list = myScrollView.Get();
    if (!list) return;
    // The search runs over the records, not the live rows, so a picture scrolled out of view is
    // found as well. Tail rows carry no picture record and fail the cast.
    const int index =
        list->FindItemDataIndex(picName, [](const std::any& parameter, const IScrollViewItemDataHandler& r) {
            const auto* name = std::any_cast<std::string>(&parameter);
            const auto* record = std::any_cast<std::shared_ptr<GalleryListItemData>>(&r.GetData());
            return name && record && *record && (*record)->IsLevel(*name);
        });
    if (index < 0) return;
    // Running movement is stopped first so that it does not carry the list away from the row it
    // jumps to.
    list->StopScroll(false);
    list->StopMovement();
    list->ScrollToItemImmediately(index);
}

} // namespace pv
