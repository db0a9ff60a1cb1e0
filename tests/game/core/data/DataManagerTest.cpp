/*
 * Drives the registry of data proxies through its load, decode and parse passes, and the saver
 * that writes the proxies on a pause or at quit. The registry owns the proxies; tests keep raw
 * pointers from Add and compare their write counters. Saving depends on loading, so RunAllPasses
 * has to come before a write is expected. Comparisons start from a count taken after the passes,
 * which keeps writes made during loading out of the result.
 */
#include "game/core/data/DataManager.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Routine.h"
#include "engine/scene/FrameLoop.h"
#include "framework/runtime/core/CAppStateCtrl.h"
#include "framework/runtime/data/GamePrefs.h"
#include "framework/runtime/io/FileWriter.h"
#include "game/core/data/DataSaver.h"
#include "game/core/events/GameEventManager.h"
#include "tests/game/core/CoreTestSupport.h"

namespace pv {
namespace {

namespace fs = std::filesystem;

struct CountSaveData : BaseSaveData {
    int count = 0;
    void Describe(engine::Fields& fields) override {
        BaseSaveData::Describe(fields);
        fields("count", count);
    }
};

/// A file-backed proxy whose writes are counted; `throwOnWrite` makes its save fail hard.
struct FileProxy : BaseDataProxy {
    // Null until OnParse or OnRemake has run, and still owned by the proxy afterwards.
    BaseSaveData* GetSaveData() override { return data.get(); }
    void OnParse(const std::string& text) override { data = ParseSaveData<CountSaveData>(text); }
    void OnRemake() override { data = std::make_unique<CountSaveData>(); }
    bool WriteToFile() override {
        // Counted before the throw, so a failed attempt counts as well.
        ++writes;
        if (throwOnWrite) throw std::runtime_error("disk on fire");
        return BaseDataProxy::WriteToFile();
    }
    std::unique_ptr<CountSaveData> data;
    int writes = 0;
    bool throwOnWrite = false;
};
// Separate types, because the registry holds one proxy per type; the type's name also shows up in
// the file name, as in SecondProxy.dat.
struct FirstProxy : FileProxy {};
struct SecondProxy : FileProxy {};
struct ThirdProxy : FileProxy {};

/// Reports its phases done only when told.
struct SlowProxy : DataProxy {
    // Only the load phase can be held back, and holdLoad has to be set before the pass starts.
    // Decode and Parse finish at once.
    void Load() override { m_isDone = !holdLoad; }
    void Decode() override { m_isDone = true; }
    void Parse() override { m_isDone = true; }
    void Finish() { m_isDone = true; }
    bool holdLoad = false;
};

class DataManagerTest : public test::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        fs::create_directories(Under("/PlayerSave/"));
        GameEventManager::RegistEvent(GameEventType::LoadData_Process_, [this](const std::any& args) {
            progress.push_back(std::any_cast<const GameEventArgs::LoadData_Process&>(args).process);
        });
    }
    template <class T>
    T* Add() {
        auto proxy = std::make_unique<T>();
        // Taken before the move empties the unique_ptr; it stays valid only while the registry
        // keeps the proxy.
        T* raw = proxy.get();
        DataManager::Instance().AddData(std::move(proxy));
        return raw;
    }
    void RunAllPasses() {
        // The order is fixed, since each pass builds on the one before. The assertion holds only
        // for proxies that finish each phase at once; when it fails it leaves this helper, not the
        // calling test.
        for (auto pass : {&DataManager::LoadData, &DataManager::DecodeData, &DataManager::ParseData}) {
            auto handle = host.StartRoutine((DataManager::Instance().*pass)());
            ASSERT_FALSE(handle.IsRunning());
        }
    }

    engine::RoutineHost host;
    std::vector<float> progress;
};

TEST_F(DataManagerTest, PassesOfProxiesThatFinishAtOnceRunInOneCallAndEndAtOne) {
    auto* first = Add<FirstProxy>();
    Add<SecondProxy>();
    EXPECT_EQ(DataManager::Instance().GetData<FirstProxy>(), first);
    // Lookup goes by exact type: both registered proxies derive from FileProxy, yet asking for the
    // base finds neither.
    EXPECT_EQ(DataManager::Instance().GetData<FileProxy>(), nullptr);
    EXPECT_EQ(DataManager::Instance().GetData<ThirdProxy>(), nullptr);
    // A second proxy of a registered type is refused: the count stays at 2 and an error is logged.
    // Add is not used here because its raw pointer would be left without an object.
    DataManager::Instance().AddData(std::make_unique<FirstProxy>());
    EXPECT_EQ(DataManager::Instance().DataArray().size(), 2u);
    EXPECT_FALSE(errors.empty());

    RunAllPasses();
    // Each pass raises one event per proxy and a closing one, so two proxies give 3 and three
    // passes give 9. A pass covers about a third of the bar: the first proxy ends at 0.33 / 2 =
    // 0.165, and the passes end at 0.33, 0.66 and 1.
    ASSERT_EQ(progress.size(), 9u); // n + 1 a pass
    EXPECT_FLOAT_EQ(progress[0], 0.165f);
    EXPECT_FLOAT_EQ(progress[2], 0.33f);
    EXPECT_FLOAT_EQ(progress[5], 0.66f);
    EXPECT_FLOAT_EQ(progress[7], 1.0f);
    EXPECT_EQ(progress[8], 1.0f);
    EXPECT_TRUE(DataManager::Instance().LoadDataFinished());
}

TEST_F(DataManagerTest, AProxyThatIsNotDoneHoldsThePassFrameByFrame) {
    auto* slow = Add<SlowProxy>();
    slow->holdLoad = true;
    Add<FirstProxy>();
    auto pass = host.StartRoutine(DataManager::Instance().LoadData());
    Step(3);
    EXPECT_TRUE(pass.IsRunning());
    // The slow proxy was added first, so even the finished one behind it has reported nothing.
    EXPECT_TRUE(progress.empty());
    slow->Finish();
    Step();
    EXPECT_FALSE(pass.IsRunning());
    EXPECT_EQ(progress.size(), 3u);
    // Only the load pass has run; decode and parse are still to come.
    EXPECT_FALSE(DataManager::Instance().LoadDataFinished());
}

TEST_F(DataManagerTest, APauseSavesEveryProxyOnlyOnceLoadingHasFinished) {
    auto* first = Add<FirstProxy>();
    auto* second = Add<SecondProxy>();
    auto* third = Add<ThirdProxy>();
    // Created before the first pause, so that the zero writes below come from unfinished loading
    // and not from a saver that is not there yet.
    DataSaver::Instance();
    engine::FrameLoop::SendApplicationPause(true);
    EXPECT_EQ(first->writes + second->writes + third->writes, 0);

    RunAllPasses();
    // One baseline serves all three, because they have gone through the same passes.
    const int before = first->writes;
    // The failing proxy sits in the middle, so the third one's write shows that the saver carried
    // on past it.
    second->throwOnWrite = true;
    engine::FrameLoop::SendApplicationPause(true);
    // One proxy failing hard neither stops the others nor leaves the saver stuck.
    EXPECT_EQ(first->writes, before + 1);
    EXPECT_EQ(third->writes, before + 1);
    EXPECT_FALSE(DataSaver::Instance().IsSaving());
    EXPECT_TRUE(Logged("disk on fire"));
    second->throwOnWrite = false;
    engine::FrameLoop::SendApplicationPause(true);
    // Two more than the baseline: the attempt that threw and the one that succeeded.
    EXPECT_EQ(second->writes, before + 2);
    EXPECT_TRUE(fs::exists(Under("/PlayerSave/SecondProxy.dat")));
}

TEST_F(DataManagerTest, APauseWritesTheQueuedFilesAndRunsTheirListenersBeforeTheProxies) {
    // A download's listener takes its digest record back when its write failed; that has to happen before the
    // records are saved.
    auto* first = Add<FirstProxy>();
    DataSaver::Instance();
    RunAllPasses();
    const std::string queued = Under("/PlayerSave/queued.bin");
    // -1 stands for "not called", which no write count can equal.
    int writesWhenHeard = -1;
    FileWriter::Instance().WriteFile(
        queued, engine::Bytes{7, 8}, true,
        FileWriteCallback([&](const std::shared_ptr<FileWriteRequest>&) { writesWhenHeard = first->writes; }));
    const int before = first->writes;
    engine::FrameLoop::SendApplicationPause(true);
    EXPECT_EQ(writesWhenHeard, before) << "the listener ran, before the proxies were written";
    EXPECT_EQ(engine::ReadFile(queued), engine::Bytes({7, 8}));
}

TEST_F(DataManagerTest, TheQuitSaveWritesOneProxyAFrameAndAPauseMeanwhileDoesNothing) {
    auto* first = Add<FirstProxy>();
    auto* second = Add<SecondProxy>();
    RunAllPasses();
    const int base = first->writes;
    DataSaver::Instance();
    // The first proxy is written inside this call and the second in the next frame. The pause sent
    // between them must not start a save of its own, or the first would be written twice.
    CAppStateCtrl::onApplicationWillQuitCallback.Invoke();
    EXPECT_TRUE(DataSaver::Instance().IsSaving());
    EXPECT_EQ(first->writes, base + 1);
    EXPECT_EQ(second->writes, base);
    engine::FrameLoop::SendApplicationPause(true);
    EXPECT_EQ(first->writes, base + 1);
    Step();
    EXPECT_EQ(second->writes, base + 1);
    // The saver needs further frames after the last write before it reports itself idle.
    Step(2);
    EXPECT_FALSE(DataSaver::Instance().IsSaving());
}

} // namespace
} // namespace pv
