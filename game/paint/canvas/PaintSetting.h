#pragma once

#include <string_view>

#include "game/paint/processing/TextureProcessTask.h"

namespace pv {

/// When the highlight of a selected colour group blinks.
enum class RoomGroupHighlightBlinkType { None = 0, EveryTime = 1, EveryTimeNotSame = 2, Once = 3 };
/// Which room number labels always show, whatever the zoom.
enum class RoomNumberShowType { Normal = 0, AlwaysShowBigNumber = 1 };

/// Process-wide tuning of painting; the start of every picture overwrites `AllowPaintTween`, `roomNumberShowType`,
/// `paintHitCheckRadius` and `bgGrayFactor`. Main thread.
struct PaintSetting {
    static inline bool AllowPaintTween = true;
    static inline bool AllowUsePremultipliedLineTex = true;
    static inline RoomGroupSortType roomGroupSortType = RoomGroupSortType::RoomDesc;
    static inline RoomGroupHighlightBlinkType roomGroupHighlightBlinkType = RoomGroupHighlightBlinkType::None;
    static inline RoomNumberShowType roomNumberShowType = RoomNumberShowType::Normal;
    /// Grey tint of unpainted areas; used clamped to 0..1.
    static inline float bgGrayFactor = 0;
    static inline float paintScale_Min = 0.7f;
    static inline float paintScale_Max = 20;
    static inline float paintScale_Min_APScene = 0.8f;
    static inline float paintScale_Max_APScene = 8;
    /// Screen pixels, for a screen 1080 pixels wide, of the search around a tap.
    static inline int paintHitCheckRadius = 102;

    /// The picture's background-grey setting from the catalogue: a number in the locale-free form, else 0.
    static void ApplyBgGrayFactorConfig(std::string_view configStr);
};

} // namespace pv
