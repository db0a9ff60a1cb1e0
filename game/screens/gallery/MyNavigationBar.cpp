/*
 * Shows the categories as a row of buttons, marks the chosen one and scrolls the row to bring it
 * towards the middle. Init must come first, since it stores the canvas width that the scroll
 * arithmetic uses; SetData then fills a pool of reused buttons and selects one. Later selections
 * run through SelectIndex, which updates the look of each button and moves the row, at once or
 * with tweens. A button holds its own fade tween and the bar holds the scroll tween, and either is
 * killed before a new one starts.
 */
#include "game/screens/gallery/MyNavigationBar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/motion/Tweens.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "framework/ui/widgets/ScaleButton.h"
#include "game/core/catalogue/PicData.h"
#include "game/screens/common/ListSizeHelper.h"
#include "game/screens/common/LocalizationAgent.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, MyNavigationBarItem);
ENGINE_REGISTER_CLASS(engine::Component, MyNavigationBar);

using engine::ui::RectTransform;

// ---- one button ----

void MyNavigationBarItem::Describe(engine::Fields& fields) {
    fields("m_btnText", m_btnText)("m_btn", m_btn)("m_rect", m_rect)("m_selectImg", m_selectImg)(
        "m_UnselectImg", m_UnselectImg)("textColorSelect", textColorSelect)("textColorUnselect", textColorUnselect);
}

// Applies the unselected look directly, so a new button does not show the template's look before
// its first selection.
void MyNavigationBarItem::Init() {
    if (!m_rect) m_rect = engine::Handle<RectTransform>(dynamic_cast<RectTransform*>(&transform()));
    ApplyLook(0, kUnselectedAlpha, textColorUnselect);
}

void MyNavigationBarItem::SetItem(std::shared_ptr<PictureClass> category) {
    m_haveInit = true;
    pictureClass = std::move(category);
    if (!m_btnText) return;
    auto* agent = m_btnText->gameObject().GetComponent<LocalizationAgent>();
    // The agent is added once and found again afterwards, so a reused button does not collect
    // several. A null category clears the text.
    if (!agent) agent = m_btnText->gameObject().AddComponent<LocalizationAgent>();
    if (pictureClass)
        agent->SetText(pictureClass->name());
    else
        agent->SetText(std::string());
}

void MyNavigationBarItem::SetClick(engine::Delegate<void(std::shared_ptr<PictureClass>)> onClick) {
    m_onClick = std::move(onClick);
    if (!m_btn) return;
    // SetData calls this again for reused buttons; without the clearing, one tap would run the
    // handler once for every fill. The handler reads pictureClass at the tap, so it passes on the
    // category the button has by then.
    m_btn->onClick.Clear();
    if (!m_onClick) return;
    m_btn->onClick.Add(engine::Delegate<void()>::Bind(this, [this] {
        if (m_onClick) m_onClick(pictureClass);
    }));
}

void MyNavigationBarItem::StopSelectImageAni() {
    if (engine::Tween* tween = selectImageTween.Get()) tween->Kill(true);
    selectImageTween = {};
}

void MyNavigationBarItem::ApplyLook(float selectAlpha, float unselectAlpha, glm::vec4 textColour) {
    if (m_selectImg) m_selectImg->alpha = selectAlpha;
    if (engine::ui::Image* image = m_UnselectImg.Get()) {
        // The colour is copied to change its alpha alone; the tint set on the image stays.
        glm::vec4 colour = image->color;
        colour.a = unselectAlpha;
        image->SetColor(colour);
    }
    if (m_btnText) m_btnText->SetColor(textColour);
}

void MyNavigationBarItem::PlayLook(float selectAlpha, float unselectAlpha, glm::vec4 textColour, float seconds,
                                   std::function<void()> onfinsh) {
    // The fade starts from the look of this moment, so a button reversed halfway does not jump.
    // Without a label the start colour equals the target and the text step has no effect.
    const float fromSelect = m_selectImg ? m_selectImg->alpha : 0.0f;
    const float fromUnselect = m_UnselectImg ? m_UnselectImg->color.a : 0.0f;
    const glm::vec4 fromText = m_btnText ? m_btnText->color : textColour;
    engine::Handle<MyNavigationBarItem> self(this);
    // One tween from 0 to 1 drives both images and the text, which keeps them in step. Going from
    // a select alpha of 0 to 1, t at 0.25 gives 0.25; going back from 1 to 0 it gives 0.75.
    auto& tween = engine::Tweens::To<float>(
        [] { return 0.0f; },
        [self, fromSelect, fromUnselect, fromText, selectAlpha, unselectAlpha, textColour](const float& t) {
            // The tween may outlive the button, so the handle is tested at each step.
            if (self)
                self->ApplyLook(fromSelect + (selectAlpha - fromSelect) * t,
                                fromUnselect + (unselectAlpha - fromUnselect) * t,
                                fromText + (textColour - fromText) * t);
        },
        1.0f, seconds);
    tween.SetEase(engine::Ease::Linear);
    tween.SetTarget(engine::Handle<engine::Tracked>(this));
    tween.OnComplete(engine::TweenCallback([onfinsh = std::move(onfinsh)] {
        // SetSelectImage passes an empty function, and calling one of those would throw.
        if (onfinsh) onfinsh();
    }));
    selectImageTween = engine::Handle<engine::Tween>(&tween);
}

void MyNavigationBarItem::PlaySelectImageAnimation_Select(std::function<void()> onfinsh) {
    PlayLook(1, 0, textColorSelect, kSelectSeconds, std::move(onfinsh));
}

void MyNavigationBarItem::PlaySelectImageAnimation_UnSelect(std::function<void()> onfinsh) {
    PlayLook(0, kUnselectedAlpha, textColorUnselect, kUnselectSeconds, std::move(onfinsh));
}

void MyNavigationBarItem::SetSelectImage(bool select, bool ani) {
    // Ends a running fade even when the state is unchanged, so an immediate selection is not
    // followed by a leftover animation. The return after it keeps a repeated selection from
    // starting the same fade again.
    StopSelectImageAni();
    if (select == isSelect) return;
    isSelect = select;
    if (ani) {
        if (select)
            PlaySelectImageAnimation_Select({});
        else
            PlaySelectImageAnimation_UnSelect({});
    } else if (select) {
        ApplyLook(1, 0, textColorSelect);
    } else {
        ApplyLook(0, kUnselectedAlpha, textColorUnselect);
    }
}

// ---- the bar ----

void MyNavigationBar::Describe(engine::Fields& fields) {
    fields("m_hl", m_hl)("m_rect", m_rect)("m_scrollRect", m_scrollRect)("m_fitter", m_fitter)("itemTemplate",
                                                                                               itemTemplate);
}

RectTransform* MyNavigationBar::Content() const {
    return m_scrollRect ? m_scrollRect->content.Get() : nullptr;
}

// The two unnamed widths are not used. Emptying the pool means that the next SetData makes its
// buttons anew.
void MyNavigationBar::Init(float canvasWidth, float, float, float space) {
    if (!m_rect) m_rect = engine::Handle<RectTransform>(dynamic_cast<RectTransform*>(&transform()));
    if (!m_scrollRect)
        m_scrollRect =
            engine::Handle<engine::ui::ScrollRect>(gameObject().GetComponentInChildren<engine::ui::ScrollRect>(true));
    m_navigationBarItemPool.clear();
    m_space = space;
    m_canvasWidth = canvasWidth;
    if (m_rect) m_rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, canvasWidth);
    if (m_hl) {
        if (!m_fitter)
            m_fitter = engine::Handle<engine::ui::ContentSizeFitter>(
                m_hl->gameObject().GetComponent<engine::ui::ContentSizeFitter>());
        // The side padding is cut to a whole number: 37.8 becomes 37.
        const float side = std::trunc(ListSizeHelper::Get_Real_ListPadding_LR(ListSizeHelper::GetListAdaptType()));
        m_hl->padding.left = side;
        m_hl->padding.right = side;
        m_hl->spacing = space;
    }
}

void MyNavigationBar::SetData(const std::vector<std::shared_ptr<PictureClass>>& listStr, int index) {
    // An index outside the list leaves the bar as it was; for an empty list that is the case with
    // any index.
    if (index < 0 || index >= static_cast<int>(listStr.size())) return;
    m_listStr = listStr;
    RectTransform* content = Content();
    engine::Transform* parent = content ? &content->transform() : &transform();
    // The pool grows and does not shrink: after 6 categories, a list of 4 reuses the first 4
    // buttons and hides the other 2.
    while (m_navigationBarItemPool.size() < m_listStr.size()) {
        engine::Object* object = engine::Templates::Instantiate(itemTemplate, parent);
        auto* item = object ? object->GetComponent<MyNavigationBarItem>() : nullptr;
        // Without this exit a template that yields no item would loop for ever, because the pool
        // would not grow.
        if (!item) break;
        item->Init();
        m_navigationBarItemPool.emplace_back(item);
    }
    for (std::size_t i = 0; i < m_navigationBarItemPool.size(); ++i) {
        MyNavigationBarItem* item = m_navigationBarItemPool[i].Get();
        if (!item) continue;
        const bool shown = i < m_listStr.size();
        item->gameObject().SetActive(shown);
        if (!shown) continue;
        item->SetItem(m_listStr[i]);
        // m_clickAction is looked up at the tap, so the owner may set or replace it after the
        // buttons are filled.
        item->SetClick(engine::Delegate<void(std::shared_ptr<PictureClass>)>::Bind(
            this, [this](std::shared_ptr<PictureClass> category) { m_clickAction(std::move(category)); }));
    }
    // The selection below reads the row's width and the button's position, which would still be
    // those of the previous buttons without a layout pass now.
    if (content) engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
    SelectIndex(index, true, true);
}

// An unknown id leaves the present selection alone, and the first of several equal ids wins. Null
// entries are passed over but keep their place, so the found index still fits the pool.
void MyNavigationBar::SelectStr(int id, bool immediately) {
    auto found =
        std::ranges::find_if(m_listStr, [id](const auto& category) { return category && category->id() == id; });
    if (found != m_listStr.end()) SelectIndex(static_cast<int>(found - m_listStr.begin()), true, immediately);
}

// The loop goes through all the buttons because the old choice must be cleared as well. An index
// past the pool clears them all and moves nothing.
void MyNavigationBar::SelectIndex(int selectIndex, bool moveFlag, bool immediately) {
    if (selectIndex < 0) return;
    for (std::size_t i = 0; i < m_navigationBarItemPool.size(); ++i) {
        MyNavigationBarItem* item = m_navigationBarItemPool[i].Get();
        if (!item) continue;
        const bool chosen = static_cast<int>(i) == selectIndex;
        item->SetSelectImage(chosen, !immediately);
        if (chosen && moveFlag) MoveToIndex(selectIndex, immediately);
    }
}

float MyNavigationBar::TargetPosition(int index) const {
    RectTransform* content = Content();
    if (!content || index < 0 || index >= static_cast<int>(m_navigationBarItemPool.size())) return 0;
    MyNavigationBarItem* item = m_navigationBarItemPool[index].Get();
    auto* rect = item ? dynamic_cast<RectTransform*>(&item->transform()) : nullptr;
    const float overflow = content->rect().width - m_canvasWidth;
    // A row that fits the screen has nowhere to scroll to.
    if (!rect || overflow <= 0) return 0;
    // The scroll position is a fraction of the overflow. With a row of 2000 on a canvas of 1000, a
    // button at 900 gives (900 - 500) / 1000 = 0.4: the row shifts by 400 and the button stands at
    // 500, the middle. A button at 300 would give -0.2 and is held at the start by the clamp.
    return std::clamp((rect->anchoredPosition().x - 0.5f * m_canvasWidth) / overflow, 0.0f, 1.0f);
}

void MyNavigationBar::MoveToIndex(int index, bool immediately) {
    // The old tween and the scroll's own momentum are both ended first, or they would go on
    // pulling the row away from the new target.
    KillMoveTweener();
    engine::ui::ScrollRect* scroll = m_scrollRect.Get();
    RectTransform* content = Content();
    if (!scroll || !content) return;
    scroll->StopMovement();
    // A row that fits is put back to its origin, since a shift left from a longer list would
    // otherwise remain.
    if (content->rect().width - m_canvasWidth <= 0) {
        ResetContent();
        return;
    }
    const float target = TargetPosition(index);
    if (immediately) {
        scroll->SetHorizontalNormalizedPosition(target);
        return;
    }
    engine::Handle<engine::ui::ScrollRect> handle(scroll);
    // The getter supplies the starting point, so the slide begins where the player left the row.
    auto& tween = engine::Tweens::To<float>([handle] { return handle ? handle->horizontalNormalizedPosition() : 0.0f; },
                                            [handle](const float& value) {
                                                if (handle) handle->SetHorizontalNormalizedPosition(value);
                                            },
                                            target, kMoveSeconds);
    tween.SetTarget(engine::Handle<engine::Tracked>(scroll));
    engine::Handle<MyNavigationBar> self(this);
    tween.OnComplete(engine::TweenCallback([self] {
        // Forgets the finished tween, so that KillMoveTweener has nothing stale to kill.
        if (self) self->m_tweener = {};
    }));
    m_tweener = engine::Handle<engine::Tween>(&tween);
}

void MyNavigationBar::KillMoveTweener() {
    if (engine::Tween* tween = m_tweener.Get()) tween->Kill();
    m_tweener = {};
}

void MyNavigationBar::ResetContent() {
    KillMoveTweener();
    if (m_scrollRect) m_scrollRect->StopMovement();
    // Sets the position directly, as a normalized position has no meaning when there is no
    // overflow to divide by.
    if (RectTransform* content = Content()) content->SetAnchoredPosition({0, 0});
}

} // namespace pv
