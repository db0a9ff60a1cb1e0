/*
 * Checks how long parsed picture packages stay in memory. Entries are found by picture name and
 * counted by retains and releases; an entry at zero goes once the delay has passed in game time,
 * and stepping frames is what lets the manager look. Replacing an entry empties the old one, which
 * callers may still hold.
 */
#include "game/core/loading/GameDataCacheManager.h"

#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "game/paint/package/ImageData.h"
#include "tests/game/core/CoreTestSupport.h"

namespace pv {
namespace {

class GameDataCacheManagerTest : public test::CoreTest {
protected:
    // The tests look at the sizes and the identity of a package, not at its contents, so the bytes
    // stay zero.
    static std::shared_ptr<ImageData> Package(std::size_t lineBytes = 0, std::size_t iconBytes = 0) {
        auto data = std::make_shared<ImageData>();
        data->imageBytes.resize(lineBytes);
        data->imageIconBytes.resize(iconBytes);
        return data;
    }
    GameDataCacheManager& Manager() { return GameDataCacheManager::Instance(); }
};

TEST_F(GameDataCacheManagerTest, AnEntryGoesOnlyAfterTwoSecondsUnusedAndARetainKeepsIt) {
    auto entry = Manager().CacheImageData("fox", Package(), false);
    ASSERT_TRUE(entry);
    entry->Retain();
    entry->Release();
    Step(1, 1.5f);
    entry->Retain(); // within the delay: it stays
    Step(4, 1.0f);
    EXPECT_EQ(Manager().GetImageDataCache("fox"), entry);

    entry->Release();
    entry->Release(); // at 0 already: stays 0
    EXPECT_EQ(entry->referenceCount(), 0);
    // Just short of the two seconds, so the entry must still be found.
    Step(1, 1.9f);
    EXPECT_EQ(Manager().GetImageDataCache("fox"), entry);
    Step(4, 1.0f);
    EXPECT_FALSE(Manager().GetImageDataCache("fox"));
    EXPECT_FALSE(entry->GetImageData()) << "the dropped entry let go of its package";
}

TEST_F(GameDataCacheManagerTest, NothingGoesWhilePaused) {
    auto entry = Manager().CacheImageData("fox", Package(), false);
    entry->Retain();
    entry->Release();
    // The delay counts scaled time: twenty long frames at scale 0 add nothing to it.
    engine::Time::SetTimeScale(0);
    Step(20, 1.0f);
    EXPECT_EQ(Manager().GetImageDataCache("fox"), entry);
}

TEST_F(GameDataCacheManagerTest, ReplacingKeepsTheSamePackageAndSwapsAnotherOne) {
    auto package = Package();
    auto first = Manager().CacheImageData("fox", package, false);
    // The same package keeps its entry even with replacing on, and another package with replacing
    // off is ignored. Only another package with replacing on makes a new entry.
    EXPECT_EQ(Manager().CacheImageData("fox", package, true), first);
    EXPECT_EQ(Manager().CacheImageData("fox", Package(), false), first);
    auto second = Manager().CacheImageData("fox", Package(), true);
    EXPECT_NE(second, first);
    EXPECT_FALSE(first->GetImageData());
    // An empty name or a null package makes no entry.
    EXPECT_FALSE(Manager().CacheImageData("", package, false));
    EXPECT_FALSE(Manager().CacheImageData("owl", nullptr, false));

    // The old entry, released late, cannot take the new one with it.
    first->ForceMarkRelease();
    second->Retain();
    Step(6, 1.0f);
    EXPECT_EQ(Manager().GetImageDataCache("fox"), second);

    Manager().ReleaseAllImageDatas();
    EXPECT_EQ(Manager().ImageDataCount(), 0u);
    EXPECT_TRUE(second->releaseFlag());
}

TEST_F(GameDataCacheManagerTest, MemorySizeCountsLineAndIconBytes) {
    ImageDataCache entry(Package(3072, 1024), "fox");
    // 3072 and 1024 bytes are 4096, which is 4 KB. After Destroy there is no package left and the
    // size has to come out as 0.
    EXPECT_FLOAT_EQ(entry.GetMemorySizeKB(), 4.0f);
    entry.Destroy();
    EXPECT_FLOAT_EQ(entry.GetMemorySizeKB(), 0.0f);
}

} // namespace
} // namespace pv
