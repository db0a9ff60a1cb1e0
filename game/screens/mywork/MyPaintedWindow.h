#pragma once

// The my-paintings tab of the home window: the player's started and finished pictures on two swipeable pages, the
// tag bar that names and selects them, and the settings button. A tap on a picture opens its detail window through
// the common picture tap. Main thread only.

#include <any>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "game/paintview/start/HVAEnterGameCustomData.h"
#include "game/screens/home/BaseHomeWindow.h"
#include "game/screens/list/ListPosRecordUtil.h"

namespace engine::ui {
class Button;
class Label;
class Image;
class RectTransform;
} // namespace engine::ui

namespace pv {

class MainBgComp;
class PageView;
class ScrollViewItem;

/// One tag of the tag bar: chosen, it shows its violet look.
class PaintedTagComp : public engine::Component {
public:
    using ClickHandle = engine::Delegate<void(PaintTagType)>;
    static constexpr float kExtraWidth = 60;

    engine::Handle<engine::ui::Button> btn;
    engine::Handle<engine::Object> selectedBg, unSelectedBg;
    engine::Handle<engine::ui::Label> txt;

    PaintTagType Type() const { return type; }
    void Init(PaintTagType tagType, ClickHandle onClick);
    void SetSelect(bool isSelected);
    bool IsSelected() const;
    void SetWidth(float width);
    void Describe(engine::Fields& fields) override;

private:
    void OnClick();
    PaintTagType type = PaintTagType::notFinish;
    ClickHandle clickHandle;
    bool m_Bound = false;
};

class MyPaintedWindow : public BaseHomeWindow, public IPictureWindowAgent {
public:
    static constexpr const char* kPageTemplate = "MyPaintedSinglePicList";
    /// How far above the header's lower edge the pages are clipped.
    static constexpr float kClipAboveHeader = 15;

    /// The live panel, set when it initialises.
    static inline engine::Handle<MyPaintedWindow> m_instance;

    engine::Handle<MainBgComp> mainBgComp;
    engine::Handle<engine::ui::RectTransform> topPanel, topPanelContent, catalogTag, multPictureListRoot;
    engine::Handle<engine::ui::Button> btn_set;
    std::vector<engine::Handle<PaintedTagComp>> catalogTagList;
    engine::Handle<PageView> multPageList;

    const std::vector<PaintTagType>& AllPaintedTagTypes() const { return allPaintedTagTypes; }
    PaintTagType CurType() const { return curType; }

    void OnPanelInit() override;
    void OnPanelInitEnd() override;
    void OnBeforeShow() override;
    void SetToTop() override;
    GameMainWindowNavigateType GetGameMainPanelType() const override { return GameMainWindowNavigateType::Mine; }

    engine::ui::RectTransform* GetPictureRectTransform(const std::string& picName) override;
    PicViewType GetPicViewType() const override { return PicViewType::MyPaint; }

    void OnClickCatalog(PaintTagType type);
    void ScrollToOneTagType(PaintTagType type, bool ani);
    /// Each tag as wide as the widest label and 60 more, but the bar shared equally at most.
    void CalculateTagWidth();

    void Describe(engine::Fields& fields) override;

protected:
    void OnDestroy() override;

private:
    void Adapt();
    void InitCatalogTagBtn();
    void RefreshMultPicList();
    void SelectTag(PaintTagType type);
    void OnBegainPageListScroll(ScrollViewItem* item);
    void OnSetClick();
    void __OnAfterFinishLoadLanguageConfig(const std::any& args);

    std::vector<PaintTagType> allPaintedTagTypes{PaintTagType::notFinish, PaintTagType::finished};
    PaintTagType curType = PaintTagType::notFinish;
    bool m_IsDirty = true;
    bool m_BgInited = false;
};

} // namespace pv
