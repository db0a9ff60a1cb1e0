/*
 * These tests follow cached textures through the reference counting and timed release of the
 * DataCacheManager singleton. Entries are found by name, picture type and aspect, and one whose
 * count falls to zero goes after a delay, unless it is retained again or protected. Time moves
 * only through Seconds, which steps frames of a tenth of a second, so the checks just before and
 * after a release bracket its delay. Replaced entries wait apart from the cache until their last
 * user lets go.
 */
#include "framework/runtime/io/DataCacheManager.h"

#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/Texture.h"
#include "tests/framework/runtime/GlTestSupport.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"

namespace pv {
namespace {

class DataCacheManagerTest : public test::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // Creating textures needs a GL context. A fatal failure in SetUp keeps the test body from
        // running without one.
        ASSERT_TRUE(test::EnsureGlContext());
    }
    static std::shared_ptr<engine::Texture> MakeTexture() {
        return engine::Texture::Create(2, 2, engine::TextureFormat::RGBA8);
    }
    static DataCacheManager& Cache() { return DataCacheManager::Instance(); }
    /// Frames of a tenth of a second each, as many as make up `seconds`.
    static void Seconds(float seconds) { Step(static_cast<int>(std::lround(seconds * 10)), 0.1f); }
};

TEST_F(DataCacheManagerTest, AnUnusedEntryGoesAfterTheDelayOfItsKindUnlessRetainedAgain) {
    // Only watches, without owning. The block below drops the test's own pointers at its end, so
    // expiry proves that the cache gave up the texture as well.
    std::weak_ptr<engine::Texture> watched;
    {
        auto texture = MakeTexture();
        watched = texture;
        auto entry = Cache().CacheTexture("p1", PicTextureType::NoPaint_Low, PicAspectType::Normal, texture, false);
        entry->Retain();
        entry->Release();
        Seconds(1.0f);
        // Comes 1 s after the release and cancels it: 3 s later the entry is still there.
        entry->Retain();
        Seconds(3.0f);
        EXPECT_EQ(Cache().GetTextureCache("p1"), entry);
        EXPECT_FALSE(entry->releaseFlag());
        entry->Release();
        // One release more than there were retains; the count stays at 0 and does not turn
        // negative.
        entry->Release();
        EXPECT_EQ(entry->referenceCount(), 0);
    }
    Seconds(1.0f);
    EXPECT_TRUE(Cache().GetTextureCache("p1"));
    // The total is now 2.5 s since the release. The entry was still present at 1 s, and looking it
    // up did not keep it alive.
    Seconds(1.5f);
    EXPECT_FALSE(Cache().GetTextureCache("p1"));
    EXPECT_TRUE(watched.expired());

    // Paused: nothing is released.
    auto high = Cache().CacheTexture("p2", PicTextureType::Paint_High, PicAspectType::Normal, MakeTexture(), false);
    high->Retain();
    high->Release();
    engine::Time::SetTimeScale(0);
    // At time scale 0 these five seconds of frames add nothing to the delay, though 1.1 s at
    // normal scale are enough to end it.
    Seconds(5.0f);
    EXPECT_TRUE(Cache().GetTextureCache("p2", PicTextureType::Paint_High, PicAspectType::Normal));
    engine::Time::SetTimeScale(1);
    Seconds(1.1f);
    EXPECT_FALSE(Cache().GetTextureCache("p2", PicTextureType::Paint_High, PicAspectType::Normal));
}

TEST_F(DataCacheManagerTest, AProtectedEntryWaitsForItsProtectionUnlessReleasedInstantly) {
    auto painted = Cache().CacheTexture("p", PicTextureType::Paint_Low, PicAspectType::Normal, MakeTexture(), false);
    painted->SetProtectedTime(5);
    painted->Retain();
    painted->Release();
    Seconds(3.0f);
    EXPECT_TRUE(Cache().GetTextureCache("p", PicTextureType::Paint_Low, PicAspectType::Normal));
    // 3.0 s and 2.6 s make 5.6 s, just past the protection of 5 s; at 3.0 s it still held.
    Seconds(2.6f);
    EXPECT_FALSE(Cache().GetTextureCache("p", PicTextureType::Paint_Low, PicAspectType::Normal));

    auto protectedOne =
        Cache().CacheTexture("q", PicTextureType::Paint_Low, PicAspectType::Normal, MakeTexture(), false);
    protectedOne->SetProtectedTime(100);
    protectedOne->Retain();
    // Same name but another type and aspect, so this is a separate entry that the release of the
    // first must leave alone.
    auto used = Cache().CacheTexture("q", PicTextureType::NoPaint_Low, PicAspectType::Wallpaper, MakeTexture(), false);
    used->Retain();
    // The final true asks for instant release: the call gives back the one reference and ignores
    // the 100 s of protection. The test still holds the entry object, but its texture is gone.
    Cache().ReleaseTexture("q", PicTextureType::Paint_Low, PicAspectType::Normal, true);
    EXPECT_FALSE(Cache().GetTextureCache("q", PicTextureType::Paint_Low, PicAspectType::Normal));
    EXPECT_FALSE(protectedOne->GetTexture());
    EXPECT_EQ(Cache().GetTextureCache("q", PicTextureType::NoPaint_Low, PicAspectType::Wallpaper), used);
}

TEST_F(DataCacheManagerTest, ReplacedAndRemovedEntriesAreDestroyedOnlyOnceUnused) {
    auto first = MakeTexture();
    auto old = Cache().CacheTexture("p", PicTextureType::NoPaint_High, PicAspectType::Normal, first, false);
    old->Retain();
    // With false as the last argument the entry in place wins and the new texture is not used.
    // With true and the very same texture there is nothing to replace, so the old entry comes back
    // again.
    EXPECT_EQ(Cache().CacheTexture("p", PicTextureType::NoPaint_High, PicAspectType::Normal, MakeTexture(), false),
              old);
    EXPECT_EQ(Cache().CacheTexture("p", PicTextureType::NoPaint_High, PicAspectType::Normal, first, true), old);

    // A different texture with true makes a new entry. The old one has a reference left, so it
    // moves to the removed ones and keeps its texture until that reference is released.
    auto fresh = Cache().CacheTexture("p", PicTextureType::NoPaint_High, PicAspectType::Normal, MakeTexture(), true);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(fresh->referenceCount(), 0);
    EXPECT_EQ(Cache().RemovedCount(), 1u);
    Seconds(2.0f);
    EXPECT_TRUE(old->GetTexture());
    old->Release();
    Seconds(1.0f);
    EXPECT_FALSE(old->GetTexture());
    EXPECT_EQ(Cache().RemovedCount(), 0u);

    Cache().RemoveTextureCache("p");
    EXPECT_FALSE(Cache().GetTextureCache("p", PicTextureType::NoPaint_High, PicAspectType::Normal));
    // No reference was ever taken on fresh, so it can go at once, with no frame stepped in
    // between.
    Cache().ReleaseAllUnusedTextures();
    EXPECT_FALSE(fresh->GetTexture());
    EXPECT_FALSE(Cache().CacheTexture("", PicTextureType::NoPaint_Low, PicAspectType::Normal, MakeTexture(), false));
    EXPECT_FALSE(Cache().CacheTexture("p", PicTextureType::NoPaint_Low, PicAspectType::Normal, nullptr, false));
}

} // namespace
} // namespace pv
