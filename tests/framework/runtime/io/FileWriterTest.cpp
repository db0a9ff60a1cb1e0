/*
 * Checks the three ways FileWriter gets bytes to disk: a queue that writes one file a frame, a
 * flush that empties the queue at once, and a background thread whose callbacks come back on the
 * main thread. The tests step frames by hand and compare the files with the callbacks seen so far.
 * Callbacks capture locals of the test by reference, so each test has to settle its writes before
 * it returns.
 */
#include "framework/runtime/io/FileWriter.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Files.h"
#include "framework/runtime/core/MainLoop.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"
#include "tests/server/TestServer.h"

namespace pv {
namespace {

class FileWriterThreaded : public test::RuntimeTest {
protected:
    std::string At(const std::string& name) const { return (m_Folder.Path() / name).string(); }
    // Copies the text into bytes of its own, because a queued write is carried out after the call
    // that made it.
    static engine::Bytes Of(std::string_view text) {
        auto bytes = engine::AsBytes(text);
        return {bytes.begin(), bytes.end()};
    }
    static std::string Read(const std::string& path) { return engine::ReadText(path).value_or("<none>"); }

private:
    server::testing::TemporaryFolder m_Folder;
};

TEST_F(FileWriterThreaded, QueuedWritesGoOneAFrameInOrderAndAFailureStillFinishes) {
    auto& writer = FileWriter::Instance();
    std::vector<std::string> finished;
    auto record = [&](const std::shared_ptr<FileWriteRequest>& request) {
        finished.push_back(std::filesystem::path(request->filePath()).filename().string());
        // Only the first callback throws. The two later writes must still be carried out and
        // called back.
        if (finished.size() == 1) throw std::runtime_error("listener fails");
    };
    writer.WriteFile(At("a"), Of("1"), FileWriteCallback(record));
    // The folder "gone" is missing, so this write fails, but its callback is still due.
    writer.WriteFile(At("gone/b"), Of("2"), FileWriteCallback(record));
    // Uses the path of the first write, so the content shows the order: "1" after the first frame
    // and "3" after the third.
    writer.WriteFile(At("a"), Of("3"), false, FileWriteCallback(record));
    Step();
    EXPECT_EQ(finished, (std::vector<std::string>{"a"}));
    EXPECT_EQ(Read(At("a")), "1");
    Step();
    EXPECT_EQ(finished.size(), 2u);
    EXPECT_FALSE(errors.empty());
    Step();
    EXPECT_EQ(finished.size(), 3u);
    EXPECT_EQ(Read(At("a")), "3");
}

TEST_F(FileWriterThreaded, AFlushWritesEverythingNowWithoutCallingBackWhenAskedNotTo) {
    auto& writer = FileWriter::Instance();
    int finished = 0;
    FileWriteCallback count([&](const std::shared_ptr<FileWriteRequest>&) { ++finished; });
    writer.WriteFile(At("a"), Of("1"), count);
    writer.WriteFile(At("b"), Of("2"), count);
    writer.FlushWriteProcess(false);
    EXPECT_EQ(Read(At("a")), "1");
    EXPECT_EQ(Read(At("b")), "2");
    EXPECT_EQ(writer.QueuedCount(), 0u);
    // Further frames show that the callbacks were dropped and not merely put off.
    Step(3);
    EXPECT_EQ(finished, 0);

    writer.WriteFileImmediate("", Of("x"));
    writer.WriteFileImmediate(At("c"), {});
    // An empty write leaves no file here, whereas FileUtil::WriteAllBytes writes an empty one. The
    // call with an empty path only has to return.
    EXPECT_FALSE(std::filesystem::exists(At("c")));
}

TEST_F(FileWriterThreaded, BackgroundWritesCallBackOnTheMainThreadAndTheThreadIsJoined) {
    // Brings the main loop into being on this thread before the writer's thread can post to it.
    MainLoop::Instance();
    auto& writer = FileWriter::Instance();
    std::vector<std::string> finished;
    const auto mainThread = std::this_thread::get_id();
    for (const char* name : {"x", "y", "z"}) {
        writer.WriteFileAsync(At(name), Of(name), FileWriteCallback([&](const std::shared_ptr<FileWriteRequest>& r) {
                                  EXPECT_EQ(std::this_thread::get_id(), mainThread);
                                  EXPECT_TRUE(r->isDone());
                                  finished.push_back(r->filePath());
                              }));
    }
    // Whatever the thread has not taken yet, a flush writes now.
    writer.FlushWriteProcess(true);
    // The thread hands each finished write to the main-thread queue; the next frame calls it back.
    while (finished.size() + MainLoop::PendingCount() < 3)
        std::this_thread::yield();
    // The loop above ends once callbacks already run and callbacks still queued add up to three,
    // for example one from the flush and two from the thread. This frame runs the queued ones.
    Step();
    EXPECT_EQ(finished.size(), 3u);
    EXPECT_EQ(Read(At("y")), "y");
    // Ends the writer, and its thread with it, while the locals captured by the callbacks still
    // exist.
    engine::Singletons::Shutdown();
}

} // namespace
} // namespace pv
