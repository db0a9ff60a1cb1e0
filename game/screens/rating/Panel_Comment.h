#pragma once

// The rating window, a bottom sheet: five stars and a button that rates in the store with all five, or opens the
// support mail with fewer. It is destroyed once hidden, so every showing builds it anew. Main thread only.

#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Handle.h"
#include "game/screens/popups/PopupSheet.h"

namespace engine::ui {
class Button;
class RectTransform;
} // namespace engine::ui

namespace pv {

class GrayBgBtn;
class StarItem;

class Panel_Comment : public PopupSheet {
public:
    static constexpr std::string_view kPackagePath = "Assets/BundleRes/Settings/Panel_Comment.yaml";
    /// The stars the player gave (0: never rated), and whether the window was queued once.
    static constexpr std::string_view CommentStarCountKey = "CommentStarCount";
    static constexpr std::string_view IsShownCommentWindow = "IsShownCommentWindow";

    engine::Handle<engine::Object> starGroup;
    engine::Handle<GrayBgBtn> rateBtn;
    engine::Handle<engine::ui::Button> closeBtn;
    /// The star's colour when given and when not.
    glm::vec4 sprite_star{1, 0.788f, 0.361f, 1};
    glm::vec4 sprite_emptyStar{0.82f, 0.8f, 0.89f, 1};

    int StarCount() const { return _starCount; }
    int StarTotal() const { return static_cast<int>(_starItems.size()); }
    /// True once every star is given.
    bool CanRate(int star) const { return star >= StarTotal(); }
    void SetStarCount(int count);

    void Describe(engine::Fields& fields) override;

protected:
    void OnInitProperty(UIWindowProperty& property) override;
    void OnInitEnd() override;
    void OnBeforeShow(const UIWindowContextData* showData) override;
    void OnAfterHide(const UIWindowContextData* hideData) override;
    void OnAndroidBackDown() override;

private:
    void OnStarClick(StarItem* star);
    void OnRateClick();
    void OnCloseClick();

    int _starCount = 0;
    std::vector<engine::Handle<StarItem>> _starItems;
};

} // namespace pv
