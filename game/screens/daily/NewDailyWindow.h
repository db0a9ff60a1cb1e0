#pragma once

// The daily tab of the home window: one picture a day, newest first. Today's picture is the big row; then each month
// has its header and its pictures in a grid of two (three on a tablet). Pictures of days still to come are left out.
// The feed comes in month windows: the first when the tab is made (even while another tab is shown) and whenever the
// feed needs it again, an older one when the player pulls up at the end. The rows are rebuilt from the feed when it
// changes and the tab is shown, or at its next show. Main thread only.

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Dates.h"
#include "engine/core/Handle.h"
#include "game/core/net/NetHelper.h"
#include "game/paintview/start/HVAEnterGameCustomData.h"
#include "game/screens/common/ListSizeHelper.h"
#include "game/screens/daily/DailyItems.h"
#include "game/screens/home/BaseHomeWindow.h"

namespace engine::ui {
class RectTransform;
}

namespace pv {

class DailyTotalListItem;
class GridView;
class MainBgComp;
class PullRefresh;

class NewDailyWindow : public BaseHomeWindow, public IPictureWindowAgent {
public:
    static constexpr const char* kBigRow = "DailyBigListItem";
    static constexpr const char* kMonthRow = "DailyMonthRow";
    static constexpr const char* kGridRow = "DailyDoubleListItem";
    static constexpr const char* kEndTip = "EndTipPanel";
    static constexpr const char* kLoadingRow = "GalleryInsertLoading";
    static constexpr const char* kSpaceRow = "ListSpaceItem";
    static constexpr float kScrollToTopSeconds = 0.2f;
    /// How far above the header's lower edge the list is clipped.
    static constexpr float kClipAboveHeader = 15;

    /// One month of pictures while the rows are built.
    struct MonthPicList {
        engine::DateTime month;
        std::vector<std::shared_ptr<IPicData>> picList;
        std::vector<std::string> picNameList;
        void AddPicture(const std::shared_ptr<IPicData>& picData);
    };

    static inline engine::Handle<NewDailyWindow> instance;

    engine::Handle<MainBgComp> mainBgComp;
    engine::Handle<engine::ui::RectTransform> rect_top, rect_topContent;
    engine::Handle<GridView> m_gridView;
    engine::Handle<engine::Object> m_loadingMask;
    engine::Handle<PullRefresh> m_pullRefresh;

    void OnPanelInit() override;
    void OnPanelInitEnd() override;
    void OnBeforeShow() override { RerfreshAllUI(); }
    void SetToTop() override;
    GameMainWindowNavigateType GetGameMainPanelType() const override { return GameMainWindowNavigateType::Daily; }

    engine::ui::RectTransform* GetPictureRectTransform(const std::string& picName) override;
    PicViewType GetPicViewType() const override { return PicViewType::Daily; }

    /// Rebuilds now when the tab is shown, else at its next show.
    void MarkDirty();
    DailyTotalListItem* FindShownListItem(const std::string& picName);
    /// The rows the feed gives now, in order.
    const std::vector<std::shared_ptr<DailyData>>& Rows() const { return list; }
    /// The feed's pictures grouped by month, as the rows show them.
    const std::vector<MonthPicList>& GetMonthPicLists();

    void Describe(engine::Fields& fields) override;

protected:
    void OnDestroy() override;

private:
    void Layout();
    void CheckToLoadTopData();
    void RerfreshAllUI();
    void RefreshSubList();
    const std::vector<std::shared_ptr<DailyData>>& GetListData();
    void OnPullUp();
    void OnLoadFinish(NetLoadResponseType type);
    void OnItemClick(const std::shared_ptr<IPicData>& picData, int dataIndex);
    void OnDailyListArrived(const std::any& args);
    void OnDayChanged(const std::any& args);

    std::vector<std::shared_ptr<DailyData>> list;
    std::vector<MonthPicList> monthDatas;
    bool m_dirty = true;
    /// Set while a reply's rebuild runs: that rebuild asks for no first page (an empty reply would ask without end).
    bool m_RebuildingForReply = false;
    ListAdaptType listAdaptType = ListAdaptType::normal;
};

} // namespace pv
