/*
 * Checks how categories take in the server's name map and tab order, and how picture records are
 * copied and read from JSON. The fixture takes a bare proxy through Init, Load, Decode and Parse
 * in an empty folder, so each category test starts from the defaults.
 */
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Records.h"
#include "game/core/catalogue/NetCategoryDataProxy.h"
#include "game/core/catalogue/PicData.h"
#include "game/core/data/ConfigDataProxy.h"
#include "tests/game/core/CoreTestSupport.h"

namespace pv {
namespace {

class NetCategoryTest : public test::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        proxy.Init();
        proxy.Load();
        proxy.Decode();
        proxy.Parse();
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& category : proxy.GetAllPicClass())
            names.push_back(fmt::format("{}:{}", category->id(), category->name()));
        return names;
    }
    NetCategoryDataProxy proxy;
};

TEST_F(NetCategoryTest, TheServerMapAddsOrRenamesOnlyWellFormedPositiveEntries) {
    // Entries are split at "|" into a name and an id. Only "Animal,2" and "Dog,30" have both with
    // a positive id; "Fantasy,2" then renames the first, which leaves two saved entries.
    proxy.ApplyClassMap("Animal,2|,|Love|Cartoon,x|Art,-3|Dog,30");
    proxy.ApplyClassMap("Fantasy,2");
    EXPECT_EQ(proxy.GetPicClassById(2)->name(), "Fantasy");
    EXPECT_EQ(proxy.GetPicClassById(30)->name(), "Dog");
    EXPECT_EQ(proxy.GetPicClassById(3)->name(), "Love"); // the default
    ASSERT_TRUE(proxy.GetSaveData());
    EXPECT_EQ(static_cast<NetCategorySaveData*>(proxy.GetSaveData())->picClassMap.size(), 2u);
    EXPECT_EQ(proxy.GetPicClassByName("Other")->id(), 10);
}

TEST_F(NetCategoryTest, TheTabOrderNeedsOneUsableIdAndSkipsUnknownCategories) {
    EXPECT_EQ(proxy.GetAllPicClassIds().size(), 37u);
    // No part is a number, so the default order of 37 stays.
    proxy.ApplyClassOrder("a,b");
    EXPECT_EQ(proxy.GetAllPicClassIds().size(), 37u);
    // Drops -1 but keeps 777, which Names() then lacks because no category has that id.
    proxy.ApplyClassOrder("0,-1,5,777");
    EXPECT_EQ(proxy.GetAllPicClassIds(), (std::vector<int>{0, 5, 777}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"0:All", "5:Nature"}));
}

TEST(PicDataTest, ServerRecordsMapTheirKindsAndKeepTheStoredUrls) {
    NetData_GalleryPicture record;
    record.picName = "a";
    record.picType = 3;
    record.picUnlockType = "video";
    record.picExtraType = 2;
    NormalPicture picture;
    picture.SetNpicImgUrl("kept");
    picture.Copy(record);
    // "video" is no known kind, whereas "1" below is Video.
    EXPECT_EQ(picture.GetPicUnlockType(), PicUnlockType::Unknown);
    EXPECT_EQ(picture.GetPictureExtraType(), PictureExtraType::none);
    EXPECT_TRUE(picture.GetHasAPFA());
    // Copying leaves a URL set earlier in place.
    EXPECT_EQ(picture.GetNpicImgUrl(), "kept");
    record.picUnlockType = "1";
    picture.Copy(record);
    EXPECT_EQ(picture.GetPicUnlockType(), PicUnlockType::Video);

    // A stored daily picture without its data type is still daily.
    DailyPicture daily;
    ASSERT_TRUE(
        engine::FromJsonText(engine::RecordRef(daily), R"({"picName": "d", "unlockDate": "03/15/2024 00:00:00"})"));
    EXPECT_EQ(daily.GetPicDataType(), PicDataType::Daily);
    EXPECT_EQ(daily.GetUnlockDate(), engine::DateTime::FromParts(2024, 3, 15));
    EXPECT_EQ(daily.GetJigsawIndex(), -1);
}

} // namespace
} // namespace pv
