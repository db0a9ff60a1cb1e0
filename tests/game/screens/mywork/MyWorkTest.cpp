/*
 * Checks the panel of the player's own pictures: which picture appears under which tag, the tip on
 * an empty tag, the remembered scroll position and the tag widths. A test first writes player
 * records, then makes the panel, which loads the catalogue and runs the panel's opening calls.
 * Pages are reached by moving to a tag and their contents read as a list of names. The catalogue
 * has to be loaded before the panel shows, because records without a catalogue picture are left
 * out.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "framework/ui/lists/GridView.h"
#include "framework/ui/lists/PageView.h"
#include "game/core/events/GameEventManager.h"
#include "game/screens/mywork/MyPaintedSinglePicList.h"
#include "game/screens/mywork/MyPaintedWindow.h"
#include "tests/game/screens/list/ListTestSupport.h"

namespace pv::test {
namespace {

/// The my-paintings tab on the content server's catalogue (fox, owl, cat, dog, rose) with the player's own records.
class MyWorkThreaded : public GalleryListThreaded {
protected:
    // These positions are kept in a static record of their own, keyed by tag. The base teardown
    // clears the gallery's record but not this one.
    void TearDown() override {
        ListPosRecordUtil::MyPaint.Clear();
        GalleryListThreaded::TearDown();
    }
    /// The catalogue's pictures that the records name: the first pages of the two categories.
    void LoadCatalogue() {
        // Each category is waited for before the next is asked for. The empty string is passed as
        // the second argument and the empty callback as the third, so the loading flag is the sole
        // sign that a load has ended.
        for (int classId : {2, 3}) {
            NetConfigDataLoadHelper::LoadGalleryPictureListByPullDown(classId, "", {});
            ASSERT_TRUE(UntilLoaded(classId));
        }
    }
    /// In the order of the player's record.
    void Own(const std::string& name, bool finished) {
        // The order of calls becomes the order in the list. An unfinished picture gets 0.4, so
        // progress and the finished flag agree.
        auto info = std::make_shared<MyPictureInfo>();
        info->picNameID = name;
        info->isFinished = finished;
        info->paintProgress = finished ? 1.0f : 0.4f;
        Player().AddPic(info);
    }
    // Gives a reference to the live save data, so changes made through it are seen by the panel at
    // its next rebuild. It relies on the proxy that Boot added.
    static PlayerSaveData& Player() {
        return *static_cast<PlayerSaveData*>(DataManager::Instance().GetData<PlayerDataProxy>()->GetSaveData());
    }
    MyPaintedWindow* MakePanel() {
        LoadCatalogue();
        engine::Object* canvas = engine::Object::CreateWith<engine::ui::RectTransform>("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        static_cast<engine::ui::RectTransform&>(canvas->transform()).SetSizeDelta({1080, 1920});
        engine::Object* made = engine::Templates::Instantiate("MyWork/MyPaintedWindow", &canvas->transform());
        EXPECT_NE(made, nullptr) << (errors.empty() ? std::string() : errors.back());
        auto* panel = made ? made->GetComponent<MyPaintedWindow>() : nullptr;
        if (!panel) return nullptr;
        // The three calls follow the order of a panel being opened, and the frame after them lets
        // the pager and the layout settle before a test looks at the current page.
        panel->OnPanelInit();
        panel->OnPanelInitEnd();
        panel->OnBeforeShow();
        Frame();
        return panel;
    }
    // Null when the pager has no main item or one of another type, so callers can test the result.
    static MyPaintedSinglePicList* Current(MyPaintedWindow& panel) {
        return dynamic_cast<MyPaintedSinglePicList*>(panel.multPageList->mainItem());
    }
    // Pictures are listed by name and other cells by template name, which makes the tip and the
    // space row visible in comparisons.
    static std::vector<std::string> Cells(const MyPaintedSinglePicList& page) {
        std::vector<std::string> cells;
        for (const ScrollViewRecord& record : page.myScrollView->dataList()) {
            const auto* picture = std::any_cast<std::shared_ptr<GalleryListItemData>>(&record->GetData());
            cells.push_back(picture ? (*picture)->GetPicName() : record->GetTemplateName());
        }
        return cells;
    }
    /// The page of a tag, after the pager has moved there.
    MyPaintedSinglePicList* Page(MyPaintedWindow& panel, PaintTagType tag) {
        panel.ScrollToOneTagType(tag, false);
        // A frame is run after the move, before the pager's main item is read.
        Frame();
        MyPaintedSinglePicList* page = Current(panel);
        EXPECT_TRUE(page && page->TagType() == tag);
        return page;
    }
};

TEST_F(MyWorkThreaded, EachTagListsItsPicturesInTheRecordsOrderAndLeavesOutWhatTheCatalogueNoLongerHas) {
    Own("fox", false);
    // No catalogue picture has this name. Its record stays with the player but gets no cell, so
    // the unfinished tag reads fox, cat with nothing between them.
    Own("ghost", false);
    Own("owl", true);
    Own("cat", false);
    MyPaintedWindow* panel = MakePanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->CurType(), PaintTagType::notFinish);
    EXPECT_EQ(Cells(*Page(*panel, PaintTagType::notFinish)),
              (std::vector<std::string>{"fox", "cat", MyPaintedSinglePicList::kSpaceRow}));
    EXPECT_EQ(Cells(*Page(*panel, PaintTagType::finished)),
              (std::vector<std::string>{"owl", MyPaintedSinglePicList::kSpaceRow}));
    // The last Page call moved to the finished tag, which is the second entry in the tag list.
    // Selection must follow the pager and leave the first entry.
    EXPECT_TRUE(panel->catalogTagList[1]->IsSelected());
    EXPECT_FALSE(panel->catalogTagList[0]->IsSelected());

    // Finishing a picture moves it at the next show.
    DataHelper::GetMyPic("cat")->isFinished = true;
    // The panel stays on the finished tag, and showing it again sorts the pictures anew. The
    // record order is fox, ghost, owl, cat, so cat comes after owl.
    panel->OnBeforeShow();
    EXPECT_EQ(Cells(*Current(*panel)), (std::vector<std::string>{"owl", "cat", MyPaintedSinglePicList::kSpaceRow}));
}

TEST_F(MyWorkThreaded, AnEmptyTagShowsItsTipThatCannotScrollAndLeadsToTheGallery) {
    // One finished picture leaves the unfinished tag empty. The tip is then the single cell,
    // without the space row that closes a filled list.
    Own("owl", true);
    MyPaintedWindow* panel = MakePanel();
    ASSERT_TRUE(panel);
    MyPaintedSinglePicList* page = Page(*panel, PaintTagType::notFinish);
    ASSERT_EQ(Cells(*page), (std::vector<std::string>{MyPaintedSinglePicList::kNoDataTip}));
    EXPECT_FALSE(page->myScrollView->vertical);
    std::vector<GameMainWindowNavigateType> navigations;
    GameEventManager::RegistEvent(GameEventType::PlayerClickNavigate_, EventHandler([&](const std::any& args) {
                                      navigations.push_back(
                                          std::any_cast<const GameEventArgs::PlayerClickNavigate&>(args).type);
                                  }));
    MyPaintedNoDataTipComp* tip = nullptr;
    // The tip is looked up among the live items by type, and the first match is kept.
    page->myScrollView->ForeachItem([&](ScrollViewItem& view) {
        if (!tip) tip = dynamic_cast<MyPaintedNoDataTipComp*>(&view);
    });
    ASSERT_TRUE(tip);
    // One tip object serves both tags and shows the part that belongs to the page's tag.
    EXPECT_TRUE(tip->notFinish_nonPic->activeSelf());
    EXPECT_FALSE(tip->finished_nonPic->activeSelf());
    // The button opens nothing itself; it sends a navigation event, and exactly one with the
    // gallery as its target is expected.
    tip->notFinish_noneBtn->onClick.Invoke();
    EXPECT_EQ(navigations, (std::vector<GameMainWindowNavigateType>{GameMainWindowNavigateType::Gallery}));
}

TEST_F(MyWorkThreaded, TheScrollPositionIsTheOnePlayedNotTheOneARebuildSets) {
    for (const char* name : {"fox", "owl", "cat", "rose"})
        Own(name, false);
    MyPaintedWindow* panel = MakePanel();
    ASSERT_TRUE(panel);
    MyPaintedSinglePicList* page = Current(*panel);
    ASSERT_TRUE(page);
    // Another frame gives the page a chance to record a position. There must still be none, since
    // building the list sets a position without the player having scrolled.
    Frame();
    EXPECT_EQ(ListPosRecordUtil::MyPaint.GetLastPos(PaintTagType::notFinish), nullptr) << "nobody scrolled";

    GridView& grid = *page->myScrollView;
    // Moving the content after the list has been built counts as scrolling, unlike the position
    // that the build sets.
    grid.SetContentPosition({0, 300}, false);
    Frame();
    const LastScrollViewPosData* last = ListPosRecordUtil::MyPaint.GetLastPos(PaintTagType::notFinish);
    ASSERT_TRUE(last);
    EXPECT_FLOAT_EQ(last->contentPos.y, 300);

    // Deleting a picture rebuilds the visible page where the player left it.
    Player().RemovePic("cat");
    // The record is removed before the event goes out, because the page rebuilds from the player's
    // records when it hears it. In the other order cat would still be listed.
    GameEventArgs::DeletePictureArgs deleted;
    deleted.picName = "cat";
    GameEventManager::DispatchEvent(GameEventType::Data_AfterDeletePicture_, deleted);
    EXPECT_EQ(Cells(*page), (std::vector<std::string>{"fox", "owl", "rose", MyPaintedSinglePicList::kSpaceRow}));
    EXPECT_FLOAT_EQ(grid.content->anchoredPosition().y, 300);
    // A frame after the rebuild, the record must still hold 300: restoring the position must not
    // overwrite it with another value.
    Frame();
    EXPECT_FLOAT_EQ(ListPosRecordUtil::MyPaint.GetLastPos(PaintTagType::notFinish)->contentPos.y, 300);
}

TEST_F(MyWorkThreaded, TagsAreAsWideAsTheirLongestLabelAndShareANarrowBar) {
    MyPaintedWindow* panel = MakePanel();
    ASSERT_TRUE(panel);
    // Both tags take the width of the longer label plus a fixed extra, so they are equally wide
    // whatever their texts.
    const float label =
        std::max(panel->catalogTagList[0]->txt->preferredWidth(), panel->catalogTagList[1]->txt->preferredWidth());
    for (const auto& tag : panel->catalogTagList)
        EXPECT_FLOAT_EQ(static_cast<engine::ui::RectTransform&>(tag->transform()).size().x,
                        label + PaintedTagComp::kExtraWidth);
    // At 300 the bar is meant to be too narrow for the label widths, so the tags share it. Two
    // spacings are taken off and the rest is halved: a spacing of 10 would give (300 - 20) / 2 =
    // 140. The widths are worked out again by the explicit call.
    panel->catalogTag->SetSizeWithCurrentAnchors(engine::ui::RectTransform::Axis::Horizontal, 300);
    panel->CalculateTagWidth();
    const float spacing = panel->catalogTag->gameObject().GetComponent<engine::ui::HorizontalLayoutGroup>()->spacing;
    for (const auto& tag : panel->catalogTagList)
        EXPECT_FLOAT_EQ(static_cast<engine::ui::RectTransform&>(tag->transform()).size().x, (300 - 2 * spacing) / 2);
}

} // namespace
} // namespace pv::test
