/*
 * Runs the picture loading of the game against a real local content server. A test puts files and
 * their digests on the server, starts it again so that it reads them, and boots the game, which
 * pulls a page of picture records; loads then go through the data manager while frames are stepped
 * until the callback answers. The server's request log shows whether an answer came from the
 * network, from memory or from disk. File writes happen in the background, so a test flushes the
 * writer before it looks at the disk.
 */
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Bundle.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Singletons.h"
#include "engine/render/Texture.h"
#include "engine/scene/Object.h"
#include "engine/ui/Image.h"
#include "framework/runtime/io/FileWriter.h"
#include "game/core/catalogue/MD5ConfigDataProxy.h"
#include "game/core/catalogue/NetAssetDataProxy.h"
#include "game/core/catalogue/NetPictureDataProxy.h"
#include "game/core/data/DataHelper.h"
#include "game/core/data/DataManager.h"
#include "game/core/data/TimeManager.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/loading/GameAssetBackgroundLoader.h"
#include "game/core/loading/GameDataCacheManager.h"
#include "game/core/loading/TextureLoadAgent.h"
#include "game/core/storage/GamePathDefine.h"
#include "game/paint/package/ImageData.h"
#include "tests/game/core/net/ApiTestSupport.h"
#include "tests/game/paint/PaintGpu.h"
#include "tests/game/paint/PictureSamples.h"
#include "tests/support/LogCapture.h"

namespace pv {
namespace {

namespace fs = std::filesystem;
using server::testing::Fault;

/// The picture gateway against the content server: the gallery's records and digests come from a real page, the
/// packages are real picture packages.
class PictureGatewayThreaded : public test::ApiTest {
protected:
    // The order matters: files and catalogue entries first, then the server start that reads them,
    // then the boot that asks the server for its records.
    void SetUp() override {
        ApiTest::SetUp();
        test::PaintGpu::Ensure();
        ServePackage("fox", test::ReadPicture("daisy.npic"));
        ServeThumbnail("fox", 8, 4);
        Republish();
        Boot();
    }

    /// The server reads its catalogue when it starts.
    void Republish() {
        // The new host begins with an empty request log and no injected faults, so counts from
        // Seen start at 0 again and faults have to be injected after this call. Follow it with
        // Boot or Restart, or the game keeps the records of the old catalogue.
        host->Stop();
        host.reset();
        StartServer();
    }
    /// A new run of the game on the same data folder: every singleton goes, the files stay.
    void Restart() {
        // Pending file writes and the proxies' records must reach the disk before the singletons
        // go, or the next run would find nothing stored and download again.
        FileWriter::Instance().FlushWriteProcess(true);
        // Only proxies with a file of their own derive from BaseDataProxy; the cast gives null for
        // the others and they are skipped.
        for (IDataProxy* proxy : DataManager::Instance().DataArray())
            if (auto* saved = dynamic_cast<BaseDataProxy*>(proxy)) saved->WriteToFile();
        // References to singletons taken before this line are dead afterwards, so the tests fetch
        // them again after a restart.
        engine::Singletons::Shutdown();
        Boot();
    }
    // Also runs in the middle of a test, through Restart. A failed ASSERT leaves only this
    // function, so there the test body would go on.
    void Boot() {
        // The folders must exist before the first download, because a file whose folder is missing
        // cannot be written.
        for (const char* folder : {"/NetConfig/", "/picNetConfig/", "/PicRaw/", "/PicTex/", "/pAB/", "/faAB/"})
            fs::create_directories(Under(folder));
        TimeManager::Instance().Init();
        DataManager& data = DataManager::Instance();
        data.AddData(std::make_unique<MD5ConfigDataProxy>());
        data.AddData(std::make_unique<NetAssetDataProxy>());
        data.AddData(std::make_unique<NetPictureDataProxy>());
        data.AddData(std::make_unique<AssetbundleProxy>(), false);
        // The three passes run in this order, each building on the one before, and each has to
        // finish within the call that starts it; a routine still running would mean that it waits
        // for a later frame.
        for (auto pass : {&DataManager::LoadData, &DataManager::DecodeData, &DataManager::ParseData})
            ASSERT_FALSE(m_Host.StartRoutine((data.*pass)()).IsRunning());
        std::optional<NetLoadResponseType> answer;
        // Fills the picture records from the server's first page. Loads need the record of a
        // picture for its address and digest, hence the check for the fox at the end.
        NetPictureLoadManager::Instance().LoadPictureListByPullDown(
            2, "", [&](NetLoadResponseType type, int) { answer = type; });
        ASSERT_TRUE(FramesUntil([&] { return answer.has_value(); }));
        ASSERT_TRUE(DataHelper::GetGenericPicData("fox"));
    }

    /// Puts a file on the CDN and lists its digest in the catalogue.
    void Serve(const std::string& id, const std::string& key, const std::string& file, const engine::Bytes& bytes) {
        // The file lies where its address points: "fox" and "fox.npic" give pictures/fox/fox.npic,
        // which the log shows as /pictures/fox/fox.npic. The digest is taken from the same bytes,
        // so a download matches unless a fault changes it. Serving the same key again replaces
        // both file and entry, but the server tells of it only after Republish.
        const fs::path cdn = ContentFolder() / "cdn" / "pictures" / id / file;
        ASSERT_TRUE(engine::WriteFileAtomic(cdn, bytes, false));
        EditCatalogued(id, [&](engine::Json& picture) {
            picture["assets"][key] = {{"url", fmt::format("pictures/{}/{}", id, file)},
                                      {"md5", server::Md5Hex(engine::AsText(bytes))}};
        });
    }
    /// Makes the picture an animated one with a line frame bundle holding one text asset.
    void ServeLineBundle(const std::string& id, const std::string& text) {
        // Two edits are needed: the asset entry for the bundle and the kind of the picture. The
        // file name, such as fa_line_fox.aba, is also the name under which the tests expect the
        // bundle in the cache.
        engine::BundleWriter writer;
        writer.Add("frames", engine::AssetKind::Text, engine::Bytes(text.begin(), text.end()));
        Serve(id, "picFaLine", "fa_line_" + id + ".aba", writer.Finish());
        EditCatalogued(id, [](engine::Json& picture) { picture["kind"] = 3; });
    }
    void ServePackage(const std::string& id, const engine::Bytes& bytes) { Serve(id, "picNpic", id + ".npic", bytes); }
    void ServeThumbnail(const std::string& id, int width, int height) {
        Serve(id, "picThumbnail", id + ".png", engine::EncodePng(engine::Image(width, height)));
    }
    // Counts the requests of the running server for exactly this path; a matching request adds 1,
    // another adds 0. Failed and faulty answers count too.
    std::size_t Seen(const std::string& path) const {
        std::size_t count = 0;
        for (const auto& request : host->Faults().Requests())
            count += request.path == path;
        return count;
    }

    struct Package {
        std::shared_ptr<IImageDataCache> entry;
        LoadResultType result = LoadResultType::Failed;
        int id = 0;
    };
    // Steps frames until the callback has run. An empty result means that no answer came within
    // the wait; a result without an entry means that the load answered and failed. The two are
    // checked separately by the tests. Call Release on an entry when done with it, since the
    // answer comes with a reference.
    std::optional<Package> LoadPackage(const std::string& id, bool localOnly, int callbackID = 7) {
        std::optional<Package> answer;
        DataManager::Instance().LoadImageData(
            id, LoadPriority::Normal, localOnly, {},
            [&](std::shared_ptr<IImageDataCache> entry, LoadResultType result, int cb) {
                answer = Package{std::move(entry), result, cb};
            },
            callbackID);
        FramesUntil([&] { return answer.has_value(); });
        return answer;
    }
    struct Picture {
        std::shared_ptr<ITextureCache> entry;
        LoadResultType result = LoadResultType::Failed;
    };
    // Works like LoadPackage, with the same two kinds of missing result. Without recover, a
    // texture that depends on stored painting data fails instead of asking the server.
    std::optional<Picture> LoadTexture(const std::string& id, PicTextureType type, bool recover = false) {
        std::optional<Picture> answer;
        DataManager::Instance().LoadPicture(
            id, type, PicAspectType::Normal, PicSourceType::Default, LoadPriority::Normal, recover,
            [&](std::shared_ptr<ITextureCache> entry, LoadResultType result, int) {
                answer = Picture{std::move(entry), result};
            },
            -1);
        FramesUntil([&] { return answer.has_value(); });
        return answer;
    }

    // Runs the loading routines of Boot. It belongs to the fixture and not to the singletons, so
    // it outlives a Restart.
    engine::RoutineHost m_Host;
};

TEST_F(PictureGatewayThreaded, APackageIsFetchedOnceKeptAcrossRunsAndFetchedAgainWhenItsDigestChanges) {
    auto first = LoadPackage("fox", false);
    ASSERT_TRUE(first && first->entry);
    EXPECT_EQ(first->result, LoadResultType::Success);
    EXPECT_EQ(first->id, 7);
    // Kept to tell the two packages apart later, when the same picture is served with other
    // content.
    const std::size_t daisyLine = first->entry->GetImageData()->imageBytes.size();
    EXPECT_EQ(Seen("/pictures/fox/fox.npic"), 1u);
    auto again = LoadPackage("fox", false);
    ASSERT_TRUE(again && again->entry);
    EXPECT_EQ(again->entry, first->entry) << "the parsed package is shared";
    first->entry->Release();
    again->entry->Release();

    // The server is not started anew here, so its log still holds the first download and a count
    // of 1 means that no second one was made.
    Restart();
    auto stored = LoadPackage("fox", false);
    ASSERT_TRUE(stored && stored->entry);
    EXPECT_EQ(Seen("/pictures/fox/fox.npic"), 1u) << "the stored file matches the record: no download";
    stored->entry->Release();

    // Same picture and path, other bytes and therefore another digest: the stored file no longer
    // matches its record.
    ServePackage("fox", test::ReadPicture("rosette.npic"));
    Republish();
    Restart();
    auto changed = LoadPackage("fox", false);
    ASSERT_TRUE(changed && changed->entry);
    EXPECT_EQ(Seen("/pictures/fox/fox.npic"), 1u) << "the republished server sees the new download";
    EXPECT_NE(changed->entry->GetImageData()->imageBytes.size(), daisyLine);
    // The package is answered from memory before its file is sure to be on disk; the flush makes
    // the comparison with the file valid.
    FileWriter::Instance().FlushWriteProcess(true);
    EXPECT_EQ(engine::ReadFile(GamePathDefine::GetDownloadedImageDataPath("fox")), test::ReadPicture("rosette.npic"));
}

TEST_F(PictureGatewayThreaded, ADownloadThatDoesNotMatchItsDigestIsNeitherKeptNorRecorded) {
    host->Faults().Inject("/pictures/fox/fox.npic", Fault::Corrupt);
    auto broken = LoadPackage("fox", false);
    ASSERT_TRUE(broken);
    EXPECT_FALSE(broken->entry);
    EXPECT_EQ(broken->result, LoadResultType::Failed);
    // Without the flush a missing file could simply be one that is not written yet.
    FileWriter::Instance().FlushWriteProcess(true);
    EXPECT_FALSE(fs::exists(GamePathDefine::GetDownloadedImageDataPath("fox")));
    // The digest must not be recorded either, or the next check would take the picture for up to
    // date and never fetch it.
    EXPECT_TRUE(DataManager::Instance().CheckIfPicNeedUpdateFromNet("fox", PicMD5Type::ImageData).needUpdate);

    // The failure leaves nothing behind that blocks a second try: with the fault gone the same
    // call succeeds.
    host->Faults().Clear("/pictures/fox/fox.npic");
    auto whole = LoadPackage("fox", false);
    ASSERT_TRUE(whole && whole->entry);
    whole->entry->Release();
}

TEST_F(PictureGatewayThreaded, LocalOnlyNeverDownloadsAndUnknownPicturesFail) {
    // A fresh run has no stored package, so a local load can only fail, and the empty request log
    // shows that it did not try the network.
    auto local = LoadPackage("fox", true);
    ASSERT_TRUE(local);
    EXPECT_FALSE(local->entry);
    EXPECT_EQ(local->result, LoadResultType::Failed);
    EXPECT_EQ(Seen("/pictures/fox/fox.npic"), 0u);
    // No record exists for this name, so there is no address to load from even though downloads
    // are allowed.
    auto unknown = LoadPackage("nobody", false);
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->result, LoadResultType::Failed);
}

TEST_F(PictureGatewayThreaded, ThumbnailsAreFetchedAndStoredAndLineTexturesComeFromThePackage) {
    auto thumbnail = LoadTexture("fox", PicTextureType::NoPaint_Low);
    ASSERT_TRUE(thumbnail && thumbnail->entry);
    // The unequal sides match the served 8 by 4 image and would show a swap of width and height.
    EXPECT_EQ(thumbnail->entry->GetTexture()->Size(), glm::ivec2(8, 4));
    EXPECT_EQ(thumbnail->entry->GetTexture()->Name(), "fox");
    FileWriter::Instance().FlushWriteProcess(true);
    EXPECT_TRUE(fs::exists(
        GamePathDefine::GetPicTexturePath("fox", PicTextureType::NoPaint_Low, PicAspectType::Normal, false)));
    thumbnail->entry->Release();

    // No file is served for this size; the texture is made from the line data of the package,
    // which is why it has its own size and name.
    auto middle = LoadTexture("fox", PicTextureType::NoPaint_Middle);
    ASSERT_TRUE(middle && middle->entry);
    EXPECT_EQ(middle->entry->GetTexture()->Size(), glm::ivec2(1024, 1024));
    EXPECT_EQ(middle->entry->GetTexture()->Name(), "fox_lineTex_middle");
    middle->entry->Release();

    // A painted thumbnail that was never stored is not fetched without recovery.
    const std::size_t before = host->Faults().Requests().size();
    // The load must fail by itself: the number of requests of any kind is the same before and
    // after.
    auto painted = LoadTexture("fox", PicTextureType::Paint_Low);
    ASSERT_TRUE(painted);
    EXPECT_EQ(painted->result, LoadResultType::Failed);
    EXPECT_EQ(host->Faults().Requests().size(), before);
}

TEST_F(PictureGatewayThreaded, AUiImageIsKeptOnlyWhenItMatchesTheCataloguesDigest) {
    const engine::Bytes png = engine::EncodePng(engine::Image(5, 3));
    // The banner belongs to no picture, so it is not added through Serve. The file is put on the
    // CDN by hand and its record comes through events further down.
    fs::create_directories(ContentFolder() / "cdn" / "ui");
    ASSERT_TRUE(engine::WriteFileAtomic(ContentFolder() / "cdn" / "ui" / "banner.png", png, false));
    Republish();
    Restart();
    // Stands in for the arrival of the net configuration. Address and digest travel in two events,
    // and both are needed: the one says where to load from, the other what the bytes must match.
    auto list = [](const std::string& md5) {
        auto image = std::make_shared<NetData_ImageInfo>();
        image->picId = "banner";
        image->picUrl = "ui/banner.png";
        image->picMd5 = md5;
        GameEventManager::DispatchEvent(GameEventType::AssetUrlConfig_Image_,
                                        GameEventArgs::AssetUrlConfig_Image{{image}});
        GameEventManager::DispatchEvent(GameEventType::MD5NetConfig_Image_, GameEventArgs::MD5NetConfig_Image{{image}});
    };
    // No answer within the wait counts as a failure. The flush lets the caller check the disk
    // right away.
    auto inBackground = [this] {
        std::optional<bool> ok;
        DataManager::Instance().LoadNetUIImageFromNetInBackground("banner", PicSourceType::Default,
                                                                  [&](bool result) { ok = result; });
        FramesUntil([&] { return ok.has_value(); });
        FileWriter::Instance().FlushWriteProcess(true);
        return ok.value_or(false);
    };
    const std::string stored =
        GamePathDefine::GetPicTexturePath("banner", PicTextureType::NetImageIcon, PicAspectType::Normal, false);

    // A valid digest, but of other bytes, so the download itself works and only the comparison can
    // reject it. The foreground and the background path must both do so.
    list(server::Md5Hex("another image"));
    auto wrong = LoadTexture("banner", PicTextureType::NetImageIcon);
    ASSERT_TRUE(wrong);
    EXPECT_FALSE(wrong->entry);
    EXPECT_EQ(wrong->result, LoadResultType::Failed);
    EXPECT_FALSE(inBackground());
    EXPECT_FALSE(fs::exists(stored));
    EXPECT_FALSE(DataManager::Instance().CheckUiImageReady("banner", false)) << "nothing was recorded";

    // A matching image is shown; while its folder is missing the file cannot be written and the record goes back.
    list(server::Md5Hex(engine::AsText(png)));
    auto right = LoadTexture("banner", PicTextureType::NetImageIcon);
    ASSERT_TRUE(right && right->entry);
    EXPECT_EQ(right->result, LoadResultType::Success);
    right->entry->Release();
    FileWriter::Instance().FlushWriteProcess(true);
    // The record may stand only as long as the file does. If it stayed after the failed write, the
    // image would count as ready with nothing on disk.
    EXPECT_FALSE(DataManager::Instance().CheckUiImageReady("banner", false));

    // With the folder in place the same request leaves both the file and its record.
    fs::create_directories(fs::path(stored).parent_path());
    auto again = LoadTexture("banner", PicTextureType::NetImageIcon);
    ASSERT_TRUE(again && again->entry);
    again->entry->Release();
    FileWriter::Instance().FlushWriteProcess(true);
    EXPECT_TRUE(fs::exists(stored));
    EXPECT_TRUE(DataManager::Instance().CheckUiImageReady("banner", true));
}

TEST_F(PictureGatewayThreaded, AnAgentShowsOnlyItsLatestRequestAndReleasesTheRest) {
    ServePackage("owl", test::ReadPicture("dusk.npic"));
    ServeThumbnail("owl", 6, 6);
    Republish();
    Restart();
    auto* object = engine::Object::Create("image");
    auto* image = object->AddComponent<engine::ui::RawImage>();
    std::vector<std::string> shown;
    // This callback must not run: the second request on the same image replaces the first before
    // any frame has passed.
    CacheExtension::LoadPicture(image, "fox", PicTextureType::NoPaint_Low, PicSourceType::Default,
                                [&](engine::Texture* texture, const PictureLoadContextInfo&) {
                                    shown.push_back(texture ? texture->Name() : "none");
                                });
    CacheExtension::LoadPicture(image, "owl", PicTextureType::NoPaint_Low, PicSourceType::Default,
                                [&](engine::Texture* texture, const PictureLoadContextInfo& info) {
                                    shown.push_back(texture ? texture->Name() : "none");
                                    EXPECT_EQ(info.picTexType, PicTextureType::NoPaint_Low);
                                });
    // The test never adds this component; the first LoadPicture call puts it on the image's
    // object, and both requests share it.
    auto* agent = image->gameObject().GetComponent<TextureLoadAgent>();
    ASSERT_TRUE(agent);
    ASSERT_TRUE(FramesUntil([&] { return !shown.empty() && !agent->IsLoading(); }));
    // Gives the replaced request time to arrive, without insisting on it. If the fox never reaches
    // the cache, the check of its count below is skipped.
    FramesUntil([&] { return DataCacheManager::Instance().GetTextureCache(std::string("fox")) != nullptr; });
    EXPECT_EQ(shown, (std::vector<std::string>{"owl"}));
    // The shared pointer keeps the entry readable but is not part of its reference count, so the
    // test can watch the count fall to 0.
    auto owl = DataCacheManager::Instance().GetTextureCache("owl");
    ASSERT_TRUE(owl);
    EXPECT_EQ(owl->referenceCount(), 1) << "the agent holds one reference";
    if (auto fox = DataCacheManager::Instance().GetTextureCache("fox"))
        EXPECT_EQ(fox->referenceCount(), 0) << "the superseded answer was given back";

    // The agent compares the new texture with the one it holds: the same one keeps the reference,
    // null gives it up.
    CacheExtension::SetTexture(image, owl->GetTexture());
    EXPECT_EQ(owl->referenceCount(), 1) << "its own texture keeps the entry";
    CacheExtension::SetTexture(image, nullptr);
    EXPECT_EQ(owl->referenceCount(), 0);
    engine::DestroyImmediate(object);
}

TEST_F(PictureGatewayThreaded, FrameBundlesComeFromTheCdnThenFromMemoryThenFromTheirStoredFile) {
    ServeLineBundle("fox", "line frames");
    Republish();
    Restart();
    struct Outcome {
        std::shared_ptr<AssetbundleCache> cache;
        LoadResultInfo info;
    };
    // Makes one bundle load and waits for it. An empty result means no answer; an answer with a
    // null cache means that the bundle could not be had.
    auto load = [&](AssetbundleLoadType type) {
        std::optional<Outcome> outcome;
        DataManager::Instance().LoadAssetbundle(
            AssetbundleType::FAData_Line, "fox", LoadPriority::Normal, type, {},
            [&](std::shared_ptr<AssetbundleCache> cache, const LoadResultInfo& info, int) {
                outcome = Outcome{std::move(cache), info};
            },
            -1);
        FramesUntil([&] { return outcome.has_value(); });
        return outcome;
    };
    // Must come first, while nothing is stored or cached, so that the local load has nothing to
    // find.
    auto local = load(AssetbundleLoadType::LocalOnly);
    ASSERT_TRUE(local);
    EXPECT_FALSE(local->cache);
    EXPECT_FALSE(local->info.isNet);
    EXPECT_EQ(Seen("/pictures/fox/fa_line_fox.aba"), 0u);

    // Held in an optional so that the capture can end early: it covers the network load alone, and
    // the reset stops it before the other loads.
    std::optional<test::LogCapture> log(std::in_place);
    auto net = load(AssetbundleLoadType::CheckUpdate);
    ASSERT_TRUE(net && net->cache);
    EXPECT_TRUE(net->info.isNet);
    EXPECT_EQ(net->cache->GetBundleName(), "fa_line_fox.aba");
    EXPECT_FALSE(log->Logged("bundle.name")) << "named like the file it is stored as";
    log.reset();
    EXPECT_EQ(net->cache->LoadAssetSync<TextAsset>("frames")->text, "line frames");
    // The answer comes from memory: the same entry, not marked as from the net, and still one
    // request in the log. Each answer took its own reference, so the count is 2 and both have to
    // be released.
    auto memory = load(AssetbundleLoadType::CheckUpdate);
    ASSERT_TRUE(memory && memory->cache);
    EXPECT_EQ(memory->cache, net->cache);
    EXPECT_FALSE(memory->info.isNet);
    EXPECT_EQ(net->cache->referenceCount(), 2);
    EXPECT_EQ(Seen("/pictures/fox/fa_line_fox.aba"), 1u);
    net->cache->Release();
    memory->cache->Release();

    // The memory cache is gone with the singletons while the server and its log stay. The
    // unchanged count shows that the bundle was read from its file.
    Restart();
    auto stored = load(AssetbundleLoadType::CheckUpdate);
    ASSERT_TRUE(stored && stored->cache);
    EXPECT_FALSE(stored->info.isNet) << "the stored file matches its record";
    EXPECT_EQ(Seen("/pictures/fox/fa_line_fox.aba"), 1u);
    EXPECT_EQ(stored->cache->GetBundleName(), "fa_line_fox.aba");
    stored->cache->Release();
}

TEST_F(PictureGatewayThreaded, ABackgroundThumbnailIsStoredAsItCameWithoutMakingATexture) {
    const std::string stored =
        GamePathDefine::GetPicTexturePath("fox", PicTextureType::NoPaint_Low, PicAspectType::Normal, false);
    // Counts the textures that came into being between the request and its answer, so a decode
    // that was undone only after the answer would still show.
    struct Outcome {
        bool ok = false;
        int texturesMade = 0;
    };
    auto inBackground = [this] {
        std::optional<Outcome> outcome;
        const int before = engine::Texture::LiveCount();
        DataManager::Instance().LoadImageIconFromNetInBackground(
            "fox", [&](bool ok) { outcome = Outcome{ok, engine::Texture::LiveCount() - before}; });
        FramesUntil([&] { return outcome.has_value(); });
        FileWriter::Instance().FlushWriteProcess(true);
        return outcome.value_or(Outcome{});
    };

    const Outcome kept = inBackground();
    EXPECT_TRUE(kept.ok);
    EXPECT_EQ(kept.texturesMade, 0) << "only the file is kept, so nothing is decoded";
    // The file holds the served bytes themselves and not an image encoded a second time.
    EXPECT_EQ(*engine::ReadFile(stored), engine::EncodePng(engine::Image(8, 4)));
    EXPECT_EQ(Seen("/pictures/fox/fox.png"), 1u);
    // The stored file satisfies the second call, which reports success without a request.
    EXPECT_TRUE(inBackground().ok);
    EXPECT_EQ(Seen("/pictures/fox/fox.png"), 1u) << "a stored thumbnail that matches its record is not fetched again";

    // Bytes that are no image are not stored for a view to trip over, even when the catalogue lists them.
    fs::remove(stored);
    // Serve lists the digest of this very text, so the digest check passes and only a look at the
    // content can turn the bytes down. The old file was removed first, so one found at the end
    // would have to come from this download.
    const std::string text = "not an image";
    Serve("fox", "picThumbnail", "fox.png", engine::Bytes(text.begin(), text.end()));
    Republish();
    Restart();
    EXPECT_FALSE(inBackground().ok);
    EXPECT_FALSE(fs::exists(stored));
}

TEST_F(PictureGatewayThreaded, BackgroundThumbnailsAreQueuedOnceAndRetriedBehindTheOthers) {
    ServeThumbnail("owl", 4, 4);
    Republish();
    Restart();
    // Taken after the restart, since an earlier reference would point to a destroyed singleton.
    auto& loader = GameAssetBackgroundLoader::Instance();
    // Has to follow Republish too, because faults belong to the running host.
    host->Faults().Inject("/pictures/fox/fox.png", Fault::ServerError);
    loader.LoadImageIcon("fox");
    loader.LoadImageIcon("fox");
    loader.LoadImageIcon("owl");
    // The second request for the fox is dropped while the first one is queued, which leaves the
    // fox and the owl.
    EXPECT_EQ(loader.ImageIconQueueCount(), 2u);
    // The failing one goes to the back; after the owl it is the only one left.
    ASSERT_TRUE(FramesUntil([&] { return loader.ImageIconQueueCount() == 1; }));
    // One try so far: the fox waits before its next one and is not asked for in every frame.
    EXPECT_EQ(Seen("/pictures/fox/fox.png"), 1u);
    FileWriter::Instance().FlushWriteProcess(true);
    EXPECT_TRUE(fs::exists(
        GamePathDefine::GetPicTexturePath("owl", PicTextureType::NoPaint_Low, PicAspectType::Normal, false)));
    host->Faults().Clear("/pictures/fox/fox.png");
    // With the fault cleared the second try succeeds and the queue empties; a count of 2 shows
    // that it took exactly one more request.
    ASSERT_TRUE(FramesUntil([&] { return loader.ImageIconQueueCount() == 0; }, 0.1f));
    EXPECT_EQ(Seen("/pictures/fox/fox.png"), 2u) << "tried again after its wait";

    loader.LoadImageData("fox");
    loader.LoadImageData("fox");
    // The package queue does not merge: unlike the thumbnails above, the same picture stands in it
    // twice.
    EXPECT_EQ(loader.ImageDataQueueCount(), 2u);
}

} // namespace
} // namespace pv
