/*
 * Turns phone or pad design constants into canvas sizes for list cells, rows and gaps. The scaled
 * metrics multiply their constant by GetListItemScaleX, which reads the canvas width on each call,
 * so they follow a canvas that changes size. The x cached by Get_TopBtn_Dictanch does not; it
 * holds until Reset.
 */
#include "game/screens/common/ListSizeHelper.h"

#include "framework/runtime/core/AppSetting.h"
#include "game/core/util/GameUtil.h"

namespace pv {

ListSizeHelper::ScreenInfo ListSizeHelper::Screen() {
    return {.canvasSize = GameUtil::GetUICanvasSize(),
            .isPad = GameUtil::IsPad(),
            .notchHeight = GameUtil::GetNotchHeight()};
}

ListAdaptType ListSizeHelper::GetListAdaptType() {
    return Screen().isPad ? ListAdaptType::pad : ListAdaptType::normal;
}

float ListSizeHelper::GetListItemScaleX(ListAdaptType adaptType) {
    const float design = adaptType == ListAdaptType::pad ? AppSetting::designWidth_Pad : AppSetting::designWidth;
    const float width = Screen().canvasSize.x;
    // A canvas twice the design width gives 2. A width of 0 or less gives 1, so the metrics fall
    // back to their design values instead of collapsing to 0.
    return width > 0 ? width / design : 1.0f;
}

float ListSizeHelper::Get_Real_ListPadding_LR(ListAdaptType listAdapt) {
    const float padding = listAdapt == ListAdaptType::pad ? orgin_pad_listPadding_LR : orgin_normal_listPadding_LR;
    return padding * GetListItemScaleX(listAdapt);
}

glm::vec2 ListSizeHelper::Get_Real_ListItem_Space(ListAdaptType listAdapt) {
    const glm::vec2 space = listAdapt == ListAdaptType::pad ? orgin_pad_listItem_Space : orgin_normal_listItem_Space;
    return space * GetListItemScaleX(listAdapt);
}

float ListSizeHelper::Get_Real_OneRawItem_Width(ListAdaptType listAdapt) {
    const float width = listAdapt == ListAdaptType::pad ? orgin_pad_oneRawItem_width : orgin_normal_oneRawItem_width;
    return width * GetListItemScaleX(listAdapt);
}

float ListSizeHelper::Get_Real_OneRawItem_Scale(ListAdaptType listAdapt) {
    const float scale = GetListItemScaleX(listAdapt);
    // The pad result is relative to the phone row: 1010 * (1410 / 1010) * scale gives the same
    // width as Get_Real_OneRawItem_Width.
    return listAdapt == ListAdaptType::pad ? orgin_pad_oneRawItem_width / orgin_normal_oneRawItem_width * scale : scale;
}

glm::vec2 ListSizeHelper::Get_Real_Item_Size(ListAdaptType listAdapt) {
    // The constants fit together: two phone cells and a gap fill a row, 490 + 30 + 490 = 1010, and
    // so do three pad cells and two gaps, 3 * 450 + 2 * 30 = 1410. Change one and the others must
    // follow.
    const glm::vec2 size = listAdapt == ListAdaptType::pad ? orgin_pad_item_Size : orgin_normal_item_Size;
    return size * GetListItemScaleX(listAdapt);
}

float ListSizeHelper::Get_Real_Item_Scale(ListAdaptType listAdapt) {
    const float scale = GetListItemScaleX(listAdapt);
    // Only the widths are compared, which is enough while both cells are square; on a pad the
    // factor is 450 / 490, about 0.92.
    return listAdapt == ListAdaptType::pad ? orgin_pad_item_Size.x / orgin_normal_item_Size.x * scale : scale;
}

glm::vec2 ListSizeHelper::Get_Orgin_DailyBig_Size(ListAdaptType listAdapt) {
    return listAdapt == ListAdaptType::pad ? dailyBigSize_Pad : dailyBigSize;
}

glm::vec2 ListSizeHelper::Get_Real_DailyBig_Size(ListAdaptType listAdapt) {
    return Get_Orgin_DailyBig_Size(listAdapt) * GetListItemScaleX(listAdapt);
}

glm::vec2 ListSizeHelper::Get_Real_DailyMonth_Size(ListAdaptType listAdapt) {
    // There is one size for both types, so the row scale widens it on a pad: at scale 1 it becomes
    // 1410 x about 118.7.
    return dailyMonthSize * Get_Real_OneRawItem_Scale(listAdapt);
}

glm::vec2 ListSizeHelper::Get_Real_EndTip_Size(ListAdaptType listAdapt) {
    return {Get_Real_OneRawItem_Width(listAdapt), origin_EndTip_Height};
}

glm::vec2 ListSizeHelper::Get_Real_InsertLoading_Size(ListAdaptType listAdapt) {
    return {Get_Real_OneRawItem_Width(listAdapt), orgin_Insert_Tip_Height};
}

glm::vec2 ListSizeHelper::Get_Real_ListEnd_Space_Size(ListAdaptType listAdapt) {
    return {Get_Real_OneRawItem_Width(listAdapt), orgin_ListEnd_Space_Height};
}

glm::vec2 ListSizeHelper::Get_TopBtn_Dictanch(bool includeNotch) {
    // 0 means not worked out yet; the design paddings are 35 and 63, so a real result is not 0.
    if (topBtnPos_X == 0) topBtnPos_X = Get_Real_ListPadding_LR(GetListAdaptType());
    float y = 55;
    if (includeNotch) y += Screen().notchHeight;
    return {topBtnPos_X, y};
}

} // namespace pv
