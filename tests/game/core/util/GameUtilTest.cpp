#include "game/core/util/GameUtil.h"

#include <gtest/gtest.h>

namespace pv {
namespace {

using engine::DateTime;

DateTime At(int y, int mo, int d, int h = 0, int mi = 0) {
    return *DateTime::FromParts(y, mo, d, h, mi);
}

class GameUtilTest : public ::testing::Test {
protected:
    void SetUp() override { engine::SetLocalTimeZone(engine::FixedTimeZone(120)); }
    void TearDown() override { engine::SetLocalTimeZone({}); }
};

TEST_F(GameUtilTest, DaysCompareOnTheCalendar) {
    EXPECT_EQ(GameUtil::CompareDay(At(2024, 3, 5, 23, 59), At(2024, 3, 6, 0, 1)), 1);
    EXPECT_EQ(GameUtil::CompareDay(At(2024, 3, 6, 0, 1), At(2024, 3, 5, 23, 59)), -1);
    EXPECT_EQ(GameUtil::CompareDay(At(2024, 3, 5, 1), At(2024, 3, 5, 23)), 0);
    EXPECT_EQ(GameUtil::CalculateDayInterval(At(2024, 3, 6, 0, 1), At(2024, 2, 28, 23)), 7);
}

TEST_F(GameUtilTest, TimestampsCountFromTheLocalEpochAndIgnoreCountsBeyondTheCalendar) {
    // Two hours east of UTC: local 1970-01-01 02:00 is the epoch.
    EXPECT_EQ(GameUtil::GetTimestampFromDateTime(At(1970, 1, 1, 2)), 0);
    EXPECT_EQ(GameUtil::GetTimestampFromDateTime(At(2024, 3, 5, 2)), 1709596800);
    EXPECT_EQ(GameUtil::GetDateTimeFromTimestamp(1709596800), At(2024, 3, 5, 2));

    DateTime parsed;
    EXPECT_TRUE(GameUtil::TryGetDateTimeFromTimestamp("1709596800", parsed));
    EXPECT_EQ(parsed, At(2024, 3, 5, 2));
    for (std::string_view bad : {"", "12a", "9223372036854775807", "-9223372036854775808"}) {
        EXPECT_FALSE(GameUtil::TryGetDateTimeFromTimestamp(bad, parsed)) << bad;
        EXPECT_EQ(parsed, At(1970, 1, 1)) << bad;
    }
}

TEST_F(GameUtilTest, DigestsAndTexts) {
    EXPECT_EQ(GameUtil::ComputeMD5FromBytes({}, true), std::nullopt);
    const auto abc = engine::AsBytes("abc");
    EXPECT_EQ(GameUtil::ComputeMD5FromBytes(abc, false), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(GameUtil::ComputeMD5FromBytes(abc, true), "kAFQmDzST7DWlj99KOF/cg==");
    EXPECT_TRUE(GameUtil::VerifyMD5("kAFQmDzST7DWlj99KOF/cg==", abc, true));
    EXPECT_FALSE(GameUtil::VerifyMD5("kAFQmDzST7DWlj99KOF/cg==", {}, true));

    EXPECT_EQ(GameUtil::TimeSecondsToString(59, false), "00:59");
    EXPECT_EQ(GameUtil::TimeSecondsToString(3600, false), "01:00:00");
    EXPECT_EQ(GameUtil::TimeSecondsToString(-5, true), "00:00:00");
    EXPECT_TRUE(GameUtil::IsNumber("0123"));
    EXPECT_FALSE(GameUtil::IsNumber("-1"));
    EXPECT_FALSE(GameUtil::IsNumber(""));
}

} // namespace
} // namespace pv
