#pragma once

// One picture row of a picture list: the thumbnail, the "new" mark, and in the lower right corner the player's
// progress, the finished mark or the video mark of a locked picture. Rows are pooled by the list and bound to one
// record after another; each binding loads its thumbnail again, and a row let go releases its texture. A tap opens
// the picture only once its thumbnail is there. Main thread only.

#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "framework/ui/lists/ScrollViewItem.h"
#include "framework/ui/widgets/BaseUIComponent.h"
#include "game/screens/list/GalleryListItemData.h"

namespace engine {
class Object;
namespace ui {
class Button;
class Label;
class RectTransform;
} // namespace ui
} // namespace engine

namespace pv {

class BasePictureComp;
class StatisticsImageShowChecker;
struct MyPictureInfo;

class GalleryPicTagComp : public BaseUIComponent {
public:
    engine::Handle<engine::Object> newObj, completeObj, progressObj, videoObj;
    engine::Handle<engine::ui::Label> progressTxt;

    void SetStatus(const std::shared_ptr<IPicData>& picData, const std::shared_ptr<MyPictureInfo>& myPic,
                   PicViewType picViewType);
    /// Shown on a picture of today's date, in the gallery and the daily feed.
    void SetNewTag(const std::shared_ptr<IPicData>& picData, PicViewType picViewType);
    void SetRightDownTag(const std::shared_ptr<IPicData>& picData, const std::shared_ptr<MyPictureInfo>& myPic);
    void HideNewTag();
    /// "{0}%" of a progress: whole percent, at least 1.
    static std::string ProgressText(float progress);

    void Describe(engine::Fields& fields) override;
};

class GalleryMainListItem : public ScrollViewItem {
public:
    static constexpr const char* kNotReadyTip = "Picture will be ready soon";

    engine::Handle<engine::ui::RectTransform> scaleRoot;
    engine::Handle<engine::ui::Button> totalBtn;
    engine::Handle<BasePictureComp> pictureComp;
    engine::Handle<GalleryPicTagComp> picTagComp;
    engine::Handle<StatisticsImageShowChecker> showChecker;

    const std::shared_ptr<GalleryListItemData>& ItemData() const { return itemData; }
    /// Empty without a record.
    std::string GetPictureName() const { return itemData ? itemData->GetPicName() : std::string(); }
    void ReleasePic();
    bool IsMatch(const std::any& parameter) override;

    void Describe(engine::Fields& fields) override;

protected:
    void OnInit() override;
    void OnRefreshData(int index, const std::any& data) override;
    void OnRefresh() override { RefreshUI(); }
    void OnRecycle() override;

private:
    void RefreshUI();
    void OnBtnClick();

    std::shared_ptr<GalleryListItemData> itemData;
    /// The visual root's own size: what the template was drawn for.
    glm::vec2 m_DesignSize{0.0f};
};

} // namespace pv
