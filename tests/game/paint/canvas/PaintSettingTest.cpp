/*
 * Checks that the configured background grey is taken only when the whole text is a number, and
 * becomes 0 otherwise.
 */
#include "game/paint/canvas/PaintSetting.h"

#include <string>

#include <gtest/gtest.h>

namespace pv {
namespace {

TEST(PaintSetting, TheBackgroundGreyIsADotDecimalNumberOrZero) {
    const struct {
        std::string text;
        float factor;
    } cases[] = {{"0.35", 0.35f}, {"1", 1.0f}, {"", 0.0f}, {"0,35", 0.0f}, {"grey", 0.0f}, {"0.35 ", 0.0f}};
    for (const auto& c : cases) {
        // Starts from a value that no case expects, so a rejected text has to write 0 and can't
        // just leave the old factor.
        PaintSetting::bgGrayFactor = 0.9f;
        PaintSetting::ApplyBgGrayFactorConfig(c.text);
        EXPECT_FLOAT_EQ(PaintSetting::bgGrayFactor, c.factor) << '"' << c.text << '"';
    }
    PaintSetting::bgGrayFactor = 0;
}

} // namespace
} // namespace pv
