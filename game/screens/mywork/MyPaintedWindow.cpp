/*
 * Runs the my-paintings tab: a header with tag buttons over a pager that has one page per tag.
 * Initialization fits the header to the screen, sets up the buttons and then the pager; the pages
 * are filled in when the window is shown. Selection goes round through the pager: a tag click
 * starts a scroll, the pager reports the page it is heading for, and that report updates curType
 * and lights the button, so clicks and swipes end in the same code. Only the jump without
 * animation lights the button directly.
 */
#include "game/screens/mywork/MyPaintedWindow.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/lists/PageView.h"
#include "framework/ui/lists/ScrollViewItemData.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/util/GameUtil.h"
#include "game/screens/common/ListSizeHelper.h"
#include "game/screens/list/MainBgComp.h"
#include "game/screens/mywork/MyPaintedSinglePicList.h"
#include "game/screens/settings/Panel_GameSetting.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, PaintedTagComp);
ENGINE_REGISTER_CLASS(engine::Component, MyPaintedWindow);

// ---- tag button ----

void PaintedTagComp::Describe(engine::Fields& fields) {
    fields("btn", btn)("selectedBg", selectedBg)("unSelectedBg", unSelectedBg)("txt", txt);
}

void PaintedTagComp::Init(PaintTagType tagType, ClickHandle onClick) {
    type = tagType;
    clickHandle = std::move(onClick);
    // Init may be called again to change the tag or the handler, but the listener is added only
    // once; a second one would report each click twice. Without a button m_Bound stays false, so a
    // later call can still bind.
    if (m_Bound || !btn) return;
    m_Bound = true;
    btn->onClick.Add(engine::Delegate<void()>(this, &PaintedTagComp::OnClick));
}

void PaintedTagComp::OnClick() {
    if (clickHandle) clickHandle(type);
}

void PaintedTagComp::SetSelect(bool isSelected) {
    if (selectedBg) selectedBg->SetActive(isSelected);
    if (unSelectedBg) unSelectedBg->SetActive(!isSelected);
}

bool PaintedTagComp::IsSelected() const {
    // The state is read from the background object itself, so a button without selectedBg reports
    // false even after SetSelect(true).
    return selectedBg && selectedBg->activeSelf();
}

void PaintedTagComp::SetWidth(float width) {
    if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(&transform()))
        rect->SetSizeWithCurrentAnchors(engine::ui::RectTransform::Axis::Horizontal, width);
}

// ---- panel ----

void MyPaintedWindow::Describe(engine::Fields& fields) {
    fields("mainBgComp", mainBgComp)("topPanel", topPanel)("topPanelContent", topPanelContent)(
        "catalogTag", catalogTag)("multPictureListRoot", multPictureListRoot)("btn_set", btn_set)(
        "catalogTagList", catalogTagList)("multPageList", multPageList);
}

void MyPaintedWindow::OnPanelInit() {
    // Set before the pager is initialized, because the pages look up this instance for their top
    // padding and when a picture is tapped.
    m_instance = this;
}

void MyPaintedWindow::OnPanelInitEnd() {
    // Sizes come first: the tag widths are computed from the row width set here, and the pages
    // take their top padding from the header's height including the notch.
    Adapt();
    if (MainBgComp* bg = mainBgComp.Get(); bg && !m_BgInited) {
        m_BgInited = true;
        bg->Init();
    }
    // The tags are ready before the pager can report a scroll that selects one of them.
    InitCatalogTagBtn();
    if (PageView* pages = multPageList.Get()) {
        pages->Init();
        pages->OnBeginScrollToItem.Add(
            engine::Delegate<void(ScrollViewItem*)>(this, &MyPaintedWindow::OnBegainPageListScroll));
    }
    if (engine::ui::Button* settings = btn_set.Get())
        settings->onClick.Add(engine::Delegate<void()>(this, &MyPaintedWindow::OnSetClick));
    GameEventManager::RegistEvent(GameEventType::NetLoad_AfterFinishLoadLanguageConfig_,
                                  EventHandler(this, &MyPaintedWindow::__OnAfterFinishLoadLanguageConfig));
}

void MyPaintedWindow::OnDestroy() {
    // The handler is built anew from the same object and method as at registration; both must stay
    // the same in the two places for the removal to match.
    GameEventManager::RemoveEvent(GameEventType::NetLoad_AfterFinishLoadLanguageConfig_,
                                  EventHandler(this, &MyPaintedWindow::__OnAfterFinishLoadLanguageConfig));
}

void MyPaintedWindow::Adapt() {
    // The notch is added to the present size, so a second call would add it again: with a notch of
    // 44, a size of 120 becomes 164, then 208. Call Adapt once per window.
    if (engine::ui::RectTransform* top = topPanel.Get())
        top->SetSizeDelta(top->sizeDelta() + glm::vec2(0, GameUtil::GetNotchHeight()));
    // The title and the tags under it start at the same edge as the rows of the pages.
    const float rowWidth = ListSizeHelper::Get_Real_OneRawItem_Width(ListSizeHelper::GetListAdaptType());
    for (engine::ui::RectTransform* header : {topPanelContent.Get(), catalogTag.Get()})
        if (header) header->SetSizeWithCurrentAnchors(engine::ui::RectTransform::Axis::Horizontal, rowWidth);
    PageView* pages = multPageList.Get();
    engine::ui::RectTransform* top = topPanel.Get();
    if (!pages || !top) return;
    // The mask's inset follows the header, less kClipAboveHeader: with a header 200 high and 10
    // for that constant, it would be 190.
    if (auto* clip = pages->gameObject().GetComponentInChildren<engine::ui::RectMask2D>(true))
        clip->padding.w = top->size().y - kClipAboveHeader;
}

void MyPaintedWindow::InitCatalogTagBtn() {
    for (std::size_t i = 0; i < catalogTagList.size(); ++i) {
        PaintedTagComp* tag = catalogTagList[i].Get();
        if (!tag) continue;
        const bool used = i < allPaintedTagTypes.size();
        // Buttons and tags are paired by index. With two tags and three buttons in the template,
        // the third button is hidden and gets neither a tag nor a handler.
        tag->gameObject().SetActive(used);
        if (used) tag->Init(allPaintedTagTypes[i], PaintedTagComp::ClickHandle(this, &MyPaintedWindow::OnClickCatalog));
    }
    // Selection compares the types that Init has just given, and the width step counts only active
    // buttons, so both come after the loop.
    SelectTag(curType);
    CalculateTagWidth();
}

void MyPaintedWindow::CalculateTagWidth() {
    float widest = 0;
    int active = 0;
    for (const auto& handle : catalogTagList) {
        PaintedTagComp* tag = handle.Get();
        if (!tag || !tag->gameObject().activeSelf()) continue;
        ++active;
        if (tag->txt) widest = std::max(widest, tag->txt->preferredWidth());
    }
    // Without an active button the division below would be by zero.
    if (active == 0 || !catalogTag) return;
    float spacing = 0;
    if (auto* layout = catalogTag->gameObject().GetComponent<engine::ui::HorizontalLayoutGroup>())
        spacing = layout->spacing;
    // One spacing is taken off per button: a bar 620 wide with spacing 20 and two buttons gives
    // each at most 290. If the widest text plus kExtraWidth comes to 180, both are 180 wide, so
    // that the buttons stay equal.
    const float shared = (catalogTag->size().x - spacing * static_cast<float>(active)) / static_cast<float>(active);
    const float width = std::min(shared, widest + PaintedTagComp::kExtraWidth);
    for (const auto& handle : catalogTagList)
        if (PaintedTagComp* tag = handle.Get()) tag->SetWidth(width);
    // The new widths are laid out at once instead of waiting for the next layout pass.
    engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*catalogTag);
}

void MyPaintedWindow::__OnAfterFinishLoadLanguageConfig(const std::any&) {
    // The preferred widths of the texts depend on the language, so they are measured again after
    // its data is loaded.
    CalculateTagWidth();
}

void MyPaintedWindow::OnBeforeShow() {
    PageView* pages = multPageList.Get();
    if (!pages) return;
    // A dirty window gets its pages added anew and must then be placed on curType; otherwise the
    // page data stays and only the pager's items are refreshed.
    if (m_IsDirty) {
        RefreshMultPicList();
        ScrollToOneTagType(curType, false);
    } else {
        pages->RefreshItem();
    }
}

void MyPaintedWindow::RefreshMultPicList() {
    m_IsDirty = false;
    PageView* pages = multPageList.Get();
    if (!pages) return;
    pages->ClearData();
    // The order of the pages must be that of allPaintedTagTypes, because ScrollToOneTagType uses a
    // tag's index there as the page index. The data must be a plain PaintTagType, the type the
    // page casts it to.
    for (PaintTagType tag : allPaintedTagTypes)
        pages->AddData(std::make_shared<ScrollViewItemData>(kPageTemplate, tag));
    pages->Refresh();
}

void MyPaintedWindow::SetToTop() {
    PageView* pages = multPageList.Get();
    // The pager may have no main item yet, in which case nothing scrolls.
    if (auto* page = pages ? dynamic_cast<MyPaintedSinglePicList*>(pages->mainItem()) : nullptr) page->ScrollToTop({});
}

engine::ui::RectTransform* MyPaintedWindow::GetPictureRectTransform(const std::string& picName) {
    PageView* pages = multPageList.Get();
    if (!pages) return nullptr;
    engine::ui::RectTransform* found = nullptr;
    pages->ForeachItem([&](ScrollViewItem& view) {
        auto* page = dynamic_cast<MyPaintedSinglePicList*>(&view);
        // The first match wins; the callback still runs for the remaining pages but leaves at
        // once.
        if (found || !page) return;
        // The cell is a live view that the list may reuse for another picture, so the result
        // should be used at once and not kept.
        if (MyPaintListItem* cell = page->FindShownListItem(picName)) found = &cell->rectTransform();
    });
    return found;
}

void MyPaintedWindow::OnSetClick() {
    Panel_GameSetting::ShowView();
}

void MyPaintedWindow::OnClickCatalog(PaintTagType type) {
    ScrollToOneTagType(type, true);
}

void MyPaintedWindow::ScrollToOneTagType(PaintTagType type, bool ani) {
    const auto at = std::ranges::find(allPaintedTagTypes, type);
    // A tag without a page changes nothing, not even curType.
    if (at == allPaintedTagTypes.end()) return;
    const int index = static_cast<int>(at - allPaintedTagTypes.begin());
    PageView* pages = multPageList.Get();
    // Stored even when there is no pager, so a later dirty show still opens on this tag.
    curType = type;
    if (!ani) {
        SelectTag(type);
        if (pages) pages->ScrollToItemImmediately(index);
        return;
    }
    // The tag bar follows when the pager reports the start of the scroll.
    if (pages) pages->ScrollToItem(index, {});
}

void MyPaintedWindow::OnBegainPageListScroll(ScrollViewItem* item) {
    auto* page = dynamic_cast<MyPaintedSinglePicList*>(item);
    const std::optional<PaintTagType> tag = page ? page->TagType() : std::nullopt;
    // An item of another type, or a page not yet bound to a tag, leaves the selection as it was.
    if (!tag) return;
    curType = *tag;
    SelectTag(curType);
}

void MyPaintedWindow::SelectTag(PaintTagType type) {
    // Each button is set, not just the new one, so the former selection goes out in the same pass.
    for (const auto& handle : catalogTagList)
        if (PaintedTagComp* tag = handle.Get()) tag->SetSelect(tag->Type() == type);
}

} // namespace pv
