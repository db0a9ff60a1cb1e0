/*
 * These tests take save proxies through their load phases against real files in a temporary
 * folder, then check the record, the file text and the stored proxy version. Two versions are at
 * play: one inside the JSON record, upgraded by the record itself, and one kept in GamePrefs,
 * upgraded by the proxy. The test proxies count calls and can be told to fail their upgrades, and
 * those settings must be in place before RunPhases. Later tests cover delayed, repeated, failed
 * and interrupted writes.
 */
#include "framework/runtime/data/DataProxy.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Json.h"
#include "engine/host/Preferences.h"
#include "framework/runtime/data/GamePrefs.h"
#include "framework/runtime/io/FileUtil.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"

namespace pv {
namespace {

namespace fs = std::filesystem;

struct KxSaveData : BaseSaveData {
    std::string name = "kxBase";
    int age = 22;
    std::vector<int> tel{1, 2, 3, 4};
    void Describe(engine::Fields& fields) override {
        // The base fields go first, and the order of these calls is the order in the file. Tests
        // compare the whole JSON text, so moving a line here changes what they must expect.
        BaseSaveData::Describe(fields);
        fields("name", name);
        fields("age", age);
        fields("tel", tel);
    }
};

struct KxSaveData_Pro : KxSaveData {
    std::vector<int> GiftList;
    bool failUpgrades = false;
    std::vector<std::pair<int, int>> upgrades;
    int CurrentVersion() const override { return 2; }
    bool DoUpgrade(int oldVersion, int newVersion) override {
        // The attempt is recorded before the failure check, so refused upgrades are counted too.
        upgrades.emplace_back(oldVersion, newVersion);
        if (failUpgrades) return false;
        GiftList = {2, 1, 3};
        return true;
    }
    void Describe(engine::Fields& fields) override {
        KxSaveData::Describe(fields);
        fields("GiftList", GiftList);
    }
};

/// Counts what reaches the disk.
template <class Record>
struct TestProxy : BaseDataProxy {
    BaseSaveData* GetSaveData() override { return data.get(); }
    void OnParse(const std::string& text) override {
        data = ParseSaveData<Record>(text);
        // Parsing builds a new record, so the proxy's flag has to be copied into it here, before
        // any record upgrade runs. The requires test drops this branch for records without such a
        // member, and the null check covers text that did not parse.
        if constexpr (requires { data->failUpgrades; })
            if (data) data->failUpgrades = failUpgrades;
    }
    void OnRemake() override {
        ++remakes;
        data = std::make_unique<Record>();
    }
    void OnDataFinished() override { ++finished; }
    bool WriteToFileByProxyVersion(int version) override {
        // Counted ahead of the base call, so a write that the base then refuses or skips still
        // adds one.
        ++writes;
        return BaseDataProxy::WriteToFileByProxyVersion(version);
    }
    int ProxyRecordVersion() const override { return proxyVersion; }
    bool Upgrade(int oldVersion, int newVersion) override {
        proxyUpgrades.emplace_back(oldVersion, newVersion);
        return !failUpgrades;
    }

    // Runs the load phases back to back in the order they depend on. Fields such as failUpgrades
    // and proxyVersion have no effect on the load if set after this.
    void RunPhases() {
        Init();
        Load();
        Decode();
        Parse();
    }

    std::unique_ptr<Record> data;
    int remakes = 0;
    int finished = 0;
    int writes = 0;
    int proxyVersion = 1;
    bool failUpgrades = false;
    std::vector<std::pair<int, int>> proxyUpgrades;
};

// These are types of their own rather than aliases because the proxy's type name goes into the
// file name and the preference key, as in KxSaveProxy_Base.dat and KxSaveProxy_Base_ProxyVer.
struct KxSaveProxy_Base : TestProxy<KxSaveData> {};
struct KxSaveProxy_Pro : TestProxy<KxSaveData_Pro> {
    std::string GetSaveFolder() const override { return "/Statistics/"; }
};

class DataProxyTest : public test::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // The process id keeps test processes running side by side out of each other's folders,
        // and remove_all clears what an earlier run with the same id may have left.
        root = fs::temp_directory_path() / fmt::format("pv-proxies-{}", ::getpid());
        fs::remove_all(root);
        fs::create_directories(root);
        AppPathDefine::SetPersistentDataPath(root.string());
        engine::Preferences::Close();
    }
    void TearDown() override {
        RuntimeTest::TearDown();
        AppPathDefine::SetPersistentDataPath("");
        fs::remove_all(root);
        engine::Preferences::Close();
    }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void Write(const fs::path& path, std::string_view text) {
        fs::create_directories(path.parent_path());
        // The temporary stream is closed at the end of this statement, so the text is on file
        // before the next line reads it.
        std::ofstream(path, std::ios::binary) << text;
    }
    fs::path root;
};

using Steps = std::vector<std::pair<int, int>>;

TEST_F(DataProxyTest, MissingOrEmptyFileStartsAFreshRecord) {
    // The first pass leaves no file behind, since nothing is written, so the second pass can plant
    // an empty one. The version stored in the preferences does carry over from the first pass to
    // the second.
    for (bool emptyFile : {false, true}) {
        KxSaveProxy_Base proxy;
        if (emptyFile) Write(proxy.GetFileSavePath(), "");
        proxy.RunPhases();
        EXPECT_EQ(proxy.remakes, 1);
        EXPECT_EQ(proxy.finished, 1);
        EXPECT_TRUE(proxy.IsDone());
        EXPECT_EQ(GamePrefs::GetInt("KxSaveProxy_Base_ProxyVer", 0), 1);
        EXPECT_EQ(proxy.writes, 0) << "the file is first written at the next write";
        EXPECT_TRUE(proxy.MovedAsidePath().empty());
    }
}

TEST_F(DataProxyTest, RecordIsWrittenAsJsonNamedAfterTheProxyAndReadBack) {
    KxSaveProxy_Base first;
    first.RunPhases();
    first.data->name = "Mira";
    first.data->tel = {7};
    ASSERT_TRUE(first.WriteToFile());
    const fs::path path = root / "PlayerSave" / "KxSaveProxy_Base.dat";
    EXPECT_EQ(Read(path), R"({"recordDataVersion":1,"name":"Mira","age":22,"tel":[7]})");

    // The members come in another order, one is unknown and nested, and tel is left out. Reading
    // must go by name and step over what it does not know.
    Write(path, R"({"age":30,"unknown":{"nested":true},"name":"Mira","recordDataVersion":1})");
    KxSaveProxy_Base second;
    second.RunPhases();
    ASSERT_NE(second.data, nullptr);
    EXPECT_EQ(second.remakes, 0);
    EXPECT_EQ(second.data->age, 30);
    EXPECT_EQ(second.data->tel, (std::vector<int>{1, 2, 3, 4})) << "a missing member keeps its default";
}

TEST_F(DataProxyTest, OlderRecordIsUpgradedAndWrittenBackAtOnce) {
    KxSaveProxy_Pro proxy;
    const fs::path path = root / "Statistics" / "KxSaveProxy_Pro.dat";
    Write(path, R"({"recordDataVersion":1,"name":"old"})");
    proxy.RunPhases();
    ASSERT_NE(proxy.data, nullptr);
    // The stored record says 1 and CurrentVersion says 2, so DoUpgrade runs once with that pair.
    // The single write below comes from this upgrade, as the proxy's own version stays at 1.
    EXPECT_EQ(proxy.data->upgrades, (Steps{{1, 2}}));
    EXPECT_EQ(proxy.writes, 1);
    EXPECT_EQ(Read(path), R"({"recordDataVersion":2,"name":"old","age":22,"tel":[1,2,3,4],"GiftList":[2,1,3]})");
    EXPECT_TRUE(Logged("数据版本升级「KxSaveData_Pro」, 本地版本号 「2」, 数据版本号「1」"));
}

TEST_F(DataProxyTest, UpgradesThatNeverSucceedStopAfterTheirLimits) {
    KxSaveProxy_Pro proxy;
    proxy.failUpgrades = true;
    proxy.proxyVersion = 3;
    Write(proxy.GetFileSavePath(), R"({"recordDataVersion":1})");
    proxy.RunPhases();
    ASSERT_NE(proxy.data, nullptr);
    // Parentheses select the count constructor: fifty copies of the pair {1, 2}. The pair never
    // changes because a failed upgrade leaves the version where it was, and the limit is what ends
    // the loop.
    EXPECT_EQ(proxy.data->upgrades, Steps(50, {1, 2}));
    EXPECT_TRUE(Logged("Data Upgrade Error"));
    EXPECT_EQ(proxy.data->recordDataVersion, 1);
    // The proxy's own limit stops after 49 calls, one fewer than the record's. Although the target
    // is 3, each call asks for the step from 1 to 2, since that one never succeeds.
    EXPECT_EQ(proxy.proxyUpgrades, Steps(49, {1, 2}));
    EXPECT_FALSE(GamePrefs::HasKey(proxy.ProxySaveKey())) << "no proxy version was stored";
}

TEST_F(DataProxyTest, ProxyVersionIsUpgradedStepByStepAndTheFileWritten) {
    KxSaveProxy_Base proxy;
    proxy.proxyVersion = 3;
    Write(proxy.GetFileSavePath(), R"({"recordDataVersion":1})");
    proxy.RunPhases();
    // With no stored version the proxy starts from 1 and climbs one step at a time, so reaching 3
    // takes two calls.
    EXPECT_EQ(proxy.proxyUpgrades, (Steps{{1, 2}, {2, 3}}));
    EXPECT_EQ(GamePrefs::GetInt("KxSaveProxy_Base_ProxyVer", 0), 3);
    EXPECT_TRUE(GamePrefs::IsDirty());
    EXPECT_EQ(proxy.writes, 1) << "the upgrade callbacks write the file";
    EXPECT_TRUE(Logged("KxSaveProxy_Base 3 版本写入没有写！！！")) << "only version 1 is written";
}

TEST_F(DataProxyTest, UnreadableFileIsMovedAsideUnderANewNameEachTime) {
    std::vector<std::string> kept;
    // The first text is no JSON at all; the second is valid JSON but an array where an object is
    // needed. Both count as unreadable.
    for (const char* text : {"{not json", "[1, 2]"}) {
        KxSaveProxy_Base proxy;
        Write(proxy.GetFileSavePath(), text);
        proxy.RunPhases();
        EXPECT_EQ(proxy.remakes, 1);
        ASSERT_FALSE(proxy.MovedAsidePath().empty());
        EXPECT_EQ(Read(proxy.MovedAsidePath()), text);
        EXPECT_FALSE(fs::exists(proxy.GetFileSavePath()));
        kept.push_back(proxy.MovedAsidePath());
    }
    EXPECT_NE(kept[0], kept[1]);
    EXPECT_TRUE(fs::exists(kept[0])) << "the first one is not overwritten";
}

TEST_F(DataProxyTest, DelayedSavesWriteOnceWhenDue) {
    KxSaveProxy_Base proxy;
    proxy.RunPhases();
    proxy.SaveDataSmart();
    EXPECT_EQ(proxy.writes, 0) << "not dirty";
    proxy.MarkDirty();
    // This request fixes the due time, and the later ones join it instead of pushing it back. By
    // the first check 0.05 s have passed, then 0.09 s with the write still pending, then 0.11 s,
    // when it runs. The delay therefore lies between 0.09 and 0.11 s.
    proxy.SaveDataSmart();
    Step(1, 0.05f);
    proxy.SaveDataSmart();
    proxy.SaveData(100, true);
    EXPECT_EQ(proxy.writes, 0);
    proxy.WriteToFile();
    EXPECT_EQ(proxy.writes, 1) << "an explicit write goes at once";
    Step(1, 0.04f);
    EXPECT_EQ(proxy.writes, 1);
    Step(1, 0.02f);
    EXPECT_EQ(proxy.writes, 2) << "the pending write still runs when due";
    // Once the pending write has run, further frames must not repeat it.
    Step(3, 0.1f);
    EXPECT_EQ(proxy.writes, 2);
}

TEST_F(DataProxyTest, UnchangedRecordIsNotWrittenAgainWhileItsFileIsThere) {
    KxSaveProxy_Base proxy;
    proxy.RunPhases();
    ASSERT_TRUE(proxy.WriteToFile());
    const auto path = proxy.GetFileSavePath();
    // The skip rests on the text last written and on the file being present, not on what the file
    // holds. That is why this foreign content survives the next write, while removing the file
    // brings the record back.
    Write(path, "changed elsewhere");
    EXPECT_TRUE(proxy.WriteToFile());
    EXPECT_EQ(Read(path), "changed elsewhere") << "the same text is skipped";
    fs::remove(path);
    EXPECT_TRUE(proxy.WriteToFile());
    EXPECT_EQ(Read(path), R"({"recordDataVersion":1,"name":"kxBase","age":22,"tel":[1,2,3,4]})");
}

TEST_F(DataProxyTest, FailedWriteIsReportedAndTriedAgain) {
    KxSaveProxy_Base proxy;
    proxy.RunPhases();
    // A plain file now has the folder's name, so the folder cannot be created and the write must
    // fail. Removing it lets the same unchanged record through, which shows that a failed write is
    // not remembered as done.
    Write(root / "PlayerSave", "a file where the folder should be");
    EXPECT_FALSE(proxy.WriteToFile());
    EXPECT_FALSE(errors.empty());
    fs::remove(root / "PlayerSave");
    EXPECT_TRUE(proxy.WriteToFile());
    EXPECT_TRUE(fs::exists(proxy.GetFileSavePath()));
}

TEST_F(DataProxyTest, AKilledWriterLeavesTheOldOrTheNewFileWhole) {
    KxSaveProxy_Base proxy;
    proxy.RunPhases();
    ASSERT_TRUE(proxy.WriteToFile());
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child has its own copy of the proxy but shares the file. Its loop has no exit, so it
    // never runs on into the parent's checks and ends only by the signal.
    if (child == 0) {
        // Writes records of changing length until it is killed; says once it is well under way.
        for (int i = 0;; ++i) {
            proxy.data->name = std::string(static_cast<std::size_t>(i % 5000), 'x');
            proxy.WriteToFile();
            if (i == 50) (void)!write(ready[1], "1", 1);
        }
    }
    char byte = 0;
    // Blocks until the child has finished its 51st write, so the kill lands amid steady writing
    // and not before it has begun.
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    kill(child, SIGKILL);
    // Waiting for the child to be gone ensures that nobody is writing when the file is read below.
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);

    auto json = engine::ParseJson(Read(proxy.GetFileSavePath()));
    ASSERT_TRUE(json.has_value()) << "the file is whole";
    // The child changes only the name, so age is 22 in whichever record survived.
    EXPECT_EQ((*json)["age"], 22);
}

} // namespace
} // namespace pv
