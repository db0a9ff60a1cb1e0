#include "game/paint/canvas/PaintSetting.h"

#include "engine/core/Text.h"

namespace pv {

void PaintSetting::ApplyBgGrayFactorConfig(std::string_view configStr) {
    bgGrayFactor = 0;
    // The catalogue writes "0.5" whatever the device's language, so the number is read without the locale.
    if (const auto value = engine::ParseFloat(configStr)) bgGrayFactor = *value;
}

} // namespace pv
