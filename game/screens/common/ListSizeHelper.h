#pragma once

// The metrics of the picture lists (paddings, cell sizes, spacing, row widths) for phones and tablets, in canvas units:
// design values scaled by the canvas width over the design width. Main thread only.

#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/core/EnumNames.h"

namespace pv {

ENGINE_ENUM(ListAdaptType, std::int32_t, normal = 0, pad = 1);

class ListSizeHelper {
public:
    /// What the metrics follow: the UI canvas size, whether the device counts as a tablet, and the notch height.
    struct ScreenInfo {
        glm::vec2 canvasSize{1080, 1920};
        bool isPad = false;
        float notchHeight = 0;
    };

    static constexpr float orgin_normal_listPadding_LR = 35;
    static constexpr float orgin_pad_listPadding_LR = 63;
    static constexpr glm::vec2 orgin_normal_listItem_Space{30, 30};
    static constexpr glm::vec2 orgin_pad_listItem_Space{30, 30};
    static constexpr float orgin_normal_oneRawItem_width = 1010;
    static constexpr float orgin_pad_oneRawItem_width = 1410;
    static constexpr glm::vec2 orgin_normal_item_Size{490, 490};
    static constexpr glm::vec2 orgin_pad_item_Size{450, 450};
    static constexpr glm::vec2 dailyBigSize{1010, 650};
    static constexpr glm::vec2 dailyBigSize_Pad{1410, 700};
    static constexpr glm::vec2 dailyMonthSize{1010, 85};
    static constexpr float origin_EndTip_Height = 440;
    static constexpr float orgin_Insert_Tip_Height = 510;
    static constexpr float orgin_ListEnd_Space_Height = 290;

    static ListAdaptType GetListAdaptType();
    static float GetListItemScaleX(ListAdaptType adaptType);
    static float Get_Real_ListPadding_LR(ListAdaptType listAdapt);
    static glm::vec2 Get_Real_ListItem_Space(ListAdaptType listAdapt);
    static float Get_Real_OneRawItem_Width(ListAdaptType listAdapt);
    static float Get_Real_OneRawItem_Scale(ListAdaptType listAdapt);
    static glm::vec2 Get_Real_Item_Size(ListAdaptType listAdapt);
    static float Get_Real_Item_Scale(ListAdaptType listAdapt);
    static glm::vec2 Get_Orgin_DailyBig_Size(ListAdaptType listAdapt);
    static glm::vec2 Get_Real_DailyBig_Size(ListAdaptType listAdapt);
    static glm::vec2 Get_Real_DailyMonth_Size(ListAdaptType listAdapt);
    /// Full row width; the heights are not scaled.
    static glm::vec2 Get_Real_EndTip_Size(ListAdaptType listAdapt);
    static glm::vec2 Get_Real_InsertLoading_Size(ListAdaptType listAdapt);
    static glm::vec2 Get_Real_ListEnd_Space_Size(ListAdaptType listAdapt);
    /// Where the top buttons sit: x is the list padding (worked out once per run), y 55 below the top, plus the
    /// notch when asked.
    static glm::vec2 Get_TopBtn_Dictanch(bool includeNotch);
    /// Forgets the cached x of the top buttons (a new run).
    static void Reset() { topBtnPos_X = 0; }
    /// The screen the metrics follow: the UI's canvas (the screen's pixels without the UI), the game's tablet test
    /// and its notch.
    static ScreenInfo Screen();

private:
    static inline float topBtnPos_X = 0;
};

} // namespace pv
