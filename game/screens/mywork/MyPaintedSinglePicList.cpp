/*
 * Fills one page of the player's pictures, or shows a tip when the tag has none. Binding stores
 * the tag and rebuilds: the picture records of that tag become grid cells, followed by a spacer,
 * and the last scroll position is put back. LateUpdate then watches the content and saves each new
 * position under the tag, which is what the next rebuild reads. A tap on a cell comes back through
 * the record's click handle and leaves as an event. The tip's buttons raise a navigation event to
 * the gallery.
 */
#include "game/screens/mywork/MyPaintedSinglePicList.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/lists/GridView.h"
#include "framework/ui/lists/PageView.h"
#include "framework/ui/lists/ScrollViewItemData.h"
#include "game/core/data/DataHelper.h"
#include "game/core/data/PlayerDataProxy.h"
#include "game/core/events/GameEventManager.h"
#include "game/screens/home/GameMainWindow.h"
#include "game/screens/list/ShownPictureRow.h"
#include "game/screens/mywork/MyPaintedWindow.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, MyPaintedNoDataTipComp);
ENGINE_REGISTER_CLASS(engine::Component, MyPaintedSinglePicList);

// ---- empty page ----

void MyPaintedNoDataTipComp::Describe(engine::Fields& fields) {
    fields("notFinish_nonPic", notFinish_nonPic)("finished_nonPic", finished_nonPic)(
        "notFinish_noneBtn", notFinish_noneBtn)("finish_noneBtn", finish_noneBtn);
}

void MyPaintedNoDataTipComp::OnInit() {
    ScrollViewItem::OnInit();
    // Both looks have their own button, but they lead to the same place, so one handler serves
    // them; a button absent from the template is skipped.
    for (const auto& button : {notFinish_noneBtn, finish_noneBtn})
        if (engine::ui::Button* b = button.Get())
            b->onClick.Add(engine::Delegate<void()>(this, &MyPaintedNoDataTipComp::OnGoToGallery));
}

void MyPaintedNoDataTipComp::OnRefreshData(int, const std::any& data) {
    // Both looks are hidden first, because the same view may have shown the other tag before. Data
    // of another type then leaves the tip blank.
    if (notFinish_nonPic) notFinish_nonPic->SetActive(false);
    if (finished_nonPic) finished_nonPic->SetActive(false);
    const auto* tip = std::any_cast<MyPaintedNoDataTipData>(&data);
    if (!tip) return;
    const engine::Handle<engine::Object>& shown =
        tip->tagType == PaintTagType::finished ? finished_nonPic : notFinish_nonPic;
    if (shown) shown->SetActive(true);
}

void MyPaintedNoDataTipComp::OnGoToGallery() {
    GameEventArgs::PlayerClickNavigate navigate;
    navigate.type = GameMainWindowNavigateType::Gallery;
    GameEventManager::DispatchEvent(GameEventType::PlayerClickNavigate_, navigate);
}

// ---- page ----

void MyPaintedSinglePicList::Describe(engine::Fields& fields) {
    fields("myScrollView", myScrollView);
}

void MyPaintedSinglePicList::OnInit() {
    PageViewItem::OnInit();
    // These measures come first: SetScrollPadding below reads listAdapt for the side padding and
    // the column count, and the cell records copy itemSize.
    listAdapt = ListSizeHelper::GetListAdaptType();
    itemSize = ListSizeHelper::Get_Real_Item_Size(listAdapt);
    if (GridView* grid = myScrollView.Get()) grid->Init();
    // This only stores the event and its handler; they are registered when the page is activated.
    ListenWhileActive(GameEventType::Data_AfterDeletePicture_,
                      EventHandler(this, &MyPaintedSinglePicList::OnDeletePic));
    const MyPaintedWindow* panel = MyPaintedWindow::m_instance.Get();
    const GameMainWindow* home = GameMainWindow::instance.Get();
    // Without the panel or its header the top padding is 0, and without the home window the bottom
    // uses the default menu height.
    SetScrollPadding(panel && panel->topPanel ? panel->topPanel->size().y : 0.0f,
                     home ? home->GetBottomMenuHeight() : GameMainWindow::kDefaultBottomMenuHeight);
}

void MyPaintedSinglePicList::SetScrollPadding(float top, float bottom) {
    GridView* grid = myScrollView.Get();
    if (!grid) return;
    // The grid takes whole units, so the cast drops the fraction: 88.7 becomes 88.
    grid->SetPaddingTop(static_cast<int>(top));
    grid->SetPaddingBottom(static_cast<int>(bottom));
    const int sides = static_cast<int>(ListSizeHelper::Get_Real_ListPadding_LR(listAdapt));
    grid->SetPaddingLeft(sides);
    grid->SetPaddingRight(sides);
    grid->SetSpace(ListSizeHelper::Get_Real_ListItem_Space(listAdapt));
    grid->straightCount = listAdapt == ListAdaptType::pad ? 3 : 2;
}

void MyPaintedSinglePicList::OnRecycle() {
    if (GridView* grid = myScrollView.Get()) grid->ClearImmediately();
    PictureListPage::OnRecycle();
    // The remembered position belonged to the rows just cleared, so it must not be compared with
    // those of the next binding.
    m_SeenPosition.reset();
}

void MyPaintedSinglePicList::OnRefreshData(int, const std::any& data) {
    // The cast succeeds only if the data holds exactly a PaintTagType; with anything else the page
    // has no tag and the rebuild leaves the grid empty, without even the tip.
    const auto* tag = std::any_cast<PaintTagType>(&data);
    tagType = tag ? std::optional<PaintTagType>(*tag) : std::nullopt;
    RefreshSubList();
}

std::vector<std::shared_ptr<GalleryListItemData>>
MyPaintedSinglePicList::GetPaintedTypeData(std::optional<PaintTagType> tag) {
    std::vector<std::shared_ptr<GalleryListItemData>> records;
    if (!tag) return records;
    // All records of one build share this object.
    auto show = std::make_shared<ForShowEventData>(ForShowEventData{PicViewType::MyPaint, {}});
    const bool wantFinished = *tag == PaintTagType::finished;
    for (const std::shared_ptr<MyPictureInfo>& mine : DataHelper::GetAllMyPic()) {
        if (!mine || mine->isFinished != wantFinished) continue;
        std::shared_ptr<IPicData> picture = DataHelper::GetPicDataWithType(mine->picNameID, PicTypeInUI::baseType);
        // A record whose picture data is not found is left out, so a cell's place can differ from
        // its place in GetAllMyPic: if the second of three is skipped, the third becomes the
        // second cell.
        if (!picture) continue;
        auto record = std::make_shared<GalleryListItemData>();
        record->picData = std::move(picture);
        record->itemClickHandle = GalleryListItemData::ClickHandle(this, &MyPaintedSinglePicList::OnItemClick);
        record->itemSize = itemSize;
        record->forShowEventData = show;
        records.push_back(std::move(record));
    }
    return records;
}

void MyPaintedSinglePicList::RefreshSubList() {
    GridView* grid = myScrollView.Get();
    if (!grid) return;
    // An earlier empty build may have locked the scrolling, so it is opened before the new rows go
    // in.
    grid->vertical = true;
    grid->Clear();
    // Starts from the top, which is where the page stays if no position was saved for this tag.
    grid->ResetContentAnchoredPosition();
    const auto records = GetPaintedTypeData(tagType);
    if (!records.empty()) {
        for (const auto& record : records)
            grid->AddData(std::make_shared<ScrollViewItemData>(kPictureCell, record, record->itemSize));
        grid->AddData(std::make_shared<ScrollViewItemData>(
            kSpaceRow, std::any(), ListSizeHelper::Get_Real_ListEnd_Space_Size(listAdapt), true));
        const LastScrollViewPosData* last = tagType ? ListPosRecordUtil::MyPaint.GetLastPos(*tagType) : nullptr;
        if (last && grid->content) grid->content->SetAnchoredPosition(last->contentPos);
    } else if (tagType) {
        MyPaintedNoDataTipData tip;
        tip.tagType = *tagType;
        // The tip fills the height left between the paddings: with a canvas 1920 high and paddings
        // of 200 and 150 it is 1570 high.
        tip.size = {ListSizeHelper::Get_Real_OneRawItem_Width(listAdapt),
                    ListSizeHelper::Screen().canvasSize.y - static_cast<float>(grid->paddingTop()) -
                        static_cast<float>(grid->paddingBottom())};
        grid->AddData(std::make_shared<ScrollViewItemData>(kNoDataTip, tip, tip.size, true));
    }
    grid->Refresh();
    // The tip fits the view exactly, so there is nothing to scroll to.
    if (records.empty() && tagType) grid->vertical = false;
    // Placing the content is not the player's scrolling: the late step records only what moves after this.
    m_SeenPosition = grid->content ? std::optional<glm::vec2>(grid->content->anchoredPosition()) : std::nullopt;
}

void MyPaintedSinglePicList::LateUpdate() {
    GridView* grid = myScrollView.Get();
    if (!grid || !grid->content || !tagType || grid->DataCount() == 0) return;
    const glm::vec2 position = grid->content->anchoredPosition();
    // A list at rest stops here, so the record is written only in frames where the content has
    // moved.
    if (m_SeenPosition && *m_SeenPosition == position) return;
    m_SeenPosition = position;
    ListPosRecordUtil::MyPaint.UpdateLastPos(*tagType, grid->GetFirstItemIndex(), grid->GetFirstItemLeftTopPos(),
                                             position);
}

void MyPaintedSinglePicList::OnDeletePic(const std::any&) {
    // An inactive page does no work now; it reads the records anew at its next binding or refresh.
    if (gameObject().activeInHierarchy()) RefreshSubList();
}

void MyPaintedSinglePicList::ScrollToTop(engine::TweenCallback onFinish) {
    auto* pager = gameObject().GetComponentInParent<PageView>();
    // Every page of the pager could be asked, but only its main one moves; for the others onFinish
    // is not called. A page outside a pager always passes this test.
    if (pager && pager->mainItem() != this) return;
    if (GridView* grid = myScrollView.Get()) grid->ScrollBackToTop({0, 0}, kScrollToTopSeconds, std::move(onFinish));
}

MyPaintListItem* MyPaintedSinglePicList::FindShownListItem(const std::string& picName) {
    return FindShownPictureRow<MyPaintListItem>(myScrollView.Get(), picName);
}

void MyPaintedSinglePicList::OnItemClick(const std::shared_ptr<IPicData>& picData, int dataIndex) {
    // The window is passed as the agent the picture is opened from; no category applies here.
    DispatchPictureClick(picData, MyPaintedWindow::m_instance.Get(), nullptr, dataIndex);
}

} // namespace pv
