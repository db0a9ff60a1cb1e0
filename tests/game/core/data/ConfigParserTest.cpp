/*
 * Checks how ConfigParser turns a JSON config into typed rows and leaves out those it cannot use.
 * The language table travels inside the JSON as a zip in Base64, so the test packs one first.
 */
#include "game/core/data/ConfigParser.h"

#include <gtest/gtest.h>

#include "engine/core/Crypto.h"
#include "framework/runtime/io/ZipHelper.h"

namespace pv {
namespace {

TEST(ConfigParserTest, BannersOfUnknownKindsAndGotosWithoutATargetAreDropped) {
    auto zipped = ZipHelper::ZipCompress(
        engine::AsBytes(R"({"Language": [{"c_id": "k", "c_english": "Key", "c_chs": "键"}]})"), "language.json");
    ASSERT_TRUE(zipped);
    // Braces are doubled for fmt; the single pair takes the packed language table.
    const std::string json = fmt::format(R"({{"Global": [{{"c_id": 1, "c_data": "x"}}, {{"c_id": 2, "c_data": ""}}],
        "Banner": [{{"c_id": 1, "c_type": "daily", "c_color": "255,0,0", "c_end_date": "bad"}},
                   {{"c_id": 2, "c_type": "goto"}}, {{"c_id": 3, "c_type": "goto", "c_goto": "setting"}},
                   {{"c_id": 4, "c_type": "nonsense"}}],
        "Language": "{}"}})",
                                         engine::Base64Encode(*zipped));
    auto total = ConfigParser::Parse(json);
    ASSERT_TRUE(total);
    ASSERT_EQ(total->globalDatas.size(), 1u);
    // Banners 1 and 3 remain: 2 has no target and 4 an unknown type.
    ASSERT_EQ(total->bannerDatas.size(), 2u);
    EXPECT_EQ(total->bannerDatas[0].cover_color, glm::vec4(1, 0, 0, 1));
    // A missing start date becomes 1970 and the unreadable end date 3008, so the banner stays
    // valid.
    EXPECT_EQ(total->bannerDatas[0].validDate.Year(), 1970);
    EXPECT_EQ(total->bannerDatas[0].endDate.Year(), 3008);
    EXPECT_EQ(total->bannerDatas[1].gotoType, BannerGotoType::Setting);
    ASSERT_EQ(total->languageDatas.size(), 1u);
    EXPECT_EQ(total->languageDatas[0].c_chinese_simple, "键");

    std::string text;
    EXPECT_FALSE(ConfigParser::ParseCompressdBytes(engine::AsBytes("not a zip"), text));
    // Two parts are too few for a colour, which gives opaque white.
    EXPECT_EQ(ConfigParserUtil::StringToIntRGBAColor("1,2"), glm::vec4(1, 1, 1, 1));
}

} // namespace
} // namespace pv
