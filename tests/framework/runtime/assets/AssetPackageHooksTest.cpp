/*
 * Checks how package files reach the game: bundles stored scrambled on disk must read back plain,
 * and the list of files shipped with the game must answer by package, name and, on request, CRC.
 * The fixture puts real files into a temporary folder and the tests read them through the runtime
 * classes. The resource root and the CRC switch are static, so the fixture puts both back after a
 * test.
 */
#include "framework/runtime/assets/AssetPackageHooks.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/Bundle.h"
#include "engine/assets/ByteStream.h"
#include "engine/assets/Resources.h"
#include "engine/core/Files.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"
#include "tests/server/TestServer.h"

namespace pv {
namespace {

class AssetPackageHooksTest : public test::RuntimeTest {
protected:
    void TearDown() override {
        StreamingAssetsHelper::SetResources(nullptr);
        GameQueryServices::CompareFileCRC = false;
        RuntimeTest::TearDown();
    }
    std::string At(const std::string& name) const { return (m_Folder.Path() / name).string(); }
    const std::filesystem::path& Root() const { return m_Folder.Path(); }
    // XOR with the same key undoes itself, so one pass here gives the file that BundleStream turns
    // back into the original. The bytes come in by value, so the caller's data stays as it was.
    void WriteScrambled(const std::string& name, engine::Bytes bytes) const {
        for (std::uint8_t& byte : bytes)
            byte ^= BundleStream::KEY;
        ASSERT_TRUE(engine::WriteFileAtomic(At(name), bytes, false));
    }

private:
    server::testing::TemporaryFolder m_Folder;
};

TEST_F(AssetPackageHooksTest, BundlesAreUnscrambledAsTheyAreReadAtAnyOffset) {
    engine::BundleWriter writer;
    ASSERT_TRUE(writer.Add("hello", engine::AssetKind::Text, {'h', 'i'}));
    WriteScrambled("ui.bundle", writer.Finish());
    auto bundle = FileStreamDecryption::LoadAssetBundle(At("ui.bundle"));
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->LoadText("hello").value_or(""), "hi");
    EXPECT_FALSE(FileStreamDecryption::LoadAssetBundle(At("missing.bundle")));

    // Four raw bytes show the offset handling without the bundle format: reading two at offset 2
    // must give 3 and 4. The 9s show that both were really written.
    WriteScrambled("plain", {1, 2, 3, 4});
    auto stream = BundleStream::Open(At("plain"));
    std::uint8_t read[2] = {9, 9};
    ASSERT_TRUE(stream->ReadAt(2, read));
    EXPECT_EQ(read[0], 3);
    EXPECT_EQ(read[1], 4);
}

TEST_F(AssetPackageHooksTest, BuiltInFilesAreKnownByPackageAndNameAndTheirCrcOnlyWhenAsked) {
    StreamingAssetsHelper::SetResources(std::make_shared<engine::Resources>(Root()));
    EXPECT_FALSE(StreamingAssetsHelper::FileExists("DefaultPackage", "ui.bundle", "1"));

    ASSERT_TRUE(engine::WriteFileAtomic(At("BuildinFileManifest.json"), engine::AsBytes(R"({"BuildinFiles": [
                                            {"PackageName": "DefaultPackage", "FileName": "ui.bundle", "FileCRC32": "1"},
                                            {"PackageName": "KXTest", "FileName": "t.bundle", "FileCRC32": "2"}]})"),
                                        false));
    StreamingAssetsHelper::SetResources(std::make_shared<engine::Resources>(Root()));
    const GameQueryServices query;
    EXPECT_TRUE(query.Query("DefaultPackage", "ui.bundle", "other"));
    // t.bundle is listed, but for KXTest, so a matching name and CRC under the wrong package do
    // not count.
    EXPECT_FALSE(query.Query("DefaultPackage", "t.bundle", "2"));
    EXPECT_FALSE(query.Query("Missing", "ui.bundle", "1"));
    GameQueryServices::CompareFileCRC = true;
    // The same question was answered with yes above, while CRCs were not compared.
    EXPECT_FALSE(query.Query("DefaultPackage", "ui.bundle", "other"));
    EXPECT_TRUE(query.Query("KXTest", "t.bundle", "2"));
}

} // namespace
} // namespace pv
