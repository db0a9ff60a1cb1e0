/*
 * Checks how the player's data changes, announces its changes and reaches the disk together with
 * the gallery's catalogue. SetUp registers both proxies and runs their passes; tests then act
 * through Player or through the paint event, and File reads the result back from the stored JSON.
 * A painted picture is listed only if the gallery knows it, so tests that need the list call
 * LearnGallery first. The last test works on the save data alone, without proxies or files.
 */
#include "game/core/data/PlayerDataProxy.h"

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "game/core/catalogue/NetPictureDataProxy.h"
#include "game/core/data/DataManager.h"
#include "game/core/data/TimeManager.h"
#include "game/core/events/GameEventManager.h"
#include "tests/game/core/net/ApiTestSupport.h"

namespace pv {
namespace {

namespace fs = std::filesystem;

/// The player's data beside a gallery that learnt its pictures from the server.
class PlayerDataProxyThreaded : public test::ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        fs::create_directories(Under("/PlayerSave/"));
        fs::create_directories(Under("/NetConfig/"));
        TimeManager::Instance().Init();
        DataManager& data = DataManager::Instance();
        data.AddData(std::make_unique<PlayerDataProxy>());
        data.AddData(std::make_unique<NetPictureDataProxy>());
        for (auto pass : {&DataManager::LoadData, &DataManager::DecodeData, &DataManager::ParseData})
            ASSERT_FALSE(m_Host.StartRoutine((data.*pass)()).IsRunning());
        // Subscribed after the passes, so the list holds only what the test itself causes.
        GameEventManager::RegistEvent(GameEventType::Data_PropCountChanged_, [this](const std::any& args) {
            changes.push_back(std::any_cast<const GameEventArgs::PropCountChangedArgs&>(args));
        });
    }
    static PlayerDataProxy& Player() { return *DataManager::Instance().GetData<PlayerDataProxy>(); }
    void LearnGallery() {
        // Empty until the callback runs. The callback writes through a reference to this local, so
        // the wait below has to see the answer before the function returns.
        std::optional<NetLoadResponseType> answer;
        NetPictureLoadManager::Instance().LoadPictureListByPullDown(
            2, "", [&](NetLoadResponseType type, int) { answer = type; });
        ASSERT_TRUE(FramesUntil([&] { return answer.has_value(); }));
    }
    // Goes through the event, so the proxy's own handler is tested too. The handler has finished
    // when this returns, which lets tests read the files straight afterwards.
    static void Save(const std::string& name, bool finished) {
        GameEventArgs::Paint_SavePaintedData args;
        args.picNameID = name;
        args.isFinishPaint = finished;
        args.totalPaintTime = 12;
        GameEventManager::DispatchEvent(GameEventType::Paint_SavePaintedData_, args);
    }
    // A missing or unreadable file gives a null value, so callers check for a key or a size before
    // they look deeper.
    engine::Json File(const std::string& relative) const {
        auto bytes = engine::ReadFile(Under(relative), 1 << 20);
        return bytes ? engine::ParseJson(engine::AsText(*bytes)).value_or(engine::Json()) : engine::Json();
    }
    // Keeps the proxy's order, so comparing the names also checks the sorting.
    std::vector<std::string> Listed() const {
        std::vector<std::string> names;
        for (const auto& info : Player().GetAllMyPic())
            names.push_back(info->picNameID);
        return names;
    }

    std::vector<GameEventArgs::PropCountChangedArgs> changes;
    engine::RoutineHost m_Host;
};

TEST_F(PlayerDataProxyThreaded, ANewPlayerHasThreeHintsAndAHintChangeIsOnDiskAtOnce) {
    EXPECT_EQ(Player().GetPropCount(PropType::Hint), 3);
    // An empty set of changes is refused without an event, whereas a single change of 0 is
    // accepted and announced with an empty list.
    EXPECT_FALSE(Player().AddPropCount({}, PropChangedReason::Use, false, false));
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(Player().AddSingleCount(PropType::Hint, 0, PropChangedReason::Use, false, false));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].changeList.empty());
    // Four uses take the count through 2, 1 and 0 to -1: it is not held at zero.
    for (int i = 0; i < 4; ++i)
        Player().AddSingleCount(PropType::Hint, -1, PropChangedReason::Use, false, false);
    EXPECT_EQ(changes.back().changeList.at(0).count_old, 0);
    EXPECT_EQ(changes.back().changeList.at(0).count_new, -1);
    // No save was asked for, so the change itself must have written the file.
    EXPECT_EQ(File("/PlayerSave/PlayerDataProxy.dat")["propData"]["hint"], -1);
}

TEST_F(PlayerDataProxyThreaded, PaintSavesListKnownPicturesNewestFirstAndReachTheDiskWithTheirCatalogue) {
    // The gallery has not learnt this picture: it stays out of the list, but the record of having
    // been painted is kept.
    Save("ghost", false);
    EXPECT_TRUE(Listed().empty());
    EXPECT_TRUE(Player().IsPicHavePaintedRecord("ghost"));

    LearnGallery();
    Save("owl", false);
    // Puts time between the two saves, so that fox has the later timestamp and sorts before owl.
    Pass(5);
    Save("fox", true);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"fox", "owl"}));
    EXPECT_FLOAT_EQ(Player().GetMyPic("fox")->paintProgress, 1.0f);
    EXPECT_TRUE(Player().IsPicHaveFinished("fox"));

    // Saved again unfinished: the entry follows, the record of having finished stays.
    Save("fox", false);
    // Two similar names with different sources: this one follows the current entry, the next one
    // the lasting record.
    EXPECT_FALSE(Player().IsPictureHasFinished("fox"));
    EXPECT_TRUE(Player().IsPicHaveFinished("fox"));

    const engine::Json player = File("/PlayerSave/PlayerDataProxy.dat");
    // Saving fox a second time updated its entry; a new one would make three.
    ASSERT_EQ(player["myPictures"].size(), 2u);
    EXPECT_EQ(player["myPictures"][0]["picNameID"], "fox");
    EXPECT_EQ(player["myPictures"][0]["isFinished"], false);
    const engine::Json gallery = File("/NetConfig/NetPictureDataProxy.dat");
    ASSERT_TRUE(gallery.contains("picList"));
    // The paint save also wrote the catalogue, with both listed pictures in it.
    EXPECT_EQ(gallery["picList"].size(), 2u);

    Player().DeletePicSaveData("fox");
    EXPECT_EQ(Listed(), (std::vector<std::string>{"owl"}));
    // Deleting removes the entry from the list but not the record that the picture was once
    // finished.
    EXPECT_TRUE(Player().IsPicHaveFinished("fox"));
}

TEST_F(PlayerDataProxyThreaded, UnlocksAndWatermarksChangeOnceAndAreWrittenAtOnce) {
    int removed = 0;
    GameEventManager::RegistEvent(GameEventType::Data_PicWatermarkRemoved_, [&](const std::any&) { ++removed; });
    EXPECT_TRUE(Player().RemovePicWatermark("fox"));
    // The second call changes nothing, so it returns false and raises no event.
    EXPECT_FALSE(Player().RemovePicWatermark("fox"));
    EXPECT_EQ(removed, 1);
    EXPECT_TRUE(Player().AddWatchUnlockVideoPic("owl"));
    EXPECT_FALSE(Player().AddWatchUnlockVideoPic("owl"));
    EXPECT_FALSE(Player().AddWatchUnlockVideoPic(""));
    const engine::Json player = File("/PlayerSave/PlayerDataProxy.dat");
    // The refused empty name left no record behind, and the two records stand in the order they
    // were made.
    ASSERT_EQ(player["pictureRecords"].size(), 2u);
    EXPECT_EQ(player["pictureRecords"][0]["isRemoveWaterMark"], true);
    EXPECT_EQ(player["pictureRecords"][1]["isUnlocked"], true);
}

TEST_F(PlayerDataProxyThreaded, CatalogueFilesAreRewrittenOnlyWhenChangedAndAFailedWriteIsReported) {
    LearnGallery();
    const std::string gallery = Under("/NetConfig/NetPictureDataProxy.dat");
    const std::string player = Under("/PlayerSave/PlayerDataProxy.dat");
    fs::create_directories(gallery); // a folder where the file belongs: the write fails
    // False if either file fails, even though the player's file was written.
    EXPECT_FALSE(Player().SaveWithCatalogue());
    EXPECT_EQ(File("/PlayerSave/PlayerDataProxy.dat")["propData"]["hint"], 3) << "the player's file still goes";
    fs::remove_all(gallery);
    EXPECT_TRUE(Player().SaveWithCatalogue());
    EXPECT_TRUE(fs::is_regular_file(gallery)) << "a file that failed is written at the next save";

    // Removing the file makes a later write visible: if it is there again, the catalogue was
    // rewritten.
    fs::remove(gallery);
    EXPECT_TRUE(Player().AddSingleCount(PropType::Hint, 1, PropChangedReason::WatchVideo, false, false));
    EXPECT_FALSE(fs::exists(gallery)) << "an unchanged catalogue is not written again";
    EXPECT_EQ(File("/PlayerSave/PlayerDataProxy.dat")["propData"]["hint"], 4);
    LearnGallery(); // the same page again changes nothing either
    Save("owl", false);
    EXPECT_FALSE(fs::exists(gallery));

    fs::remove(player);
    // Now the player's file is the one that cannot be written, and that is reported as well.
    fs::create_directories(player);
    EXPECT_FALSE(Player().SaveWithCatalogue());
}

TEST(PlayerSaveDataTest, TimestampsThatAreNoNumbersSortLastAndDuplicatesKeepTheFirst) {
    PlayerSaveData data;
    // The name "a" appears twice, with the later stamp second, and "x" is no number.
    for (auto [name, stamp] : {std::pair{"a", "10"}, {"b", "x"}, {"c", "30"}, {"a", "40"}}) {
        SharedRecord<MyPictureInfo> entry;
        entry.ptr->picNameID = name;
        entry.ptr->timestamp = stamp;
        data.myPictures.push_back(entry);
    }
    // Runs on the stored order, so the lookup keeps the first "a", stamped 10. Sorting then moves
    // the one stamped 40 to the front, yet GetPic still returns the first.
    data.Preprocess();
    data.SortPictures();
    std::vector<std::string> order;
    order.reserve(data.myPictures.size());
    for (const auto& entry : data.myPictures)
        order.push_back(entry.ptr->picNameID + entry.ptr->timestamp);
    // Descending by number: 40, 30, 10, then the stamp that cannot be read. Sorting drops no
    // duplicates.
    EXPECT_EQ(order, (std::vector<std::string>{"a40", "c30", "a10", "bx"}));
    EXPECT_EQ(data.GetPic("a")->timestamp, "10");
}

} // namespace
} // namespace pv
