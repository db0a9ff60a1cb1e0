/*
 * Runs asset packages through whole game runs: a package is written to the CDN folder or the
 * built-in folder, initialised through AssetPackageLoader while frames are stepped, and then its
 * assets are loaded. Restart() ends a run by dropping the singletons while the files stay, which
 * is how caching between runs is seen. The content server records its requests, so the tests can
 * tell a download from a cached or built-in file. Log lines are collected as well, since some
 * outcomes show only there.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Bundle.h"
#include "engine/assets/Resources.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Singletons.h"
#include "engine/core/Time.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/FrameLoop.h"
#include "framework/runtime/assets/AssetPackageHooks.h"
#include "framework/runtime/assets/AssetPackageLoader.h"
#include "framework/runtime/assets/AssetPackageWriter.h"
#include "framework/runtime/assets/ResourceManager.h"
#include "framework/runtime/io/CRC32.h"
#include "framework/runtime/io/FileUtil.h"
#include "framework/runtime/net/NetLoader.h"
#include "tests/server/TestServer.h"
#include "tests/support/Stepping.h"

namespace pv {
namespace {

namespace fs = std::filesystem;
using server::testing::Fault;
using server::testing::TestServer;

// Serves as a folder below the content folder's cdn directory and, with a slash in front, as the
// request path. Cdn(), Seen() and the injected faults must agree on it, or a fault would hit
// nothing and a count would stay 0.
constexpr const char* kTestFolder = "PkAssets/HVA/Android/Test/v1";

/// The bytes of a bundle file as a package stores them: scrambled.
engine::Bytes ScrambledBundle(const std::vector<std::pair<std::string, std::string>>& texts,
                              const std::vector<std::string>& tags = {}) {
    engine::BundleWriter writer;
    for (const auto& [name, text] : texts)
        writer.Add(name, engine::AssetKind::Text, engine::Bytes(text.begin(), text.end()), tags);
    engine::Bytes bytes = writer.Finish();
    for (std::uint8_t& byte : bytes)
        byte ^= BundleStream::KEY;
    return bytes;
}

/// Writes one version of a package into a folder: the version file, the manifest and its bundle files.
void WritePackage(const fs::path& folder, const std::string& name, const std::string& version,
                  const std::vector<std::pair<std::string, engine::Bytes>>& bundles,
                  const std::vector<std::vector<std::string>>& addresses, const std::string& tag = {}) {
    fs::create_directories(folder);
    PackageManifest manifest{name, version, {}};
    for (std::size_t i = 0; i < bundles.size(); ++i) {
        // Size and CRC are taken from the bytes as stored, still scrambled, because that is what a
        // download delivers.
        PackageBundleInfo info{
            bundles[i].first, bundles[i].second.size(), CRC32Algorithm::BytesCRC32(bundles[i].second), {}};
        // addresses[i] names the assets inside bundles[i], so the second list needs an entry for
        // every bundle. Without a tag the asset gets an empty tag list, not a list with one empty
        // tag.
        for (const std::string& address : addresses[i])
            info.Assets.push_back({address, tag.empty() ? std::vector<std::string>{} : std::vector{tag}});
        manifest.Bundles.push_back(info);
        ASSERT_TRUE(engine::WriteFileAtomic(folder / bundles[i].first, bundles[i].second, false));
    }
    server::WriteTextFile(folder / (name + ".version"), version);
    // The manifest carries the version in its name and the version file does not: writing version
    // 2 after version 1 leaves KXTest_1.manifest beside KXTest_2.manifest, but replaces the text
    // of KXTest.version.
    server::WriteTextFile(folder / (name + "_" + version + ".manifest"), manifest.ToJson());
}

// Packages initialise and update against a real content server on loopback, into a real data folder.
class AssetPackageThreaded : public ::testing::Test {
protected:
    // The order matters: the server must run before its port is known, the client needs the
    // certificate file when it is made, and the loader's client, hosts and folders must be set
    // before a test initialises a package.
    void SetUp() override {
        engine::Singletons::Shutdown();
        engine::Log::SetConsole(false);
        // A line of level Error or above lands in both lists, so errors is a subset of lines.
        m_Listener = engine::Log::AddListener([this](engine::LogLevel level, std::string_view text, std::string_view) {
            lines.emplace_back(text);
            if (level >= engine::LogLevel::Error) errors.emplace_back(text);
        });
        server::testing::WriteFixtureFolder(m_Content.Path(), {}, {});
        m_Server = std::make_unique<TestServer>(m_Content.Path());
        ASSERT_TRUE(m_Server->Start());
        // The test server's certificate is handed to the client as its CA file, so that TLS to the
        // loopback address is accepted.
        const std::string caFile = (m_Data.Path() / "ca.pem").string();
        server::WriteTextFile(caFile, m_Server->CertificatePem());
        engine::HttpClient::Settings settings;
        settings.caFile = caFile;
        m_Client = std::make_shared<engine::HttpClient>(settings);
        NetLoader::SetHttpClient(m_Client);
        // The prefix list is static; it is kept here and put back in TearDown, as one test even
        // empties it.
        m_Hosts = NetUrlDefine::kCDNUrlPrefixs;
        NetUrlDefine::kCDNUrlPrefixs = {fmt::format("127.0.0.1:{}", m_Server->Port())};
        AppPathDefine::SetPersistentDataPath((m_Data.Path() / "data").string());
        AssetPackageManager::SetBuiltinRoot((m_Data.Path() / "builtin").string());
        engine::Time::SetTimeScale(1);
    }
    void TearDown() override {
        // Singletons go first, while the client and the server that running requests depend on
        // still exist.
        Restart();
        NetLoader::SetHttpClient(nullptr);
        m_Client.reset();
        m_Server.reset();
        AssetPackageManager::SetBuiltinRoot({});
        NetUrlDefine::kCDNUrlPrefixs = m_Hosts;
        AssetPackageResponse::OnLoadPackageFinish.Clear();
        AssetPackageResponse::OnLoadPackageProgress.Clear();
        engine::Log::RemoveListener(m_Listener);
        engine::Log::SetConsole(true);
    }

    /// A new run of the game: every singleton and package goes; the files stay.
    void Restart() { engine::Singletons::Shutdown(); }

    fs::path Cdn() const { return m_Content.Path() / "cdn" / kTestFolder; }
    fs::path Builtin(const std::string& package) const { return m_Data.Path() / "builtin" / package; }

    void Frame(float step) {
        // Waits for the network only while a request is running. Without the wait, the loop could
        // use up its frame limit before the server had answered.
        if (m_Client->ActiveCount() > 0) m_Client->Wait(2);
        engine::FrameLoop::Step(step);
    }
    // The defaults allow 5000 frames of 0.01 s, which is 50 s of game time. The small step lets a
    // test wait for the network without moving timers far; tests about delays pass larger steps to
    // Frame themselves.
    template <class F>
    bool FramesUntil(F condition, float step = 0.01f, int maxFrames = 5000) {
        return test::StepUntil(condition, [&] { Frame(step); }, maxFrames);
    }
    // Counts every request for exactly this path since the test began, including failed tries and
    // those of earlier runs, because Restart() does not touch the server.
    std::size_t Seen(const std::string& file) const {
        std::size_t count = 0;
        for (const auto& request : m_Server->Faults().Requests())
            count += request.path == "/" + std::string(kTestFolder) + "/" + file;
        return count;
    }
    std::size_t SeenAny() const { return m_Server->Faults().Requests().size(); }

    /// Initialises a package and runs frames until its finish callback; the flag, or none when it never came.
    std::optional<bool> Init(GameAssetPackage package, std::vector<float>* progress = nullptr) {
        std::optional<bool> flag;
        AssetPackageLoader::Instance().InitLoader(
            package, [&flag](bool ok) { flag = ok; },
            [progress](float value) {
                if (progress) progress->push_back(value);
            });
        // Running out of frames is not reported here. The flag then stays empty, which equals
        // neither true nor false, so the caller's ASSERT_EQ fails in both cases.
        FramesUntil([&] { return flag.has_value(); });
        return flag;
    }
    std::string Text(GameAssetPackage package, const std::string& address) {
        auto result = AssetPackageLoader::Instance().LoadPackageAssetSync<TextAsset>(package, address, false);
        if (!result) return "<none>";
        std::string text = result->Object->text;
        result->ReleaseData();
        return text;
    }

    std::vector<std::string> lines;
    std::vector<std::string> errors;
    std::unique_ptr<TestServer> m_Server;
    std::shared_ptr<engine::HttpClient> m_Client;

private:
    server::testing::TemporaryFolder m_Content;
    server::testing::TemporaryFolder m_Data;
    int m_Listener = 0;
    std::vector<std::string> m_Hosts;
};

TEST_F(AssetPackageThreaded, AFileIsFetchedOnceKeptAcrossRunsAndFetchedAgainWhenItChanges) {
    WritePackage(Cdn(), "KXTest", "1", {{"ui.bundle", ScrambledBundle({{"hello", "one"}})}}, {{"hello"}});
    std::vector<float> progress;
    ASSERT_EQ(Init(GameAssetPackage::KXTest, &progress), true);
    EXPECT_EQ(Text(GameAssetPackage::KXTest, "hello"), "one");
    EXPECT_EQ(Seen("ui.bundle"), 1u);
    EXPECT_EQ(progress, (std::vector<float>{0.0f, 1.0f, 1.0f}));

    // From here on nothing is left in memory, so whatever is not requested again must come from
    // the cache folder. Only the version file is asked for in each run, as it alone can tell that
    // something newer exists.
    Restart();
    ASSERT_EQ(Init(GameAssetPackage::KXTest), true);
    EXPECT_EQ(Text(GameAssetPackage::KXTest, "hello"), "one");
    EXPECT_EQ(Seen("ui.bundle"), 1u) << "a cached whole file is not fetched again";
    EXPECT_EQ(Seen("KXTest_1.manifest"), 1u) << "nor is the manifest of a known version";
    EXPECT_EQ(Seen("KXTest.version"), 2u);

    // A new version changes the file under the same name: its CRC no longer matches the cached copy.
    WritePackage(Cdn(), "KXTest", "2", {{"ui.bundle", ScrambledBundle({{"hello", "two"}})}}, {{"hello"}});
    Restart();
    ASSERT_EQ(Init(GameAssetPackage::KXTest), true);
    // The count runs over the whole test: one fetch for version 1, none in the second run, one for
    // version 2.
    EXPECT_EQ(Seen("ui.bundle"), 2u);
    EXPECT_EQ(Text(GameAssetPackage::KXTest, "hello"), "two");
}

TEST_F(AssetPackageThreaded, ABrokenDownloadIsNotCachedAndFailsThePackage) {
    WritePackage(Cdn(), "KXTest", "1", {{"ui.bundle", ScrambledBundle({{"hello", "one"}})}}, {{"hello"}});
    // The fault stays in place until it is cleared, so the retries meet it as well as the first
    // try.
    m_Server->Faults().Inject("/" + std::string(kTestFolder) + "/ui.bundle", Fault::Corrupt);
    ASSERT_EQ(Init(GameAssetPackage::KXTest), false);
    EXPECT_EQ(Seen("ui.bundle"), 6u) << "one try and five more";
    // A file under its final name would be taken for a good copy by a later run, so a failed check
    // must leave none there.
    EXPECT_FALSE(fs::exists(fs::path(AssetPackageManager::CacheRoot()) / "KXTest" / "ui.bundle"));

    m_Server->Faults().Clear("/" + std::string(kTestFolder) + "/ui.bundle");
    // The new run shows that a failed package leaves nothing behind that would block the next
    // attempt.
    Restart();
    ASSERT_EQ(Init(GameAssetPackage::KXTest), true);
    EXPECT_EQ(Text(GameAssetPackage::KXTest, "hello"), "one");
}

TEST_F(AssetPackageThreaded, AManifestNamingAnUnsafeFileIsRefused) {
    // The manifest is built by hand because WritePackage would also write the bundle, and its name
    // leads out of the folder. The package must fail on the name alone, before the file is
    // requested.
    PackageManifest manifest{"KXTest", "1", {{"../escape.bundle", 3, "00000000", {{"hello", {}}}}}};
    server::WriteTextFile(Cdn() / "KXTest.version", "1");
    server::WriteTextFile(Cdn() / "KXTest_1.manifest", manifest.ToJson());
    ASSERT_EQ(Init(GameAssetPackage::KXTest), false);
    EXPECT_EQ(SeenAny(), 2u) << "the version and the manifest, no file";
}

TEST_F(AssetPackageThreaded, AFailedVersionRequestIsRetriedEveryTenSecondsWithoutAFinish) {
    WritePackage(Cdn(), "KXTest", "1", {{"ui.bundle", ScrambledBundle({{"hello", "one"}})}}, {{"hello"}});
    m_Server->Faults().Inject("/" + std::string(kTestFolder) + "/KXTest.version", Fault::NotFound);
    std::optional<bool> flag;
    AssetPackageLoader::Instance().InitLoader(GameAssetPackage::KXTest, [&flag](bool ok) { flag = ok; });
    // Waits until the first failure has been counted. The steps are 0.01 s, so hardly any of the
    // ten seconds has passed when the large steps begin.
    ASSERT_TRUE(FramesUntil([&] { return AssetPackageCenter::Instance().RetryCount() == 1; }));
    // Two more frames of 4 s, 8 s in all: not yet.
    Frame(4);
    Frame(4);
    EXPECT_EQ(Seen("KXTest.version"), 1u);
    EXPECT_FALSE(flag.has_value());

    // The fault goes before the delay ends, so that the retry can succeed. The next step brings
    // the wait to 4 + 4 + 3 = 11 s, past the ten, and the request count rises to 2.
    m_Server->Faults().Clear("/" + std::string(kTestFolder) + "/KXTest.version");
    Frame(3);
    ASSERT_TRUE(FramesUntil([&] { return flag.has_value(); }));
    EXPECT_EQ(flag, true);
    EXPECT_EQ(Seen("KXTest.version"), 2u);
}

TEST_F(AssetPackageThreaded, TheDefaultPackageIsServedFromBuiltInFilesOnly) {
    // Nothing is written to the CDN folder: the package has to come up from the built-in folder
    // with no request at all. The manifest gives both addresses the tag "table", by which the list
    // at the end of the test finds them.
    WritePackage(Builtin("DefaultPackage"), "DefaultPackage", "b1",
                 {{"tables.bundle", ScrambledBundle({{"buildin_pic", "[]"}, {"quotelist", "q"}}, {"table"})}},
                 {{"buildin_pic", "quotelist"}}, "table");
    std::vector<float> progress;
    std::optional<bool> first, second;
    auto& loader = AssetPackageLoader::Instance();
    loader.InitLoader(
        GameAssetPackage::DefaultPackage, [&first](bool ok) { first = ok; },
        [&progress](float value) { progress.push_back(value); });
    loader.InitLoader(GameAssetPackage::DefaultPackage, [&second](bool ok) { second = ok; });
    ASSERT_TRUE(FramesUntil([&] { return first.has_value(); }));
    // One more frame gives the second callback a chance to arrive late; the check below would
    // otherwise prove little.
    Frame(0.01f);
    EXPECT_EQ(first, true);
    EXPECT_FALSE(second.has_value()) << "the first finish callback stays, the second is dropped";
    EXPECT_EQ(progress, (std::vector<float>{1.0f}));
    EXPECT_EQ(SeenAny(), 0u);
    EXPECT_EQ(Text(GameAssetPackage::DefaultPackage, "buildin_pic"), "[]");
    EXPECT_EQ(Text(GameAssetPackage::DefaultPackage, "missing"), "<none>");
    EXPECT_EQ(AssetPackageLoader::Instance().GetResPathListFromTargetPackage(GameAssetPackage::DefaultPackage, "table"),
              (std::vector<std::string>{"buildin_pic", "quotelist"}));
}

TEST_F(AssetPackageThreaded, APackageWrittenAtBuildTimeLoadsAsBuiltInAndListsItsFiles) {
    std::string error;
    const auto files =
        AssetPackageWriter::Write(Builtin("KXTest").string(), "KXTest", "7",
                                  {{"KXTest.bundle",
                                    {{"buildin_pic", engine::AssetKind::Text, engine::Bytes{'[', ']'}, {}},
                                     {"quotelist", engine::AssetKind::Bytes, engine::Bytes{1, 2, 3}, {"table"}}}}},
                                  error);
    ASSERT_TRUE(files) << error;
    ASSERT_EQ(files->size(), 1u);
    // The list of built-in files lies beside the package folders, at the root that
    // StreamingAssetsHelper gets below, and not inside the package.
    server::WriteTextFile(Builtin("KXTest").parent_path() / "BuildinFileManifest.json",
                          AssetPackageWriter::BuildinFileManifestJson(*files));
    StreamingAssetsHelper::SetResources(std::make_shared<engine::Resources>(Builtin("KXTest").parent_path()));
    // The CDN serves the same version: everything it lists is built in, so nothing is downloaded.
    fs::create_directories(Cdn());
    // Only the version file and the manifest are copied. The bundle is missing on the CDN, so a
    // package that tried to download it could not finish well.
    for (const char* name : {"KXTest.version", "KXTest_7.manifest"})
        fs::copy_file(Builtin("KXTest") / name, Cdn() / name, fs::copy_options::overwrite_existing);

    // The wrong CRC does no harm here: CRCs are compared only when CompareFileCRC is on.
    EXPECT_TRUE(StreamingAssetsHelper::FileExists("KXTest", "KXTest.bundle", "other"));
    EXPECT_EQ(Init(GameAssetPackage::KXTest), true);
    EXPECT_EQ(Seen("KXTest.bundle"), 0u);
    EXPECT_EQ(Text(GameAssetPackage::KXTest, "buildin_pic"), "[]");
    auto bytes =
        AssetPackageLoader::Instance().LoadPackageAssetSync<PackageAsset>(GameAssetPackage::KXTest, "quotelist", false);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->Object->bytes, (engine::Bytes{1, 2, 3}));
    bytes->ReleaseData();

    // What the writer refuses never reaches the disk as a package.
    EXPECT_FALSE(AssetPackageWriter::Write(Builtin("Bad").string(), "Bad", "1", {{"../x.bundle", {}}}, error));
    // The same address in two bundles is refused, as a load by address could not tell which one is
    // meant.
    EXPECT_FALSE(AssetPackageWriter::Write(Builtin("Bad").string(), "Bad", "1",
                                           {{"a.bundle", {{"same", engine::AssetKind::Text, {}, {}}}},
                                            {"b.bundle", {{"same", engine::AssetKind::Text, {}, {}}}}},
                                           error));
    EXPECT_FALSE(fs::exists(Builtin("Bad") / "Bad.version"));
    StreamingAssetsHelper::SetResources(nullptr);
}

TEST_F(AssetPackageThreaded, ResourcesAreCachedByPathAndPackageUntilReleased) {
    WritePackage(Builtin("DefaultPackage"), "DefaultPackage", "b1",
                 {{"tables.bundle", ScrambledBundle({{"quotelist", "q"}})}}, {{"quotelist"}});
    ASSERT_EQ(Init(GameAssetPackage::DefaultPackage), true);
    auto& resources = ResourceManager::Instance();
    // Where a resource came from shows only in the log, so lines are counted by how they begin.
    // The three texts used below say "loaded from the package", "loaded from the cache" and
    // "resource failed to load".
    auto countOf = [&](std::string_view part) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.starts_with(part); });
    };

    auto first = resources.LoadSync<TextAsset>("quotelist", GameAssetPackage::DefaultPackage);
    auto second = resources.LoadSync<TextAsset>("quotelist", GameAssetPackage::DefaultPackage);
    ASSERT_TRUE(first);
    // Both loads must give the same object, not two equal ones: the second is answered from the
    // cache, as the counts below confirm.
    EXPECT_EQ(first, second);
    EXPECT_EQ(countOf("从 [Ab包] 加载资源"), 1);
    EXPECT_EQ(countOf("从 [缓存] 加载资源"), 1);
    EXPECT_FALSE(resources.LoadSync<ImageAsset>("quotelist", GameAssetPackage::DefaultPackage))
        << "a cached asset of another type";
    // The same path is cached for DefaultPackage, but the package is part of the key, and KXTest
    // was never initialised in this test.
    EXPECT_FALSE(resources.LoadSync<TextAsset>("quotelist", GameAssetPackage::KXTest)) << "another package";
    // Two loads were refused above, yet just one failure line is expected.
    EXPECT_EQ(countOf("资源加载失败"), 1);

    resources.Release_Ab("quotelist", GameAssetPackage::DefaultPackage);
    EXPECT_EQ(resources.CachedCount(), 0u);
    // The load must work again after the release: it empties the cache entry and leaves the
    // package itself usable.
    EXPECT_TRUE(resources.LoadSync<TextAsset>("quotelist", GameAssetPackage::DefaultPackage));
    EXPECT_EQ(countOf("从 [Ab包] 加载资源"), 2) << "after a release the package is asked again";
}

TEST_F(AssetPackageThreaded, APackageWithoutACdnAddressFailsAtOnceInsteadOfWaiting) {
    NetUrlDefine::kCDNUrlPrefixs.clear();
    std::optional<bool> flag;
    AssetPackageLoader::Instance().InitLoader(GameAssetPackage::KXTest, [&flag](bool ok) { flag = ok; });
    // No frame has run since InitLoader, so the callback must have come from inside that call. The
    // failure is logged once.
    EXPECT_EQ(flag, false);
    EXPECT_EQ(errors.size(), 1u);
}

} // namespace
} // namespace pv
