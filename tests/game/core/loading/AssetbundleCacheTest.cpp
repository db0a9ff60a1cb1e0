/*
 * Covers the life of cached bundles and the loading of bundle files. A cache entry is counted by
 * retains and releases; at zero it is dropped by the manager after a delay or at once, though a
 * running asset load holds it back. The loader tests write real files, queue requests and then
 * step frames, in which the queue is worked off and the callbacks run. Nothing is answered before
 * the first step, so a test can look at the queue or abort a request first.
 */
#include "game/core/loading/AssetbundleCache.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Bundle.h"
#include "engine/core/Files.h"
#include "framework/runtime/io/EorEcrypt.h"
#include "tests/game/core/CoreTestSupport.h"

namespace pv {
namespace {

class AssetbundleCacheTest : public test::CoreTest {
protected:
    // A complete bundle in memory with one text asset, usable both for opening directly and for
    // writing to disk.
    static engine::Bytes BundleBytes(const std::string& asset, const std::string& text) {
        engine::BundleWriter writer;
        writer.Add(asset, engine::AssetKind::Text, engine::Bytes(text.begin(), text.end()));
        return writer.Finish();
    }
    static std::shared_ptr<engine::Bundle> Bundle(const std::string& name) {
        return engine::Bundle::OpenMemory(BundleBytes("frames", "f"), name);
    }
    // Returns the full path, which is what the loader is given and what it later uses to recognise
    // requests for the same file.
    std::string Write(const std::string& name, const engine::Bytes& bytes) {
        const std::string path = Under("/" + name);
        EXPECT_TRUE(engine::WriteFileAtomic(path, bytes, false));
        return path;
    }
    AssetbundleCacheManager& Manager() { return AssetbundleCacheManager::Instance(); }

    // What a finish callback reported, copied out so that it can be checked after the request is
    // gone. The call count shows a callback that ran twice or not at all.
    struct Outcome {
        int calls = 0;
        std::optional<std::string> error;
        std::shared_ptr<engine::Bundle> bundle;
        std::vector<int> ids;
    };
    // The callback writes through a reference, so the outcome must live until the request has
    // answered. The downcast is unchecked and fits only requests made by the bundle loader.
    static FileLoadRequest::FinishCallback Into(Outcome& outcome) {
        return FileLoadRequest::FinishCallback([&outcome](const FileLoadRequestPtr& request, int id) {
            ++outcome.calls;
            outcome.ids.push_back(id);
            outcome.error = request->error();
            outcome.bundle = std::static_pointer_cast<BundleLoadRequest>(request)->assetbundle();
        });
    }
};

TEST_F(AssetbundleCacheTest, ABundleGoesTwoToThreeSecondsAfterItsLastReleaseUnlessRetained) {
    auto cache = Manager().CacheBundle("fa_line_fox.aba", Bundle("fa_line_fox.aba"), false);
    ASSERT_TRUE(cache);
    // The name is already stored, so the existing entry comes back and the bundle passed here is
    // not taken, even with true as the last argument.
    EXPECT_EQ(Manager().CacheBundle("fa_line_fox.aba", Bundle("other"), true), cache);
    cache->Retain();
    cache->Release();
    // 1.5 s is still within the delay, so the retain that follows saves the entry, and five more
    // seconds do not touch it.
    Step(1, 1.5f);
    cache->Retain();
    Step(5, 1.0f);
    EXPECT_EQ(Manager().GetBundleCache("fa_line_fox.aba"), cache);
    cache->Release();
    Step(4, 1.0f);
    EXPECT_FALSE(Manager().GetBundleCache("fa_line_fox.aba"));
    EXPECT_FALSE(cache->GetBundle());
}

TEST_F(AssetbundleCacheTest, ARunningAssetLoadKeepsAReleasedBundle) {
    auto cache = Manager().CacheBundle("fox.aba", Bundle("fox.aba"), false);
    cache->Retain();
    cache->Release();
    Step(1, 1.5f);
    // The optional tells a load that has not answered from one that answered with a null asset.
    std::optional<std::shared_ptr<TextAsset>> frames;
    cache->LoadAssetAsync<TextAsset>("frames", [&](std::shared_ptr<TextAsset> asset) { frames = std::move(asset); });
    EXPECT_EQ(cache->asyncLoadAssetsRequestCount(), 1);
    // The delay passes while the load runs: the pass of the manager in this frame leaves the bundle alone.
    Step(1, 1.0f);
    EXPECT_TRUE(Manager().GetBundleCache("fox.aba"));
    ASSERT_TRUE(frames.has_value());
    ASSERT_TRUE(*frames);
    EXPECT_EQ((*frames)->text, "f");
    EXPECT_EQ(cache->LoadAssetSync<TextAsset>("frames"), *frames) << "loaded assets are kept by name";
    // The name exists in the bundle, but as text; asking for it as an image gives null and not the
    // cached text asset.
    EXPECT_FALSE(cache->LoadAssetSync<ImageAsset>("frames"));
    // With the load finished nothing holds the entry any longer, and it goes in a later pass.
    Step(2, 1.0f);
    EXPECT_FALSE(Manager().GetBundleCache("fox.aba"));
}

TEST_F(AssetbundleCacheTest, OneKeyForStoringAndLookingUpAndImmediateReleaseDestroysAtZero) {
    auto cache = Manager().CacheBundle("Fox.aba", Bundle("Fox.aba"), false);
    // Stored under a name with a capital, the entry is found in either spelling, so both paths
    // must normalise the key in the same way.
    EXPECT_EQ(Manager().GetBundleCache("Fox.aba"), cache);
    EXPECT_EQ(Manager().GetBundleCache("fox.aba"), cache);
    auto lower = Manager().CacheBundle("owl.aba", Bundle("owl.aba"), false);
    lower->Retain();
    lower->Retain();
    // Finds the entry by its bundle pointer and takes one reference: two become one and the entry
    // stays, then one becomes zero and it goes without any frame being stepped.
    EXPECT_TRUE(Manager().ReleaseBundleImmediate(lower->GetBundle().get()));
    EXPECT_EQ(Manager().GetBundleCache("owl.aba"), lower);
    EXPECT_TRUE(Manager().ReleaseBundleImmediate(lower->GetBundle().get()));
    EXPECT_FALSE(Manager().GetBundleCache("owl.aba"));
    EXPECT_FALSE(Manager().ReleaseBundleImmediate(nullptr));
}

TEST_F(AssetbundleCacheTest, AnImmediateReleaseDuringAnAssetLoadWaitsForTheLoadToAnswer) {
    auto cache = Manager().CacheBundle("fox.aba", Bundle("fox.aba"), false);
    cache->Retain();
    std::optional<std::shared_ptr<TextAsset>> frames;
    cache->LoadAssetAsync<TextAsset>("frames", [&](std::shared_ptr<TextAsset> asset) { frames = std::move(asset); });
    // The count reaches zero here and the call reports success, but the destruction is put off
    // until the load has answered.
    EXPECT_TRUE(Manager().ReleaseBundleImmediate(cache->GetBundle().get()));
    EXPECT_TRUE(cache->GetBundle()) << "the bundle stays while its asset is read";
    Step();
    ASSERT_TRUE(frames.has_value());
    ASSERT_TRUE(*frames) << "the load still answers with its asset";
    EXPECT_EQ((*frames)->text, "f");
    EXPECT_FALSE(cache->GetBundle());
    EXPECT_FALSE(Manager().GetBundleCache("fox.aba"));

    // Retained again before the load ends, the cache stays.
    auto owl = Manager().CacheBundle("owl.aba", Bundle("owl.aba"), false);
    owl->Retain();
    owl->LoadAssetAsync<TextAsset>("frames", [](const std::shared_ptr<TextAsset>&) {});
    Manager().ReleaseBundleImmediate(owl->GetBundle().get());
    // The count is above zero again when the load ends, which cancels the pending destruction.
    owl->Retain();
    Step();
    EXPECT_EQ(Manager().GetBundleCache("owl.aba"), owl);
    EXPECT_TRUE(owl->GetBundle());
}

TEST_F(AssetbundleCacheTest, StoredFilesLoadPlainOrFromTheirContainerAndRequestsForOneFileMerge) {
    const std::string plain = Write("fa_line_fox.aba", BundleBytes("frames", "line"));
    // Only this file is wrapped in the container; the plain one above holds the bundle's own
    // bytes. The path type and the flag passed below have to match the way the file was stored.
    const std::string encoded = Write("fox.aba", EorEcrypt::EncodeBundleBytes(BundleBytes("scene", "s")));
    const std::string broken = Write("bad.aba", engine::Bytes{1, 2, 3});
    auto& loader = BundleLoader::Instance();
    Outcome a, b, c, d;
    loader.LoadAssetbundle(plain, FilePathType::Persistent_full, LoadPriority::Normal, false, Into(a), {}, 1);
    loader.LoadAssetbundle(plain, FilePathType::Persistent_full, LoadPriority::Normal, false, Into(b), {}, 2);
    loader.LoadAssetbundle(encoded, FilePathType::www_Persistent_full, LoadPriority::Normal, true, Into(c), {}, 3);
    loader.LoadAssetbundle(broken, FilePathType::www_Persistent_full, LoadPriority::Normal, true, Into(d), {}, 4);
    // Four requests but three files: the second request for the plain file joined the first one.
    // The queue is still full because no frame has run.
    EXPECT_EQ(loader.QueuedCount(), 3u);
    Step(12);
    ASSERT_EQ(a.calls, 1);
    ASSERT_EQ(b.calls, 1);
    // Merged requests each get their own callback, and both receive the same bundle object.
    EXPECT_EQ(a.bundle, b.bundle);
    ASSERT_TRUE(a.bundle);
    EXPECT_EQ(a.bundle->Name(), "fa_line_fox.aba");
    ASSERT_EQ(c.calls, 1);
    ASSERT_TRUE(c.bundle);
    EXPECT_TRUE(c.bundle->Contains("scene"));
    ASSERT_EQ(d.calls, 1);
    // Three bytes are no container. The failure still reaches the callback, once, with a message
    // in place of a bundle.
    EXPECT_EQ(d.error, "assetbundle bytes decode failed!");
}

TEST_F(AssetbundleCacheTest, AnAbortedWaitingRequestCallsNobodyAndHighPassesNormals) {
    const std::string one = Write("one.aba", BundleBytes("a", "1"));
    const std::string two = Write("two.aba", BundleBytes("a", "2"));
    const std::string three = Write("three.aba", BundleBytes("a", "3"));
    auto& loader = BundleLoader::Instance();
    std::vector<std::string> order;
    auto record = [&order](const char* name) {
        return FileLoadRequest::FinishCallback(
            [&order, name](const FileLoadRequestPtr&, int) { order.push_back(name); });
    };
    loader.LoadAssetbundle(one, FilePathType::Persistent_full, LoadPriority::Normal, false, record("one"), {}, -1);
    loader.LoadAssetbundle(two, FilePathType::Persistent_full, LoadPriority::Normal, false, record("two"), {}, -1);
    loader.LoadAssetbundle(three, FilePathType::Persistent_full, LoadPriority::High, false, record("three"), {}, -1);
    // The request is still waiting, so it leaves the queue and its callback is dropped instead of
    // being called with an error.
    loader.AbortLoadRequest(two);
    Step(10);
    // "three" was queued last but with high priority, so it overtakes "one".
    EXPECT_EQ(order, (std::vector<std::string>{"three", "one"}));
}

} // namespace
} // namespace pv
