/*
 * Checks where the game keeps its files and how step files and the video cache behave on disk. The
 * path tests compare GamePathDefine's results with fixed names under the test's root folder. The
 * storage tests write through FileHelper or FileUtil and then look at the same paths, so a change
 * of layout shows up in both groups. Saving needs the folders to exist, and each storage test
 * creates them itself.
 */
#include "game/core/storage/GamePathDefine.h"

#include <filesystem>
#include <fstream>

#include "framework/runtime/io/FileUtil.h"
#include "game/core/storage/FileHelper.h"
#include "game/services/sdk/SdkSettings.h"
#include "tests/game/core/CoreTestSupport.h"
#include "tests/game/services/ServicesTestSupport.h"

namespace pv {
namespace {

namespace fs = std::filesystem;

class GamePathDefineTest : public test::CoreTest {
protected:
    // Not part of SetUp, because one test needs a save to fail while the folders are still absent.
    void MakeFolders() {
        for (const auto& folder : GamePathDefine::AllFolderPaths())
            fs::create_directories(folder);
    }
    // Returns the whole file as text; a file that cannot be opened gives an empty string, the same
    // as an empty file.
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(GamePathDefineTest, FileNamesFollowTheLayout) {
    using enum PicTextureType;
    // Each pair holds a computed path and the part expected after the root. The asset bundle takes
    // two steps: the type and "a" give the file name fa_color_a.aba, which is then placed in the
    // folder for that type.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {GamePathDefine::GetPicTexturePath("a", Paint_Low, PicAspectType::Wallpaper, false), "/PicTex/a_PL.png"},
        {GamePathDefine::GetPicTexturePath("a", Paint_Low, PicAspectType::Normal, false), "/PicTex/a_PL.png"},
        {GamePathDefine::GetPicTexturePath("a", Paint_High, PicAspectType::Normal, false), "/PicTex/a_PH.png"},
        {GamePathDefine::GetPicTexturePath("a", NoPaint_Low, PicAspectType::Normal, true), "/PicTex/a.ab"},
        {GamePathDefine::GetPicTexturePath("a", NetImageIcon, PicAspectType::Normal, false), "/NetImageIcon/a.png"},
        {GamePathDefine::GetPicSaveDataPath("a"), "/PicSave/a.pg"},
        {GamePathDefine::GetDownloadedImageDataPath("a"), "/PicRaw/a.npic"},
        {GamePathDefine::GetRoomAnalysisDataPath("a"), "/RoomAnalysis/a.rad"},
        {GamePathDefine::GetDownloadedAssetbundlePath(
             AssetbundleType::FAData_Color, GamePathDefine::GetAssetbundleFileName(AssetbundleType::FAData_Color, "a")),
         "/faAB/fa_color_a.aba"},
        {GamePathDefine::GetInnerVideoPath("v", true), "/InnerVideoFile/v.mp4"},
    };
    for (const auto& [path, relative] : cases)
        EXPECT_EQ(path, Under(relative));
    // This path is relative, so it is compared without the root.
    EXPECT_EQ(GamePathDefine::GetLocalImageDataSubPath("a"), "ImageDatas/a.npic");
    EXPECT_EQ(GamePathDefine::GetVideoFileNameWithExtension("a", true), "a_wm.mp4");
    // The count and the first entry pin the folder list: adding or removing a folder means
    // changing this number.
    EXPECT_EQ(GamePathDefine::AllFolderPaths().size(), 27u);
    EXPECT_EQ(GamePathDefine::AllFolderPaths().front(), Under("/Temporary"));
    EXPECT_TRUE(errors.empty());
}

// A name that is empty, climbs out of its folder, contains a separator or has a line break gives
// an empty string and not a joined path, so callers must check for an empty result before using
// it.
TEST_F(GamePathDefineTest, UnsafeNamesAndTypesWithoutAFileGiveNoPath) {
    for (std::string_view name : {"..", "../x", "a/b", "", "a\nb"}) {
        EXPECT_EQ(GamePathDefine::GetPicSaveDataPath(name), "") << name;
        EXPECT_EQ(GamePathDefine::GetDownloadedImageDataPath(name), "") << name;
        EXPECT_EQ(GamePathDefine::GetAssetbundleFileName(AssetbundleType::APScene, name), "") << name;
    }
    EXPECT_EQ(GamePathDefine::GetPicTexturePath("a", PicTextureType::NoPaint_High, PicAspectType::Normal, false), "");
    EXPECT_TRUE(Logged("PathDefine : GetPicTexturePath(): invalid PicTextureType, type = NoPaint_High"));
    // The file name is fine here; the type value alone leads to no path.
    EXPECT_EQ(GamePathDefine::GetDownloadedAssetbundlePath(static_cast<AssetbundleType>(7), "x.aba"), "");
}

TEST_F(GamePathDefineTest, StepFilesRoundTripAndAFailedWriteGivesNoPath) {
    PictureSaveData data;
    data.picNameID = "p1";
    data.timestamp = "1700000000";
    // Without the folders the write fails, and no path is claimed.
    EXPECT_EQ(FileHelper::SavePicData(&data), std::nullopt);

    // Must come after the failed save above, which relies on the folders being absent.
    MakeFolders();
    data.record.steps = {{3, 10, 20}, {4, 11, 21}};
    ASSERT_EQ(FileHelper::SavePicData(&data), Under("/PicSave/p1.pg"));
    // The 14 characters are the opening brace, the quoted key and its colon, so appVersion has to
    // be the first key written.
    EXPECT_EQ(Read(Under("/PicSave/p1.pg")).substr(0, 14), R"({"appVersion":)");
    auto loaded = FileHelper::LoadPicSaveData("p1");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->timestamp, "1700000000");
    ASSERT_EQ(loaded->record.steps.size(), 2u);
    EXPECT_EQ(loaded->record.steps[1].roomID, 4);
    EXPECT_EQ(loaded->record.steps[1].y, 21);

    // Saves over the first file. A record without steps must still load as a record, unlike the
    // missing file below, which gives nothing.
    data.record.steps.clear();
    ASSERT_TRUE(FileHelper::SavePicData(&data));
    ASSERT_TRUE(FileHelper::LoadPicSaveData("p1"));
    EXPECT_TRUE(FileHelper::LoadPicSaveData("p1")->record.steps.empty());
    EXPECT_FALSE(FileHelper::LoadPicSaveData("missing"));
}

/// A step file names the version that the SDK reports for the build.
class StepFileVersionThreaded : public test::ServicesTest {
protected:
    // The settings are shared by the whole process, so the defaults are put back before the base
    // fixture goes.
    void TearDown() override {
        SdkSettings::Set(SdkSettings::Defaults());
        test::ServicesTest::TearDown();
    }
};

TEST_F(StepFileVersionThreaded, AStepFileCarriesTheSdksAppVersion) {
    SdkSettings settings = SdkSettings::Defaults();
    settings.appVersion = "4.5.6";
    // Set before Init, so that the SDK starts with this version.
    SdkSettings::Set(settings);
    SDKManager::Init();
    for (const auto& folder : GamePathDefine::AllFolderPaths())
        fs::create_directories(folder);
    PictureSaveData data;
    data.picNameID = "p1";
    ASSERT_TRUE(FileHelper::SavePicData(&data));
    auto loaded = FileHelper::LoadPicSaveData("p1");
    ASSERT_TRUE(loaded);
    // The test never fills data.appVersion, so the value read back was put in while saving.
    EXPECT_EQ(loaded->appVersion, "4.5.6");
}

TEST_F(GamePathDefineTest, ABrokenStepFileIsMovedAsideAndKept) {
    MakeFolders();
    const std::string path = Under("/PicSave/p2.pg");
    // The JSON breaks off in the middle, so parsing fails although the file itself can be read.
    ASSERT_TRUE(FileUtil::WriteAllText(path, "{\"record\": [garbage"));
    // The failed load does the moving: afterwards the original path is free and the same bytes
    // stand under the added suffix, so the player's data is not lost.
    EXPECT_FALSE(FileHelper::LoadPicSaveData("p2"));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(Read(path + ".unreadable-0"), "{\"record\": [garbage");
    EXPECT_FALSE(errors.empty());

    // The next save writes a fresh file beside the kept one.
    PictureSaveData data;
    data.picNameID = "p2";
    ASSERT_TRUE(FileHelper::SavePicData(&data));
    EXPECT_TRUE(FileHelper::LoadPicSaveData("p2"));
    EXPECT_TRUE(fs::exists(path + ".unreadable-0"));
}

// With five files the check deletes nothing. Two more make seven, and the next check removes
// three, leaving four.
TEST_F(GamePathDefineTest, TheVideoCacheIsTrimmedByThreeFromSixFiles) {
    MakeFolders();
    // Opens the folder again on each call, so it counts what is on disk at that moment.
    const auto count = [&] {
        return std::distance(fs::directory_iterator(GamePathDefine::VideoCacheFolderPath()), {});
    };
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(FileUtil::WriteAllText(GamePathDefine::GetVideoCachePath(fmt::format("v{}.mp4", i)), "x"));
    FileHelper::CheckVideoCacheFileAndDeleteSomeIfNeed();
    EXPECT_EQ(count(), 5);
    for (int i = 5; i < 7; ++i)
        ASSERT_TRUE(FileUtil::WriteAllText(GamePathDefine::GetVideoCachePath(fmt::format("v{}.mp4", i)), "x"));
    FileHelper::CheckVideoCacheFileAndDeleteSomeIfNeed();
    EXPECT_EQ(count(), 4);
}

} // namespace
} // namespace pv
