/*
 * Checks the GameUtil helpers that need no window: calendar days, timestamps, digests, text
 * formatting, level numbers and random picks. The fixture pins the local time zone, so timestamp
 * results do not depend on the machine. Random picks are judged by what must hold for any draw,
 * not by a particular outcome.
 */
#include "game/core/util/GameUtil.h"

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/Files.h"

namespace pv {
namespace {

using engine::DateTime;

// The result of FromParts is dereferenced unchecked, so the parts must form a real date and time.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0) {
    return *DateTime::FromParts(y, mo, d, h, mi);
}

// The zone is set for the whole process, so TearDown resets it. The 120 is in minutes, two hours
// east.
class GameUtilTest : public ::testing::Test {
protected:
    void SetUp() override { engine::SetLocalTimeZone(engine::FixedTimeZone(120)); }
    void TearDown() override { engine::SetLocalTimeZone({}); }
};

// The sign is that of the second day minus the first. Two minutes across midnight count as a day,
// 22 hours within one date as none.
TEST_F(GameUtilTest, DaysCompareOnTheCalendar) {
    EXPECT_EQ(GameUtil::CompareDay(At(2024, 3, 5, 23, 59), At(2024, 3, 6, 0, 1)), 1);
    EXPECT_EQ(GameUtil::CompareDay(At(2024, 3, 6, 0, 1), At(2024, 3, 5, 23, 59)), -1);
    EXPECT_EQ(GameUtil::CompareDay(At(2024, 3, 5, 1), At(2024, 3, 5, 23)), 0);
    // Only about six days and an hour pass, but seven dates are crossed, as 2024 has a 29
    // February.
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
    // The last two are the limits of a 64-bit integer: they parse as numbers but lie far outside
    // the calendar. A failure overwrites the output with plain 1970-01-01 00:00, without the
    // zone's two hours.
    for (std::string_view bad : {"", "12a", "9223372036854775807", "-9223372036854775808"}) {
        EXPECT_FALSE(GameUtil::TryGetDateTimeFromTimestamp(bad, parsed)) << bad;
        EXPECT_EQ(parsed, At(1970, 1, 1)) << bad;
    }
}

// No bytes means no digest, not the digest of an empty input, so verifying empty data fails too.
// The flag chooses Base64 over lower-case hex for the same 16 bytes.
TEST_F(GameUtilTest, DigestsAndTexts) {
    EXPECT_EQ(GameUtil::ComputeMD5FromBytes({}, true), std::nullopt);
    const auto abc = engine::AsBytes("abc");
    EXPECT_EQ(GameUtil::ComputeMD5FromBytes(abc, false), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(GameUtil::ComputeMD5FromBytes(abc, true), "kAFQmDzST7DWlj99KOF/cg==");
    EXPECT_TRUE(GameUtil::VerifyMD5("kAFQmDzST7DWlj99KOF/cg==", abc, true));
    EXPECT_FALSE(GameUtil::VerifyMD5("kAFQmDzST7DWlj99KOF/cg==", {}, true));

    // Hours appear from 3600 seconds on, or when the flag asks for them. Negative times show as
    // zero.
    EXPECT_EQ(GameUtil::TimeSecondsToString(59, false), "00:59");
    EXPECT_EQ(GameUtil::TimeSecondsToString(3600, false), "01:00:00");
    EXPECT_EQ(GameUtil::TimeSecondsToString(-5, true), "00:00:00");
    EXPECT_TRUE(GameUtil::IsNumber("0123"));
    EXPECT_FALSE(GameUtil::IsNumber("-1"));
    EXPECT_FALSE(GameUtil::IsNumber(""));

    // The process id keeps test runs going on at once from sharing the file.
    const auto file = std::filesystem::temp_directory_path() / ("pv-md5-" + std::to_string(::getpid()));
    ASSERT_TRUE(engine::WriteFileAtomic(file, abc, false));
    EXPECT_EQ(GameUtil::ComputeMD5FromFile(file, false), "900150983cd24fb0d6963f7d28e17f72");
    std::filesystem::remove(file);
    EXPECT_EQ(GameUtil::ComputeMD5FromFile(file, true), std::nullopt);
    EXPECT_EQ(GameUtil::ComputeMD5FromFile("", true), std::nullopt);

    // Spaces around the address are tolerated. The part after the last dot can be too short, as
    // "c" is, or too long, as "toolong" is.
    for (const auto& [text, email] : std::vector<std::pair<const char*, bool>>{{" ann.lee@mail.example.com ", true},
                                                                               {"a_b-c@x.io", true},
                                                                               {"no-at.example.com", false},
                                                                               {"ann@example.c", false},
                                                                               {"ann@example.toolong", false},
                                                                               {"", false}})
        EXPECT_EQ(GameUtil::IsEmail(text), email) << text;
    EXPECT_EQ(GameUtil::ReplaceBreakingSpaceToNonBreakingSpace("a b  c"), "a\u00A0b\u00A0\u00A0c");
    EXPECT_EQ(GameUtil::ReplaceBreakingSpaceToNonBreakingSpace(""), "");
    // 1536 / 1000 = 1.536, which one decimal makes 1.5.
    EXPECT_FLOAT_EQ(GameUtil::BytesCountToKB(1536, 1), 1.5f) << "thousands, not 1024s";
    EXPECT_FLOAT_EQ(GameUtil::BytesCountToKB(1234567, 2), 1234.57f);
    EXPECT_EQ(GameUtil::Color255(255, 0, 51, 255), glm::vec4(1, 0, 0.2f, 1));
    EXPECT_EQ(GameUtil::ParseToDateTime("2024-03-05 10:30", At(2000, 1, 1)), At(2024, 3, 5, 10, 30));
    // Text that is no date returns the fallback passed in.
    EXPECT_EQ(GameUtil::ParseToDateTime("soon", At(2000, 1, 1)), At(2000, 1, 1));
    int stage = 0, index = 0;
    GameUtil::GetLevelNumberInfo(10001, stage, index);
    EXPECT_EQ(std::pair(stage, index), std::pair(1, 1));
    // Sixteen levels after 10001 the stage has moved on by two and the index is back at 1.
    GameUtil::GetLevelNumberInfo(10017, stage, index);
    EXPECT_EQ(std::pair(stage, index), std::pair(3, 1));
}

// With the third argument true the picks come from a copy; with false they leave the caller's
// list. Asking for more than the list holds gives no result.
TEST_F(GameUtilTest, RandomPicksAreDistinctAndTakeFromTheListUnlessItIsCopied) {
    std::vector<int> list{1, 2, 3, 4, 5};
    EXPECT_FALSE(GameUtil::RandomFromList(&list, 6, true, false));
    // The element type is spelled out because it cannot be deduced from nullptr.
    EXPECT_FALSE(GameUtil::RandomFromList<int>(nullptr, 1, true, false));
    auto picks = GameUtil::RandomFromList(&list, 5, true, false);
    ASSERT_TRUE(picks);
    // The order is random, so the picks are sorted; drawing all five without repeats must give the
    // whole list back.
    std::sort(picks->begin(), picks->end());
    EXPECT_EQ(*picks, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(list.size(), 5u) << "a copy was picked from";
    picks = GameUtil::RandomFromList(&list, 2, false, false);
    ASSERT_EQ(picks->size(), 2u);
    EXPECT_EQ(list.size(), 3u) << "the caller's list gave up its picks";
    for (int pick : *picks)
        EXPECT_EQ(std::count(list.begin(), list.end(), pick), 0);
}

} // namespace
} // namespace pv
