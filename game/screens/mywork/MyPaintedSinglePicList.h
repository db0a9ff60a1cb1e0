#pragma once

// One page of the my-paintings tab: the player's pictures of one tag (not finished, or finished) in a grid of two
// columns (three on a tablet), newest first, with a spacer at the end; the tip with its way to the gallery when the
// tag has no picture. A page rebuilds from the player's records whenever it is bound, refreshed, or a picture is
// deleted while it is on screen, and goes back to where the player left it. Main thread only.

#include <any>
#include <memory>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Handle.h"
#include "engine/motion/Tween.h"
#include "framework/runtime/core/CEventManager.h"
#include "framework/ui/lists/ScrollViewItem.h"
#include "game/screens/common/ListSizeHelper.h"
#include "game/screens/list/GalleryListItemData.h"
#include "game/screens/list/ListPosRecordUtil.h"
#include "game/screens/list/PictureListPage.h"
#include "game/screens/mywork/MyPaintListItem.h"

namespace engine {
class Object;
namespace ui {
class Button;
}
} // namespace engine

namespace pv {

class GridView;

struct MyPaintedNoDataTipData {
    PaintTagType tagType = PaintTagType::notFinish;
    glm::vec2 size{0.0f};
};

/// The empty page's tip: one look per tag, each with a button that goes to the gallery.
class MyPaintedNoDataTipComp : public ScrollViewItem {
public:
    engine::Handle<engine::Object> notFinish_nonPic, finished_nonPic;
    engine::Handle<engine::ui::Button> notFinish_noneBtn, finish_noneBtn;

    void Describe(engine::Fields& fields) override;

protected:
    void OnInit() override;
    void OnRefreshData(int index, const std::any& data) override;

private:
    void OnGoToGallery();
};

class MyPaintedSinglePicList : public PictureListPage {
public:
    static constexpr const char* kTemplate = "MyPaintedSinglePicList";
    static constexpr const char* kPictureCell = "MyPaintListItem";
    static constexpr const char* kNoDataTip = "MyPaintNonPicTipPanel";

    engine::Handle<GridView> myScrollView;

    std::optional<PaintTagType> TagType() const { return tagType; }
    /// Only the pager's current page scrolls.
    void ScrollToTop(engine::TweenCallback onFinish);
    /// The live cell of that picture, or none.
    MyPaintListItem* FindShownListItem(const std::string& picName);
    /// The grid's top and bottom padding: under the tab's header and above the home window's menu.
    void SetScrollPadding(float top, float bottom);
    /// The pictures of a tag, in the player's order (newest save first); none without records or a tag.
    std::vector<std::shared_ptr<GalleryListItemData>> GetPaintedTypeData(std::optional<PaintTagType> tag);

    void Describe(engine::Fields& fields) override;

protected:
    void OnInit() override;
    void OnRecycle() override;
    void OnRefreshData(int index, const std::any& data) override;
    void LateUpdate() override;

private:
    void RefreshSubList() override;
    void OnDeletePic(const std::any& args);
    void OnItemClick(const std::shared_ptr<IPicData>& picData, int dataIndex);

    std::optional<PaintTagType> tagType;
    /// The content position last seen in the late step; a rebuild places the content without recording it.
    std::optional<glm::vec2> m_SeenPosition;
};

} // namespace pv
