#pragma once

// The gallery tab: the catalogue by category. A collapsing header (the banner and the category bar) sits over a
// sideways pager with one picture list per category; scrolling a list down folds the banner away, scrolling back
// opens it again, and the bar follows the pager. The pages are built on the first show and again after the
// category list changes (at once while the tab is shown, else on its next show). Main thread only.

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Handle.h"
#include "game/paintview/start/HVAEnterGameCustomData.h"
#include "game/screens/home/BaseHomeWindow.h"
#include "game/screens/list/GallerySinglePicList.h"

namespace engine::ui {
class RectMask2D;
class RectTransform;
} // namespace engine::ui

namespace pv {

class GalleryBgComp;
class MyNavigationBar;
class PageView;
class PictureClass;
class ScrollViewItem;

class GalleryWindow : public BaseHomeWindow, public IGalleryListHost, public IPictureWindowAgent {
public:
    static constexpr std::string_view kPageTemplate = "SinglePictureList";
    static constexpr float kBarSpacing = 30;
    /// How far under the header the lists' clipping starts.
    static constexpr float kViewportOverlap = 15;

    /// The one gallery panel, once it has initialised.
    static inline engine::Handle<GalleryWindow> m_instance;

    engine::Handle<GalleryBgComp> galleryBgComp;
    engine::Handle<engine::ui::RectTransform> rect_fixed;
    engine::Handle<engine::ui::RectTransform> rect_fixedContent;
    /// How far the header folds away.
    float topBanner_height = 260;
    engine::Handle<engine::ui::RectTransform> rect_follow;
    engine::Handle<PageView> multPageList;
    engine::Handle<engine::ui::RectTransform> rect_navigationPanel;
    engine::Handle<MyNavigationBar> m_navigationBar;

    bool m_haveAdapt = false;
    bool m_IsDirty = true;
    int curClassId = -1;
    std::vector<int> allPicClassList;

    GameMainWindowNavigateType GetGameMainPanelType() const override { return GameMainWindowNavigateType::Gallery; }
    void OnPanelInit() override;
    void OnPanelInitEnd() override;
    void OnBeforeShow() override;
    void SetToTop() override;

    /// The lists' top padding: the fixed top, the banner and the category bar.
    float GetMaxTopRectHeight() const override;
    float GetBottomMenuHeight() const override;
    /// The header's offset, rounded down: 0 open, `topBanner_height` folded.
    int GetTopViewPosY() const override;
    float TopBannerHeight() const override { return topBanner_height; }
    float GetMaxMoveDistance() const { return topBanner_height; }
    /// Moves the header by a list's scroll step (content positions before and after; y grows as the list moves
    /// down the catalogue).
    void UpdateTopRectPosByScroll(glm::vec2 lastPos, glm::vec2 curPos) override;
    IPictureWindowAgent* PictureWindowAgent() override { return this; }

    /// The shown row of that picture in any live page, or null.
    engine::ui::RectTransform* GetPictureRectTransform(const std::string& picName) override;
    PicViewType GetPicViewType() const override { return PicViewType::Gallery; }
    /// A picture of the current page by its index among the pictures; none without one.
    std::optional<std::string> GetPicNameByIndex(int index) const;
    /// "All" when no category has the current id.
    std::string GetCurClassName() const;
    int GetCurClassId() const { return curClassId; }
    void ChangeToTargetClass(int classId, bool playAnimation) { ScrollToOneClass(classId, playAnimation); }

    void RerfreshAllUI(bool beforeShow);
    void MarkDirty();
    void ScrollToOneClass(int classId, bool ani);

    void Describe(engine::Fields& fields) override;

protected:
    void OnDestroy() override;

private:
    GallerySinglePicList* MainPage() const;
    void AdaptLayout();
    void RebuildPages();
    void RecordCurClass(int classId);
    void SetViewPortPadding(float y);
    void OnNavigationItemClick(const std::shared_ptr<PictureClass>& category);
    void OnBegainPageListScroll(ScrollViewItem* page);
    void OnPicClassListChanged(const std::any& args);
    void OnChangeDay(const std::any& args);
};

} // namespace pv
