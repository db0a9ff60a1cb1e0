/*
 * Checks FileUtil, BitField and AppPathDefine through their public calls, using real files in a
 * temporary folder. The fixture reads results back with the engine's own file functions rather
 * than with FileUtil, so a wrong record inside FileUtil can't hide what is on disk. The central
 * idea is the checked write: FileUtil remembers what it last wrote to a path and skips the same
 * bytes until one of its own calls changes that path. Log capture lets the tests tell a refusal
 * that is logged from a silent one. The texture test also needs a GL context.
 */
#include "framework/runtime/io/FileUtil.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "tests/framework/runtime/GlTestSupport.h"
#include "tests/server/TestServer.h"
#include "tests/support/LogCapture.h"

namespace pv {
namespace {

namespace fs = std::filesystem;

class FileUtilTest : public ::testing::Test {
protected:
    std::string At(const std::string& name) const { return (m_Folder.Path() / name).string(); }
    static std::string Read(const std::string& path) { return engine::ReadText(path).value_or("<none>"); }
    // Goes straight to the engine, so FileUtil's record of the path stays as it was and the disk
    // and the record disagree. That gap is how a test sees whether a later checked write was
    // skipped or done.
    static void WriteBehindTheBack(const std::string& path, std::string_view text) {
        ASSERT_TRUE(engine::WriteFileAtomic(path, engine::AsBytes(text), false));
    }

private:
    server::testing::TemporaryFolder m_Folder;
    test::LogCapture m_Log;

protected:
    // Refers into m_Log, so it has to stay below it: members are initialised in the order they are
    // declared.
    std::vector<std::string>& errors = m_Log.errors;
};

TEST_F(FileUtilTest, ACheckedWriteOfTheSameBytesIsSkippedUntilThePathIsTouched) {
    const std::string path = At("save.json");
    const std::string other = At("other.json");
    ASSERT_TRUE(FileUtil::WriteAllText(path, "A"));

    // A change that FileUtil does not see stays unseen: the same bytes are not written again.
    WriteBehindTheBack(path, "X");
    // A skipped write still reports success. The X read back next proves that the decision comes
    // from the record and not from the file's content.
    EXPECT_TRUE(FileUtil::WriteAllText(path, "A"));
    EXPECT_EQ(Read(path), "X");

    // Every change made through FileUtil forgets what was written, so the bytes go to disk again.
    ASSERT_TRUE(FileUtil::WriteAllText(other, "B"));
    // Leaves B in the file. If the record of A survived the copy, the next write would be skipped
    // and the read would give B.
    ASSERT_TRUE(FileUtil::Copy(other, path, true));
    EXPECT_TRUE(FileUtil::WriteAllText(path, "A"));
    EXPECT_EQ(Read(path), "A");

    // With false as the last argument the write is not checked against the record, but it must
    // still make the old record of A invalid.
    EXPECT_TRUE(FileUtil::WriteAllBytes(path, engine::AsBytes("B"), false));
    EXPECT_TRUE(FileUtil::WriteAllText(path, "A"));
    EXPECT_EQ(Read(path), "A");

    // Had the record outlived the file, the write of A below would report success and leave no
    // file at all.
    FileUtil::Delete(path);
    EXPECT_FALSE(FileUtil::Exists(path));
    EXPECT_TRUE(FileUtil::WriteAllText(path, "A"));
    EXPECT_EQ(Read(path), "A");

    const std::string nested = At("pics/7/a.png");
    FileUtil::CreateDirectoryIfNeed(At("pics/7"), true);
    ASSERT_TRUE(FileUtil::WriteAllText(nested, "A"));
    ASSERT_TRUE(FileUtil::DeleteFolderContentRecursive(At("pics")));
    FileUtil::CreateDirectoryIfNeed(At("pics/7"), false);
    // The file is put back with other content so that a stale record would show up as X. Clearing
    // the parent folder has to forget the paths nested below it too, not only its direct children.
    WriteBehindTheBack(nested, "X");
    EXPECT_TRUE(FileUtil::WriteAllText(nested, "A"));
    EXPECT_EQ(Read(nested), "A");
    EXPECT_TRUE(errors.empty());
}

TEST_F(FileUtilTest, AFailedWriteIsLoggedKeepsNoRecordAndIsNotADiskFull) {
    int diskFull = 0;
    const int listener = FileUtil::AddDiskFullListener([&] { ++diskFull; });
    // The folder "gone" does not exist yet, which makes the write fail for a reason other than a
    // full disk.
    const std::string path = At("gone/save.json");

    EXPECT_FALSE(FileUtil::WriteAllText(path, "A"));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("FileUtil: WriteAllBytes() error! msg = "), std::string::npos);
    EXPECT_EQ(diskFull, 0);

    FileUtil::CreateDirectoryIfNeed(At("gone"), false);
    // These are the same bytes as in the failed attempt. Had the failure left a record, this write
    // would be skipped and the file would still be missing.
    EXPECT_TRUE(FileUtil::WriteAllText(path, "A"));
    EXPECT_EQ(Read(path), "A");
    // The listener holds a reference to the local counter, so it must be removed before the test
    // returns.
    FileUtil::RemoveDiskFullListener(listener);
}

TEST_F(FileUtilTest, AnEmptyWriteIsWrittenEveryTime) {
    const std::string path = At("empty");
    ASSERT_TRUE(FileUtil::WriteAllBytes(path, {}));
    WriteBehindTheBack(path, "X");
    EXPECT_TRUE(FileUtil::WriteAllBytes(path, {}));
    EXPECT_EQ(Read(path), "");
}

TEST_F(FileUtilTest, ReadsOfMissingFilesLogAndGiveNone) {
    EXPECT_FALSE(FileUtil::ReadAllBytes(At("missing")));
    EXPECT_FALSE(FileUtil::ReadAllText(At("missing")));
    // One error for each failed read. The count is taken before the failing copies below, so it
    // doesn't depend on whether they log.
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_FALSE(FileUtil::Copy(At("missing"), At("copy"), true));
    ASSERT_TRUE(FileUtil::WriteAllText(At("a"), "1"));
    ASSERT_TRUE(FileUtil::WriteAllText(At("b"), "2"));
    // Without the overwrite flag an existing target makes the copy fail and keeps its content.
    EXPECT_FALSE(FileUtil::Copy(At("a"), At("b"), false));
    EXPECT_EQ(Read(At("b")), "2");
    // Rename takes a folder and two bare names. At("") yields the folder's path with a trailing
    // separator.
    EXPECT_TRUE(FileUtil::Rename(At(""), "a", "c"));
    EXPECT_FALSE(FileUtil::Exists(At("a")));
    EXPECT_EQ(Read(At("c")), "1");
}

TEST_F(FileUtilTest, FolderOperations) {
    const std::string root = At("root");
    // Both delete calls report false for a folder that does not exist instead of counting it as
    // done.
    EXPECT_FALSE(FileUtil::DeleteFolderContentRecursive(root));
    EXPECT_FALSE(FileUtil::DeleteFolderRecursive(root));
    FileUtil::CreateDirectoryIfNeed(root + "/sub", true);
    ASSERT_TRUE(FileUtil::WriteAllText(root + "/keep.txt", "k"));
    ASSERT_TRUE(FileUtil::WriteAllText(root + "/drop.txt", "d"));
    ASSERT_TRUE(FileUtil::WriteAllText(root + "/sub/deep.txt", "s"));

    std::vector<std::string> files;
    FileUtil::GetFilesInfo(root, files);
    ASSERT_EQ(files.size(), 3u);
    // The list holds files only, three here, and those of a subfolder come after the folder's own.
    // The order of keep.txt and drop.txt is left open.
    EXPECT_EQ(files.back(), root + "/sub/deep.txt");

    const std::string flat = At("flat"), deep = At("deep");
    FileUtil::CreateDirectoryIfNeed(flat, false);
    FileUtil::CreateDirectoryIfNeed(deep, false);
    // The plain copy takes just the files directly in root, while the deep one below also takes
    // sub. Both targets are created beforehand.
    EXPECT_TRUE(FileUtil::CopyFolder(root, flat));
    EXPECT_TRUE(FileUtil::Exists(flat + "/keep.txt"));
    EXPECT_FALSE(FileUtil::DirExit(flat + "/sub"));
    EXPECT_TRUE(FileUtil::CopyFolder_Deep(root, deep));
    EXPECT_EQ(Read(deep + "/sub/deep.txt"), "s");
    EXPECT_FALSE(FileUtil::CopyFolder(At("missing"), flat));

    // The first list names files to spare. Here keep.txt stays, while drop.txt and the whole of
    // sub go.
    EXPECT_TRUE(FileUtil::DeleteFolderContentRecursive(root, {"keep.txt"}, {}));
    EXPECT_TRUE(FileUtil::Exists(root + "/keep.txt"));
    EXPECT_FALSE(FileUtil::Exists(root + "/drop.txt"));
    EXPECT_FALSE(FileUtil::DirExit(root + "/sub"));
    // Emptying a folder keeps the folder itself; DeleteFolderRecursive below removes it as well.
    EXPECT_TRUE(FileUtil::DeleteFolderContentRecursive(root));
    EXPECT_TRUE(FileUtil::DirExit(root));
    EXPECT_TRUE(fs::is_empty(root));
    EXPECT_TRUE(FileUtil::DeleteFolderRecursive(root));
    EXPECT_FALSE(FileUtil::DirExit(root));
}

TEST_F(FileUtilTest, TexturesAreSavedAsImagesAndMadeBackFromTheirBytes) {
    ASSERT_TRUE(test::EnsureGlContext());
    auto texture = engine::Texture::Create(3, 2, engine::TextureFormat::RGBA8);
    auto pixels = texture->Pixels();
    // 3 x 2 pixels of 4 bytes make 24 values, from 0 to 230, so each one differs and none wraps
    // around in a byte.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(i * 10);
    const std::vector<std::uint8_t> written(pixels.begin(), pixels.end());
    texture->Apply(false);

    const std::string png = At("shot.png"), jpg = At("shot.jpg");
    ASSERT_TRUE(FileUtil::SavePng(png, texture.get()));
    ASSERT_TRUE(FileUtil::SaveJPG(jpg, texture.get(), 90));
    EXPECT_FALSE(FileUtil::SavePng(At("none.png"), nullptr));
    // A missing texture and an empty path are refused without a log line, which the check for no
    // errors further down relies on.
    EXPECT_FALSE(FileUtil::SavePng("", texture.get()));

    // The image's own size wins over the size asked for.
    const auto bytes = FileUtil::ReadAllBytes(png);
    ASSERT_TRUE(bytes);
    const auto back = FileUtil::BytesToTexture2D(*bytes, 16, 16);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Width(), 3);
    EXPECT_EQ(back->Height(), 2);
    EXPECT_EQ(std::vector<std::uint8_t>(back->Pixels().begin(), back->Pixels().end()), written) << "PNG is lossless";
    const auto jpeg = FileUtil::ReadAllBytes(jpg);
    ASSERT_TRUE(jpeg);
    // JPEG is lossy, so the size is compared but not the pixels.
    const auto fromJpeg = FileUtil::BytesToTexture2D(*jpeg, 1, 1);
    ASSERT_TRUE(fromJpeg);
    EXPECT_EQ(fromJpeg->Width(), 3);
    EXPECT_TRUE(errors.empty());

    // Bytes that are no image give no texture and, unlike the refused saves, do log an error.
    EXPECT_FALSE(FileUtil::BytesToTexture2D(engine::AsBytes("not an image"), 4, 4));
    EXPECT_FALSE(errors.empty());
}

TEST(BitFieldTest, PacksTheFirstFlagMostSignificantAndBack) {
    EXPECT_EQ(BitField::ParseToInt({true, false, true}), 5);
    EXPECT_EQ(BitField::ParseToInt({}), 0);
    std::vector<bool> many(33, false);
    many[31] = true;
    many[32] = true; // the 33rd is ignored
    // Only the first 32 flags count, and the 32nd lands in the lowest bit, so the result is 1.
    // This also fixes the bit order, which the symmetric 101 above cannot show.
    EXPECT_EQ(BitField::ParseToInt(many), 1);
    EXPECT_EQ(BitField::ParseToListBool(5, 3), (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(BitField::ParseToListBool(5, 0).empty());
    const std::vector<bool> all(32, true);
    // With all 32 bits set, asking for 40 flags returns 32: the count is capped at the width of
    // the number.
    EXPECT_EQ(BitField::ParseToListBool(BitField::ParseToInt(all), 40), all);
}

TEST(AppPathDefineTest, BuildsPathsAndTheAssetUrl) {
    AppPathDefine::SetPersistentDataPath("/games/pv/");
    // The base ends in a slash and the name starts with one, yet the result has a single slash
    // between them.
    EXPECT_EQ(AppPathDefine::GetDirectory("/PicSave"), "/games/pv/PicSave");
    EXPECT_TRUE(FileUtil::GetStreamingAssetsPathForWWW().starts_with("jar:file://"));
    EXPECT_TRUE(FileUtil::GetStreamingAssetsPathForWWW().ends_with("!/assets/"));
    // The path is static and would otherwise carry over into later tests.
    AppPathDefine::SetPersistentDataPath("");
}

} // namespace
} // namespace pv
