// The gallery tab inside the real home window, over the built-in categories.

#include "game/screens/gallery/GalleryWindow.h"

#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/motion/ClipPlayer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "framework/ui/lists/PageView.h"
#include "framework/ui/widgets/ScaleButton.h"
#include "game/core/catalogue/NetCategoryDataProxy.h"
#include "game/core/catalogue/PicData.h"
#include "game/core/data/DataHelper.h"
#include "game/screens/gallery/GalleryBgComp.h"
#include "game/screens/gallery/MyNavigationBar.h"
#include "game/screens/home/GameMainWindow.h"
#include "tests/game/core/ProxyTestSupport.h"
#include "tests/game/screens/ScreensTestSupport.h"

namespace pv::test {
namespace {

// Opens the home window over the loaded categories and hands each test the settled gallery, so
// every test starts from the first show, with the header at rest.
class GalleryWindowTest : public ScreensTest {
protected:
    void Boot() override {
        ScreensTest::Boot();
        std::filesystem::create_directories(Under("/NetConfig/"));
        // The categories are loaded before the window is shown, so that the first show already has
        // something to build its pages and buttons from.
        AddLoadedProxy<NetCategoryDataProxy>();
        UIManager::Instance().ShowWindow<GameMainWindow>();
        Settle();
        gallery = GalleryWindow::m_instance.Get();
        ASSERT_NE(gallery, nullptr);
    }
    // The header's offset is 0 while it stands fully open and grows as it folds away upwards, up
    // to topBanner_height.
    float HeaderY() const { return gallery->rect_follow->anchoredPosition().y; }
    void SetHeader(float y) { gallery->rect_follow->SetAnchoredPosition({0, y}); }
    static float Alpha(const engine::Handle<engine::ui::Graphic>& graphic) { return graphic->color.a; }

    GalleryWindow* gallery = nullptr;
};

TEST_F(GalleryWindowTest, TheFirstShowBuildsAPagePerCategoryWithTheFirstChosenAndTheHeaderOpen) {
    const auto categories = DataHelper::GetAllPicClass();
    // More than three categories are needed further down as well: a later test taps the button at
    // index 3.
    ASSERT_GT(categories.size(), 3u);
    EXPECT_EQ(gallery->multPageList->DataCount(), static_cast<int>(categories.size()));
    EXPECT_EQ(gallery->GetCurClassId(), categories.front()->id());
    EXPECT_EQ(gallery->GetCurClassName(), categories.front()->name());
    MyNavigationBar* bar = gallery->m_navigationBar.Get();
    // The pool may hold more buttons than there are categories, because spare ones are kept, so
    // its size is a lower bound and not an exact count.
    ASSERT_GE(bar->m_navigationBarItemPool.size(), categories.size());
    EXPECT_TRUE(bar->m_navigationBarItemPool[0]->isSelect);
    EXPECT_FALSE(bar->m_navigationBarItemPool[1]->isSelect);
    // The lists start below the whole header and keep the bottom bar free.
    EXPECT_FLOAT_EQ(gallery->GetMaxTopRectHeight(), gallery->rect_follow->rect().height);
    EXPECT_GT(gallery->topBanner_height, 0);
    EXPECT_FLOAT_EQ(gallery->GetBottomMenuHeight(), GameMainWindow::instance->GetBottomMenuHeight());
    EXPECT_EQ(HeaderY(), 0);
}

TEST_F(GalleryWindowTest, TheHeaderFollowsTheListDownToItsLimitAndBackOnlyOnceTheListReachesIt) {
    const float max = gallery->topBanner_height;
    struct Case {
        float header, last, cur, expected;
    };
    // Each row gives the header's offset, the list's last and current offsets and the header
    // offset expected afterwards. Scrolling down adds the list's movement to the header: from 40 a
    // step of max would reach 40 + max, and the result is held at max. Scrolling up moves the
    // header once the list's offset is smaller than the header's: at max + 100 it stays folded, at
    // max - 30 it follows to max - 30, and at -40 it is held at 0.
    for (const Case& c : {
             Case{0, 0, 40, 40},                   // down with the header open
             Case{40, 40, 40 + max, max},          // further than the banner: it stops folded
             Case{max, max + 100, max + 200, max}, // folded already
             Case{max, max + 200, max + 100, max}, // up, the list still below the header's offset
             Case{max, max, max - 30, max - 30},   // up, the list at the header: it opens along
             Case{20, 20, -40, 0},                 // the elastic top does not open it past its rest
         }) {
        SCOPED_TRACE(::testing::Message() << c.header << " " << c.last << "->" << c.cur);
        // The header is placed anew for each row, so no row depends on where the one before left
        // it.
        SetHeader(c.header);
        gallery->UpdateTopRectPosByScroll({0, c.last}, {0, c.cur});
        EXPECT_FLOAT_EQ(HeaderY(), c.expected);
    }
}

TEST_F(GalleryWindowTest, HalfFoldedTheTitlesCrossAndTheSkyStopsMoving) {
    GalleryBgComp* banner = gallery->galleryBgComp.Get();
    ASSERT_TRUE(banner->title && banner->title_icon && banner->bgMask && banner->bgAnimation);
    const float max = gallery->topBanner_height;
    // Starting from an open header, a scroll of max / 2 leaves it half folded. There both titles
    // stand at 0.25 and the mask at 0.5, so neither title is dominant while one gives way to the
    // other.
    gallery->UpdateTopRectPosByScroll({0, 0}, {0, max / 2});
    EXPECT_NEAR(Alpha(banner->title), 0.25f, 1e-4f);
    EXPECT_NEAR(Alpha(banner->title_icon), 0.25f, 1e-4f);
    EXPECT_NEAR(Alpha(banner->bgMask), 0.5f, 1e-4f);
    EXPECT_FALSE(banner->IsPlayAni);
    const engine::AnimationClip* sky = banner->bgAnimation->Current();
    ASSERT_NE(sky, nullptr);
    // The sky is paused by a speed of 0 and not stopped: its clip is still the current one, which
    // lets it go on when the speed returns to 1.
    EXPECT_EQ(banner->bgAnimation->Speed(sky->name), 0);
    // The list is level with the header here, so scrolling up opens the header at once, from max /
    // 2 to max / 4. That is open enough for the sky to move again.
    gallery->UpdateTopRectPosByScroll({0, max / 2}, {0, max / 2 - max / 4});
    EXPECT_TRUE(banner->IsPlayAni);
    EXPECT_EQ(banner->bgAnimation->Speed(sky->name), 1);
    // The lists are clipped just under the header wherever it stands.
    auto* mask = gallery->multPageList->viewRect().gameObject().GetComponent<engine::ui::RectMask2D>();
    // The header now stands at max / 4, so the clipped strip is the header's full height less max
    // / 4, less the small overlap that lets the lists reach under its edge.
    EXPECT_FLOAT_EQ(mask->padding.w, gallery->rect_follow->rect().height - HeaderY() - GalleryWindow::kViewportOverlap);
}

TEST_F(GalleryWindowTest, TheCategoryBarBringsAButtonTowardsTheMiddleAndARowThatFitsNeverScrolls) {
    MyNavigationBar* bar = gallery->m_navigationBar.Get();
    const auto all = DataHelper::GetAllPicClass();
    const int last = static_cast<int>(all.size()) - 1;
    // Target positions are normalized: 0 is the start of the row and 1 its end. The outermost
    // buttons cannot come to the middle, so they give exactly these limits, while a button halfway
    // along falls strictly between them.
    EXPECT_FLOAT_EQ(bar->TargetPosition(0), 0);
    EXPECT_FLOAT_EQ(bar->TargetPosition(last), 1);
    const float middle = bar->TargetPosition(last / 2);
    EXPECT_GT(middle, 0);
    EXPECT_LT(middle, 1);
    // With true the row jumps, which is why the position is checked without stepping a frame. The
    // call with false below is given frames to run first.
    bar->MoveToIndex(last, true);
    EXPECT_FLOAT_EQ(bar->m_scrollRect->horizontalNormalizedPosition(), 1);

    // Two categories fit the screen: no position to divide towards, and the row stays at its start.
    bar->SetData({all[0], all[1]}, 1);
    EXPECT_FLOAT_EQ(bar->TargetPosition(1), 0);
    bar->MoveToIndex(1, false);
    Step(60);
    const glm::vec2 content = bar->m_scrollRect->content->anchoredPosition();
    // A row without any room to scroll could turn a division by zero into NaN, which would spread
    // into the content's position. The separate check names that cause when the comparison below
    // fails too.
    EXPECT_FALSE(std::isnan(content.x));
    EXPECT_EQ(content, glm::vec2(0, 0));
    // A shorter list switches the surplus buttons off and leaves them in the pool, so index 2 is
    // still valid to read.
    EXPECT_FALSE(bar->m_navigationBarItemPool[2]->gameObject().activeSelf());
    EXPECT_TRUE(bar->m_navigationBarItemPool[1]->isSelect);
}

TEST_F(GalleryWindowTest, ATappedCategoryTurnsThePageAndAListChangedWhileHiddenIsRebuiltOnTheNextShowKeepingIt) {
    const auto all = DataHelper::GetAllPicClass();
    MyNavigationBar* bar = gallery->m_navigationBar.Get();
    bar->m_navigationBarItemPool[3]->m_btn->onClick.Invoke();
    // The chosen category changes within the tap itself, while the page is checked after Settle
    // because turning to it takes frames.
    EXPECT_EQ(gallery->GetCurClassId(), all[3]->id());
    Settle();
    EXPECT_EQ(gallery->multPageList->mainItem()->dataIndex(), 3);
    EXPECT_TRUE(bar->m_navigationBarItemPool[3]->isSelect);
    EXPECT_FALSE(bar->m_navigationBarItemPool[0]->isSelect);

    UIManager::Instance().HideWindow<GameMainWindow>(false);
    Settle();
    GameEventManager::DispatchEvent(GameEventType::Data_PicClassListChanged);
    // While the window is hidden, the event just marks the gallery dirty. The next show does the
    // rebuild and clears the mark, and the category at index 3 must survive it in the gallery, the
    // pages and the bar alike.
    EXPECT_TRUE(gallery->m_IsDirty);
    UIManager::Instance().ShowWindow<GameMainWindow>();
    Settle();
    EXPECT_FALSE(gallery->m_IsDirty);
    EXPECT_EQ(gallery->GetCurClassId(), all[3]->id());
    EXPECT_EQ(gallery->multPageList->mainItem()->dataIndex(), 3);
    EXPECT_TRUE(bar->m_navigationBarItemPool[3]->isSelect);
}

} // namespace
} // namespace pv::test
