/*
 * Draws the examples of the highlight looks and runs the picker that chooses among them. An
 * example is computed on the CPU into a small texture from a pattern number and two colours. In
 * the picker a tap changes only `curIndex`, which `RefreshView` turns into marks and a scroll
 * position; confirming writes it to the configuration and dispatches a setting event. The settings
 * row listens for that event and redraws from the configuration, so the picker and the row never
 * refer to each other. The stored index is therefore the one state they share.
 */
#include "game/screens/settings/Panel_PaintHighLightSelect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/motion/Tweens.h"
#include "engine/render/Texture.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "framework/ui/widgets/UITweenHelper.h"
#include "framework/ui/windows/UIManager.h"
#include "game/core/events/GameEventManager.h"
#include "game/screens/settings/UIConfigHelper.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, HighLightExampleComp);
ENGINE_REGISTER_CLASS(engine::Component, HighLightSelectItem);
ENGINE_REGISTER_CLASS(engine::Component, HighLightSetItem);
ENGINE_REGISTER_CLASS(engine::Component, Panel_PaintHighLightSelect);

namespace {

using SettingType = GameEventArgs::SettingValueChangedArgs::SettingType;

// Cells of the pattern across an example, about as dense as on a picture at its start size.
constexpr float kExampleCells = 6;

// 0 where the look shows its first colour, 1 where it shows the second; the same patterns the picture draws.
float PatternAt(int pattern, float x, float y) {
    // Subtracting the floor keeps the result from 0 up to but not including 1, for negative input
    // too, so the patterns repeat without a seam.
    const auto fract = [](float v) { return v - std::floor(v); };
    switch (pattern) {
    case 0:
        // The sum is constant along a diagonal, which makes the stripes slant: (0.3, 0.4) gives
        // 0.7, the second colour, and (0.1, 0.2) gives 0.3, the first.
        return fract(x + y) >= 0.5f ? 1.0f : 0.0f;
    case 1:
        // One dot in the middle of each cell, with a quarter of the cell as its radius.
        return std::hypot(fract(x) - 0.5f, fract(y) - 0.5f) < 0.25f ? 1.0f : 0.0f;
    case 2:
        // Halving makes each square one cell wide and the pattern repeat every two cells. At (1.2,
        // 0.3) the halves are 0.6 and 0.15; only one reaches 0.5, so the second colour shows.
        return (fract(x * 0.5f) >= 0.5f) != (fract(y * 0.5f) >= 0.5f) ? 1.0f : 0.0f;
    case 4:
        return fract(y) >= 0.5f ? 1.0f : 0.0f;
    default:
        // The plain look, 3, ends here, and so does an unknown number: both show the first colour
        // alone.
        return 0.0f;
    }
}

std::uint8_t Byte(float v) {
    // Clamped before scaling, since 1.2 would otherwise become 306 and wrap to 50 in a byte.
    // Rounding takes 0.5 to 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

void HighLightLook::Describe(engine::Fields& fields) {
    fields("pattern", pattern)("color1", color1)("color2", color2);
}

HighLightExampleComp::HighLightExampleComp() = default;
// Defined here because the header only declares `engine::Texture`, and the `unique_ptr` needs the
// complete type to delete it.
HighLightExampleComp::~HighLightExampleComp() = default;

void HighLightExampleComp::Describe(engine::Fields& fields) {
    fields("HighLight", HighLight)("highLightSprit0", highLightSprit0)("highLightSprit1", highLightSprit1)(
        "highLightSprit2", highLightSprit2)("highLightSprit3", highLightSprit3)("highLightSprit4", highLightSprit4)(
        "highLightSprit5", highLightSprit5)("highLightSprit6", highLightSprit6)("highLightSprit7", highLightSprit7)(
        "emptyLightSprit", emptyLightSprit);
}

const HighLightLook& HighLightExampleComp::LookOf(int index) const {
    const HighLightLook* looks[kExampleCount] = {&highLightSprit0, &highLightSprit1, &highLightSprit2,
                                                 &highLightSprit3, &highLightSprit4, &highLightSprit5,
                                                 &highLightSprit6, &highLightSprit7};
    // Two fallbacks in order. Index 0 or one out of range, such as 9, takes the first look; then a
    // look with a negative pattern gives way to `emptyLightSprit`. So index 3 without an example
    // shows the empty look, not the first.
    const HighLightLook& chosen = index >= 1 && index < kExampleCount ? *looks[index] : highLightSprit0;
    return chosen.pattern >= 0 ? chosen : emptyLightSprit;
}

void HighLightExampleComp::SetHighLightIndex(int index) {
    engine::ui::Image* image = HighLight.Get();
    if (!image) return;
    const HighLightLook& look = LookOf(index);
    // Created on first use and then redrawn in place for later indices. If creation fails, the
    // image is left as it was.
    if (!m_Texture)
        m_Texture =
            engine::Texture::Create(kExampleSize, kExampleSize, engine::TextureFormat::RGBA8, "HighLightExample");
    if (!m_Texture) return;
    std::span<std::uint8_t> pixels = m_Texture->Pixels();
    for (int y = 0; y < kExampleSize; ++y) {
        for (int x = 0; x < kExampleSize; ++x) {
            // Samples at pixel centres. With 96 pixels for 6 cells, a cell is 16 pixels wide: x 0
            // gives 0.03125 and x 95 gives 5.96875.
            const float u = (x + 0.5f) / kExampleSize * kExampleCells;
            const float v = (y + 0.5f) / kExampleSize * kExampleCells;
            const glm::vec4 c = glm::mix(look.color1, look.color2, PatternAt(look.pattern, u, v));
            // Rows follow one another without gaps, four bytes to a pixel: x 2, y 1 is pixel 98
            // and starts at byte 392.
            std::uint8_t* p = &pixels[static_cast<std::size_t>(x + y * kExampleSize) * 4];
            p[0] = Byte(c.r);
            p[1] = Byte(c.g);
            p[2] = Byte(c.b);
            p[3] = Byte(c.a);
        }
    }
    // A texture made earlier holds the last look on the GPU: the new pixels go up only once marked.
    m_Texture->MarkDirty();
    m_Texture->Apply();
    // The image receives a plain pointer while `m_Texture` keeps ownership, so this component has
    // to live as long as the image draws the texture.
    image->texture = m_Texture.get();
    image->color = glm::vec4(1);
    image->SetVerticesDirty();
}

void HighLightSelectItem::Describe(engine::Fields& fields) {
    fields("btn", btn)("bg", bg)("selectedObj", selectedObj)("selectColor", selectColor)("CurIndex", CurIndex);
}

void HighLightSelectItem::OnInit() {
    if (engine::ui::Button* button = btn.Get())
        button->onClick.Add(engine::Delegate<void()>(this, &HighLightSelectItem::OnClick));
}

void HighLightSelectItem::OnClick() {
    if (btnHandle) btnHandle(CurIndex);
}

void HighLightSelectItem::SetStatus(int selectedIndex) {
    // Each item compares for itself, so passing the new index to all of them also clears the old
    // mark. Two items with the same `CurIndex` would both be marked.
    const bool selected = CurIndex == selectedIndex;
    if (engine::ui::Image* image = bg.Get()) {
        image->color = selected ? selectColor : glm::vec4(1);
        image->SetVerticesDirty();
    }
    if (selectedObj) selectedObj->SetActive(selected);
}

bool HighLightSelectItem::IsSelected() const {
    // Reads the mark, not the index, so an item without `selectedObj` reports false even when
    // chosen.
    return selectedObj && selectedObj->activeSelf();
}

void HighLightSetItem::Describe(engine::Fields& fields) {
    fields("btn", btn)("highLightExampleComp", highLightExampleComp);
}

void HighLightSetItem::OnInit() {
    if (engine::ui::Button* button = btn.Get())
        button->onClick.Add(engine::Delegate<void()>(this, &HighLightSetItem::OnClick));
    GameEventManager::RegistEvent(GameEventType::Data_SettingValueChanged_,
                                  EventHandler(this, &HighLightSetItem::OnSettingChanged));
    ShowStored();
}

void HighLightSetItem::OnDestroy() {
    // Has to name the same object and method as the registration in `OnInit`; a handler left
    // behind would be called on a destroyed row.
    GameEventManager::RemoveEvent(GameEventType::Data_SettingValueChanged_,
                                  EventHandler(this, &HighLightSetItem::OnSettingChanged));
}

void HighLightSetItem::OnClick() {
    if (btnHandler) btnHandler();
}

void HighLightSetItem::OnSettingChanged(const std::any& payload) {
    // The pointer form of `any_cast` yields null for a payload of another type instead of
    // throwing, so such an event is ignored.
    const auto* args = std::any_cast<GameEventArgs::SettingValueChangedArgs>(&payload);
    if (args && args->settingType == SettingType::highlight) ShowStored();
}

void HighLightSetItem::ShowStored() {
    if (HighLightExampleComp* example = highLightExampleComp.Get())
        example->SetHighLightIndex(UIConfigHelper::paintHighlightTextureIndex());
}

void Panel_PaintHighLightSelect::Describe(engine::Fields& fields) {
    BaseWindow::Describe(fields);
    fields("panel", panel)("contentPanel", contentPanel)("scrollRect", scrollRect)(
        "highLightSelectItems", highLightSelectItems)("closeBtn", closeBtn)("confirmBtn", confirmBtn);
}

void Panel_PaintHighLightSelect::ShowView() {
    UIManager::Instance().ShowWindow<Panel_PaintHighLightSelect>(nullptr);
}

float Panel_PaintHighLightSelect::ScrollPositionOf(int index) {
    // Index 2 gives 0.5; 4 and above all give 1, the end of the list.
    return std::clamp(static_cast<float>(index) * 0.25f, 0.0f, 1.0f);
}

void Panel_PaintHighLightSelect::OnInitProperty(UIWindowProperty& property) {
    property.windowType = UIWindowType::Popup;
    property.bgMaskMode = UIWindowBgMaskMode::Black;
}

void Panel_PaintHighLightSelect::OnInit() {
    for (const auto& handle : highLightSelectItems) {
        if (HighLightSelectItem* item = handle.Get()) {
            item->btnHandle = engine::Delegate<void(int)>(this, &Panel_PaintHighLightSelect::OnItemSelect);
            item->Init();
            // Each choice's look depends only on its own `CurIndex`, so it is drawn once here and
            // not at every show.
            if (auto* example = item->gameObject().GetComponentInChildren<HighLightExampleComp>(true))
                example->SetHighLightIndex(item->CurIndex);
        }
    }
    if (engine::ui::Button* close = closeBtn.Get())
        close->onClick.Add(Action(this, &Panel_PaintHighLightSelect::OnClose));
    if (engine::ui::Button* confirm = confirmBtn.Get())
        confirm->onClick.Add(Action(this, &Panel_PaintHighLightSelect::OnConfirm));
}

void Panel_PaintHighLightSelect::OnBeforeShow(const UIWindowContextData*) {
    // Starting from the stored index drops a choice left unconfirmed at the last show.
    curIndex = UIConfigHelper::paintHighlightTextureIndex();
    if (engine::ui::ScrollRect* list = scrollRect.Get()) {
        // A scroll still running would go on moving the list after the reset. From position 0,
        // `RefreshView` then glides to the stored choice.
        engine::Tweens::KillTarget(list);
        list->StopMovement();
        list->SetHorizontalNormalizedPosition(0);
    }
    RefreshView();
}

void Panel_PaintHighLightSelect::RefreshView() {
    for (const auto& handle : highLightSelectItems)
        if (HighLightSelectItem* item = handle.Get()) item->SetStatus(curIndex);
    engine::ui::ScrollRect* list = scrollRect.Get();
    if (!list) return;
    // On quick taps the earlier scroll would compete with the new one for the position. It is
    // found through the target set at the end of the chain below.
    engine::Tweens::KillTarget(list);
    // The scroll outlasts this call, so the lambdas hold a handle, not the raw pointer: if the
    // list is destroyed meanwhile, they read 0 and write nothing.
    const engine::Handle<engine::ui::ScrollRect> handle(list);
    engine::Tweens::To<float>([handle] { return handle ? handle->horizontalNormalizedPosition() : 0.0f; },
                              [handle](const float& x) {
                                  if (handle) handle->SetHorizontalNormalizedPosition(x);
                              },
                              ScrollPositionOf(curIndex), kScrollSeconds)
        .SetTarget(engine::Handle<engine::Tracked>(list));
}

void Panel_PaintHighLightSelect::OnItemSelect(int index) {
    if (IsLock()) return;
    curIndex = index;
    RefreshView();
}

void Panel_PaintHighLightSelect::OnConfirm() {
    if (IsLock()) return;
    // Confirming the look already stored just closes the window, with no write and no event.
    if (curIndex != UIConfigHelper::paintHighlightTextureIndex()) {
        // Must precede the dispatch, because `HighLightSetItem` ignores the index in the event and
        // reads the stored one. The event's index is read back too, so it carries what the
        // configuration really holds.
        UIConfigHelper::SetPaintHighlightTextureIndex(curIndex);
        GameEventArgs::SettingValueChangedArgs args;
        args.settingType = SettingType::highlight;
        args.highlightIndex = UIConfigHelper::paintHighlightTextureIndex();
        GameEventManager::DispatchEvent(GameEventType::Data_SettingValueChanged_, args);
    }
    Hide();
}

void Panel_PaintHighLightSelect::OnClose() {
    if (!IsLock()) Hide();
}

void Panel_PaintHighLightSelect::OnAndroidBackDown() {
    OnClose();
}

void Panel_PaintHighLightSelect::OnClickBgMask() {
    // Tapping beside the panel counts as closing, so the marked choice is not stored.
    OnClose();
}

void Panel_PaintHighLightSelect::EnterAnimation(const UIWindowContextData*, Action onComplete) {
    // Moves `panel`, not `contentPanel`; `onComplete` is passed on because nothing else here
    // reports the end.
    UITweenHelper::PopViewMoveUp(panel.Get(), BgMask(), std::move(onComplete), true);
}

void Panel_PaintHighLightSelect::ExitAnimation(const UIWindowContextData*, Action onComplete) {
    UITweenHelper::PopViewMoveDown(panel.Get(), BgMask(), std::move(onComplete));
}

} // namespace pv
