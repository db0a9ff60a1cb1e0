#pragma once

// One page of the gallery pager: the vertical, virtualised list of one category's pictures. It builds its rows from
// the category's picture names (the built-in pictures stand in for the "All" category until it has a list), asks for
// the first page when the category was never requested, loads the next page when the player pulls up at the bottom
// or lets go near the end, rebuilds when a page of its category arrives, remembers where it was left per category for
// the run, and turns a tap on a picture into the picture-tap event.
//
// A page object serves one category after another: the pager binds it (OnRefreshData) and lets it go (OnRecycle).
// Load answers and page events may arrive inside a rebuild (a cached or refused load answers at once); a rebuild
// asked for from there runs in the next frame instead of inside itself. Main thread only.

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Handle.h"
#include "engine/motion/Tween.h"
#include "framework/runtime/core/CEventManager.h"
#include "framework/ui/lists/ScrollViewItem.h"
#include "framework/ui/lists/ScrollViewItemData.h"
#include "game/core/net/NetHelper.h"
#include "game/screens/common/ListSizeHelper.h"
#include "game/screens/list/GalleryListItemData.h"
#include "game/screens/list/PictureListPage.h"

namespace pv {

class GalleryMainListItem;
class GalleryScrollView;
class IPictureWindowAgent;
class PullRefresh;

/// What a category list asks of the gallery panel it lies in; the list finds it among its parents. Without one the
/// list has no header to keep clear of.
class IGalleryListHost {
public:
    virtual ~IGalleryListHost() = default;
    /// The list's top padding: everything above it (the fixed top, the banner and the category bar).
    virtual float GetMaxTopRectHeight() const = 0;
    /// The height of the home window's bottom menu: the list's bottom padding.
    virtual float GetBottomMenuHeight() const = 0;
    /// The header's offset, floored: 0 fully open, `TopBannerHeight()` collapsed.
    virtual int GetTopViewPosY() const = 0;
    virtual float TopBannerHeight() const = 0;
    /// Each scroll step of the list, as the content's previous and new positions.
    virtual void UpdateTopRectPosByScroll(glm::vec2 lastPos, glm::vec2 curPos) = 0;
    /// Pictures opened from the list were opened from this panel.
    virtual IPictureWindowAgent* PictureWindowAgent() = 0;
};

class GallerySinglePicList : public PictureListPage {
public:
    static constexpr const char* kPictureRow = "GalleryMainListItem";
    static constexpr const char* kEndTip = "EndTipPanel";
    static constexpr const char* kLoadingRow = "GalleryInsertLoading";
    static constexpr const char* kNoDataTip = "GalleryNoDataTip";

    engine::Handle<GalleryScrollView> myScrollView;
    engine::Handle<PullRefresh> pullRefresh;

    /// -1 and empty while the page serves no category.
    int ClassId() const { return m_picClass ? m_picClass->id() : -1; }
    std::string ClassName() const { return m_picClass ? m_picClass->name() : std::string(); }
    const std::shared_ptr<PictureClass>& PicClass() const { return m_picClass; }

    /// A list further down than two screens jumps most of the way first.
    void ScrollToTop(engine::TweenCallback onFinish);
    /// The live row showing that picture, or none.
    GalleryMainListItem* FindShownListItem(const std::string& picName);
    /// The picture of the index-th live picture row (from 1), or none.
    std::optional<std::string> GetNormalPicNameByIndex(int index);
    void MoveToListItem(const std::string& picName);
    /// One list row wide; as high as the screen leaves below the header and above the menu.
    glm::vec2 Get_Real_GalleryFullLoading_Size(ListAdaptType listAdapt) const;

    void Describe(engine::Fields& fields) override;

protected:
    void OnInit() override;
    void OnRecycle() override;
    void OnRefreshData(int index, const std::any& data) override;
    void Update() override;

private:
    IGalleryListHost* Host() const;
    void ApplyPadding();
    std::vector<std::shared_ptr<GalleryListItemData>> GetData();
    /// Starts the category's first load when it needs one and none runs; whether it did.
    bool CheckToLoadTopData();
    void RefreshSubList() override;
    void RefreshLiveRows();
    void LoadGalleryDataWithPullDown();
    /// The pull-up and tail actions: start the next page, leave the list scrollable.
    bool OnPullUp();
    void __DoPullUpLoad();
    void CallOpenLoading();
    void CallCloseLoading();
    void OnLoadFinish(NetLoadResponseType responseType, int classId);
    void OnPictureListArrived(const std::any& args);
    void OnNodataRefreshBtnClick();
    void OnItemClick(const std::shared_ptr<IPicData>& picData, int dataIndex);
    void OnListValueChanged(glm::vec2 lastPos, glm::vec2 curPos);
    void OnListScrolling(bool isDrag, glm::vec2 lastPos, glm::vec2 curPos);

    std::shared_ptr<PictureClass> m_picClass;
    bool m_IsRebuilding = false;
    /// A rebuild was asked for while one ran: it runs in the next frame.
    bool m_NeedRebuild = false;
};

} // namespace pv
