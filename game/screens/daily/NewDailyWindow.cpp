/*
 * Turns the daily feed's picture names into grid rows and asks the feed for more. A change sets
 * m_dirty, and RerfreshAllUI uses it up either at once or when the tab is next shown. The rebuild
 * groups the names into monthDatas, flattens those into list and hands each row to the grid under
 * a template name. New pictures come back through the feed's event, while the callbacks given to
 * the load calls only deal with failure. The feed's flags decide which row closes the list and
 * whether pulling is enabled.
 */
#include "game/screens/daily/NewDailyWindow.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/lists/GridView.h"
#include "framework/ui/lists/ScrollViewItemData.h"
#include "game/core/catalogue/NetConfigDataLoadHelper.h"
#include "game/core/catalogue/NetDailyDataProxy.h"
#include "game/core/data/DataHelper.h"
#include "game/core/data/DataManager.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/util/GameUtil.h"
#include "game/screens/home/GameMainWindow.h"
#include "game/screens/list/MainBgComp.h"
#include "game/screens/list/PullRefresh.h"
#include "game/screens/list/ShownPictureRow.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, NewDailyWindow);

namespace {

using RowType = DailyData::DailyDataType;

// The feed's state; all false before the data manager exists.
struct FeedFlags {
    bool loading = false, atEnd = false, needRequest = false;
};

// A copy of the flags at this moment; it does not follow later changes, so read it again after a
// step that may start a load. InstanceNotAutoCreate keeps a mere query from creating the data
// manager.
FeedFlags ReadFeed() {
    DataManager* data = DataManager::InstanceNotAutoCreate();
    const NetDailyDataProxy* feed = data ? data->GetData<NetDailyDataProxy>() : nullptr;
    if (!feed) return {};
    return {feed->IsLoading(), feed->IsEnd(), feed->IsNeedRequestData()};
}

// The year counts too, so March 2023 and March 2024 stay apart.
bool SameMonth(const engine::DateTime& a, const engine::DateTime& b) {
    return a.Year() == b.Year() && a.Month() == b.Month();
}

} // namespace

// Both lists grow together, so one index means the same picture in each. A null picture is left
// out of both.
void NewDailyWindow::MonthPicList::AddPicture(const std::shared_ptr<IPicData>& picData) {
    if (!picData) return;
    picList.push_back(picData);
    picNameList.push_back(picData->GetPicNameID());
}

void NewDailyWindow::Describe(engine::Fields& fields) {
    fields("mainBgComp", mainBgComp)("rect_top", rect_top)("rect_topContent", rect_topContent)(
        "m_gridView", m_gridView)("m_loadingMask", m_loadingMask)("m_pullRefresh", m_pullRefresh);
}

// ---- set-up ----

void NewDailyWindow::OnPanelInit() {
    instance = this;
    // The handlers stay registered while the tab is hidden, so a reply or a new day that comes
    // then still marks the rows for rebuilding.
    GameEventManager::RegistEvent(GameEventType::NetLoad_AfterFinishLoadDailyPictureList_,
                                  EventHandler(this, &NewDailyWindow::OnDailyListArrived));
    GameEventManager::RegistEvent(GameEventType::AfterRefreshGlobalDataWhileChangeDay,
                                  EventHandler(this, &NewDailyWindow::OnDayChanged));
}

void NewDailyWindow::OnDestroy() {
    // Built from the same object and methods as in OnPanelInit; an event added there needs its
    // removal here, or it could call a destroyed window.
    GameEventManager::RemoveEvent(GameEventType::NetLoad_AfterFinishLoadDailyPictureList_,
                                  EventHandler(this, &NewDailyWindow::OnDailyListArrived));
    GameEventManager::RemoveEvent(GameEventType::AfterRefreshGlobalDataWhileChangeDay,
                                  EventHandler(this, &NewDailyWindow::OnDayChanged));
}

void NewDailyWindow::OnPanelInitEnd() {
    // Comes first because the column count, Layout and the row sizes all depend on it.
    listAdaptType = ListSizeHelper::GetListAdaptType();
    if (MainBgComp* bg = mainBgComp.Get()) bg->Init();
    if (GridView* grid = m_gridView.Get()) {
        grid->Init();
        grid->straightCount = listAdaptType == ListAdaptType::pad ? 3 : 2;
    }
    if (PullRefresh* pull = m_pullRefresh.Get()) {
        pull->Init();
        // Pulling up and reaching the tail share one action. OnPullUp turns calls away while the
        // feed is loading, so the two need no guard between them.
        const auto next = PullRefresh::Handler::Bind(this, [this] {
            OnPullUp();
            return false;
        });
        pull->SetPullUpAction(next);
        pull->SetTailRefreshAction(next);
        // Pulling down has no action; the first page is requested by CheckToLoadTopData instead.
        pull->SetPullDownAction({});
    }
    Layout();
    CheckToLoadTopData();
}

void NewDailyWindow::Layout() {
    // Adds to the current size, so Layout must run only once per window: a size of 100 with a
    // notch of 40 becomes 140, and a second run would make it 180.
    if (engine::ui::RectTransform* top = rect_top.Get())
        top->SetSizeDelta(top->sizeDelta() + glm::vec2(0, GameUtil::GetNotchHeight()));
    if (engine::ui::RectTransform* content = rect_topContent.Get())
        content->SetSizeWithCurrentAnchors(engine::ui::RectTransform::Axis::Horizontal,
                                           ListSizeHelper::Get_Real_OneRawItem_Width(listAdaptType));
    GridView* grid = m_gridView.Get();
    if (!grid) return;
    const GameMainWindow* home = GameMainWindow::instance.Get();
    // Read after the notch height was added, so that the list's top padding and clipping take it
    // into account.
    const float topHeight = rect_top ? rect_top->size().y : 0.0f;
    const int sides = static_cast<int>(ListSizeHelper::Get_Real_ListPadding_LR(listAdaptType));
    grid->SetPaddingLeft(sides);
    grid->SetPaddingRight(sides);
    grid->SetPaddingBottom(
        static_cast<int>(home ? home->GetBottomMenuHeight() : GameMainWindow::kDefaultBottomMenuHeight));
    grid->SetPaddingTop(static_cast<int>(topHeight));
    grid->SetSpace(ListSizeHelper::Get_Real_ListItem_Space(listAdaptType));
    // The clip edge lies above the header's lower edge, so rows slide a little way behind the
    // header before they are cut. A header 140 high clips at 125.
    if (auto* clip = grid->gameObject().GetComponent<engine::ui::RectMask2D>())
        clip->padding = {0, 0, 0, topHeight - kClipAboveHeader};
}

// Does nothing unless the feed wants data and no load is running, so set-up and rebuilds can both
// call it freely. Success needs no work in the callback, because the feed's event triggers the
// rebuild.
void NewDailyWindow::CheckToLoadTopData() {
    const FeedFlags feed = ReadFeed();
    if (!feed.needRequest || feed.loading) return;
    NetConfigDataLoadHelper::LoadDailyPictureListByPullDown(
        NetConfigDataLoadHelper::DailyFinish::Bind(this, [this](NetLoadResponseType type) {
            // The next show of the tab asks again.
            if (type != NetLoadResponseType::Success) m_dirty = true;
        }));
}

// ---- rebuilding ----

void NewDailyWindow::MarkDirty() {
    // Set before the refresh, which chooses between a full rebuild and a plain item refresh by
    // this flag.
    m_dirty = true;
    if (gameObject().activeInHierarchy()) RerfreshAllUI();
}

void NewDailyWindow::OnDailyListArrived(const std::any& args) {
    const std::vector<std::string>* names = DataHelper::GetDailyPictureDataList();
    // An event without arguments, or one that leaves the feed empty, changes nothing: the present
    // rows or the loading mask stay.
    if (!args.has_value() || !names || names->empty()) return;
    // The rebuild runs inside MarkDirty, so the flag covers just that call. If the tab is hidden,
    // MarkDirty only notes the change, and the later rebuild runs without the flag and may ask for
    // the first page.
    m_RebuildingForReply = true;
    MarkDirty();
    m_RebuildingForReply = false;
}

void NewDailyWindow::OnDayChanged(const std::any&) {
    // Rows depend on the present time, so a new day can let in a picture that the feed already
    // held but that was still locked.
    MarkDirty();
}

void NewDailyWindow::RerfreshAllUI() {
    if (m_dirty) {
        // Cleared before the rebuild, not after: the rebuild may start a load whose failure sets
        // the flag again, and clearing it later could lose that request for another try.
        m_dirty = false;
        RefreshSubList();
    } else if (GridView* grid = m_gridView.Get()) {
        grid->RefreshItem();
    }
}

// Refills monthDatas and returns a reference to it, so the next call replaces what a caller still
// holds. Names without picture data are dropped. Unlock dates of 2 March, 1 March and 28 February
// give two groups, of two pictures and one; the first group's month is the full date 2 March.
const std::vector<NewDailyWindow::MonthPicList>& NewDailyWindow::GetMonthPicLists() {
    monthDatas.clear();
    const std::vector<std::string>* names = DataHelper::GetDailyPictureDataList();
    if (!names) return monthDatas;
    std::vector<std::shared_ptr<IPicData>> pictures;
    for (const std::string& name : *names)
        if (auto picture = DataHelper::GetPicDataWithType(name, PicTypeInUI::daily)) pictures.push_back(picture);
    if (pictures.empty()) return monthDatas;
    // Taken once, so that every picture is judged against the same moment.
    const engine::DateTime now = DataHelper::GetTime();
    for (const auto& picture : pictures) {
        const engine::DateTime unlock = picture->GetUnlockDate();
        // A picture that unlocks exactly now is let in.
        if (unlock > now) continue;
        // Only neighbours of one month share a group: a later picture of an earlier month starts its own.
        if (monthDatas.empty() || !SameMonth(monthDatas.back().month, unlock)) monthDatas.push_back({unlock, {}, {}});
        monthDatas.back().AddPicture(picture);
    }
    return monthDatas;
}

// Flattens the months into rows in feed order; the first picture of all becomes the big row. Three
// pictures in March and two in February give the big row, the March header, two cells, the
// February header and two cells: seven rows. The result refers to the member list, which the next
// call clears.
const std::vector<std::shared_ptr<DailyData>>& NewDailyWindow::GetListData() {
    list.clear();
    GetMonthPicLists();
    const glm::vec2 headerSize = ListSizeHelper::Get_Real_DailyMonth_Size(listAdaptType);
    const glm::vec2 cellSize = ListSizeHelper::Get_Real_Item_Size(listAdaptType);
    const glm::vec2 bigSize = ListSizeHelper::Get_Real_DailyBig_Size(listAdaptType);
    // One object is shared by all picture rows of this rebuild.
    auto show = std::make_shared<ForShowEventData>(ForShowEventData{PicViewType::Daily, {}});
    const auto pictureRow = [&](const std::shared_ptr<IPicData>& picture, RowType type, glm::vec2 size) {
        auto row = std::make_shared<DailyData>();
        row->m_currentType = type;
        row->itemSize = size;
        row->item = std::make_shared<GalleryListItemData>();
        row->item->picData = picture;
        row->item->itemClickHandle = GalleryListItemData::ClickHandle(this, &NewDailyWindow::OnItemClick);
        row->item->itemSize = size;
        row->item->forShowEventData = show;
        list.push_back(std::move(row));
    };
    const auto monthRow = [&](const MonthPicList& month) {
        auto row = std::make_shared<DailyData>();
        row->m_currentType = RowType::Month;
        row->itemSize = headerSize;
        row->m_dt = month.month;
        row->m_picList = month.picNameList;
        list.push_back(std::move(row));
    };
    bool haveBig = false;
    for (const MonthPicList& month : monthDatas) {
        if (month.picList.empty()) continue;
        if (haveBig) monthRow(month);
        for (const auto& picture : month.picList) {
            if (haveBig) {
                pictureRow(picture, RowType::DoublePics, cellSize);
                continue;
            }
            haveBig = true;
            pictureRow(picture, RowType::BigPic, bigSize);
            // The big row's month gets its header after it, and only when more of its pictures
            // follow; otherwise the header would stand over nothing.
            if (month.picList.size() >= 2) monthRow(month);
        }
    }
    if (!m_RebuildingForReply) CheckToLoadTopData();
    return list;
}

void NewDailyWindow::RefreshSubList() {
    GridView* grid = m_gridView.Get();
    if (!grid) return;
    grid->Clear();
    PullRefresh* pull = m_pullRefresh.Get();
    // Pulling is off during the rebuild and comes back only at the end, when the feed has more and
    // is not loading. It therefore stays off while there are no rows.
    if (pull) pull->SetEnabled(false);
    const auto& rows = GetListData();
    // Read after GetListData, which may itself have started a load; flags read earlier could miss
    // it and give the wrong closing row.
    const FeedFlags feed = ReadFeed();
    if (rows.empty()) {
        if (m_loadingMask) m_loadingMask->SetActive(true);
        return;
    }
    if (m_loadingMask) m_loadingMask->SetActive(false);
    for (const auto& row : rows) {
        switch (row->m_currentType) {
        case RowType::Month:
            // Month rows carry the whole DailyData, which DailyMonthItem unpacks. Picture rows
            // carry only the inner gallery record, so the payload type has to match the template
            // name.
            grid->AddData(std::make_shared<ScrollViewItemData>(kMonthRow, row, row->itemSize, true));
            break;
        case RowType::BigPic:
            grid->AddData(std::make_shared<ScrollViewItemData>(kBigRow, row->item, row->itemSize, true));
            break;
        case RowType::DoublePics:
            grid->AddData(std::make_shared<ScrollViewItemData>(kGridRow, row->item, row->itemSize));
            break;
        }
    }
    // At most one closing row is added. The end tip wins; a feed that still needs a request gets
    // the space row even while loading; a load without that need gets the loading row; an idle
    // feed with no need gets none.
    if (feed.atEnd) {
        grid->AddData(std::make_shared<ScrollViewItemData>(kEndTip, std::any(),
                                                           ListSizeHelper::Get_Real_EndTip_Size(listAdaptType), true));
    } else {
        if (feed.loading && !feed.needRequest)
            grid->AddData(std::make_shared<ScrollViewItemData>(
                kLoadingRow, std::any(), ListSizeHelper::Get_Real_InsertLoading_Size(listAdaptType), true));
        else if (feed.needRequest)
            grid->AddData(std::make_shared<ScrollViewItemData>(
                kSpaceRow, std::any(), ListSizeHelper::Get_Real_ListEnd_Space_Size(listAdaptType), true));
        if (pull && !feed.loading) pull->SetEnabled(true);
    }
    grid->Refresh();
}

// ---- paging ----

void NewDailyWindow::OnPullUp() {
    const FeedFlags feed = ReadFeed();
    if (feed.loading || feed.atEnd) return;
    if (GridView* grid = m_gridView.Get(); grid && grid->DataCount() > 0) {
        const ScrollViewRecord last = grid->GetDataByIndex(grid->DataCount() - 1);
        // A loading row that already closes the list is not added twice.
        if (last && last->GetTemplateName() != kLoadingRow) {
            grid->AddData(std::make_shared<ScrollViewItemData>(
                kLoadingRow, std::any(), ListSizeHelper::Get_Real_InsertLoading_Size(listAdaptType), true));
            grid->Refresh();
        }
    }
    // Requested after the loading row is in place, so that even an immediate failure finds the row
    // to remove.
    NetConfigDataLoadHelper::LoadDailyPictureListByScrollUp(
        NetConfigDataLoadHelper::DailyFinish(this, &NewDailyWindow::OnLoadFinish));
}

void NewDailyWindow::OnLoadFinish(NetLoadResponseType type) {
    // On success the feed's event rebuilds the rows.
    if (type == NetLoadResponseType::Success) return;
    GridView* grid = m_gridView.Get();
    // The empty check keeps the index below from becoming -1.
    if (!grid || grid->DataCount() == 0) return;
    const ScrollViewRecord last = grid->GetDataByIndex(grid->DataCount() - 1);
    // The rows may have been rebuilt since the request, so the last row is removed only if it is
    // still the loading row.
    if (!last || last->GetTemplateName() != kLoadingRow) return;
    grid->DeleteData(grid->DataCount() - 1);
    grid->Refresh();
}

// ---- taps and queries ----

void NewDailyWindow::SetToTop() {
    // The daily grid stops one pixel short of the top.
    if (GridView* grid = m_gridView.Get()) grid->ScrollBackToTop({0, 1}, kScrollToTopSeconds);
}

// A tap is only announced through the event; the window does not open the picture itself. It
// passes itself along with the picture's unlock type and its index in the list.
void NewDailyWindow::OnItemClick(const std::shared_ptr<IPicData>& picData, int dataIndex) {
    if (!picData) return;
    GameEventArgs::PictureItemClickArgs click;
    click.picData = picData;
    click.customData = std::make_shared<HVAEnterGameCustomData>(
        this, nullptr, DataHelper::GetPicUnlokData(picData).unlockType, dataIndex);
    GameEventManager::DispatchEvent(GameEventType::UI_PictureItemClick_, click);
}

DailyTotalListItem* NewDailyWindow::FindShownListItem(const std::string& picName) {
    return FindShownPictureRow<DailyTotalListItem>(m_gridView.Get(), picName);
}

// Null when no matching cell is found, so callers must be ready for a picture without a rectangle.
engine::ui::RectTransform* NewDailyWindow::GetPictureRectTransform(const std::string& picName) {
    DailyTotalListItem* cell = FindShownListItem(picName);
    return cell ? &cell->rectTransform() : nullptr;
}

} // namespace pv
