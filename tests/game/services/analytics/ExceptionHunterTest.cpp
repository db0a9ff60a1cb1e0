/*
 * Logs errors through the engine log and checks which act_error events come out once enough frames
 * have been pumped. ExceptionHunter holds the lines as pending, takes them up frame by frame and
 * sends equal ones as one event with a count. The fixture tests boot the facade first and fetch
 * the hunter before they log. The two plain tests call the text and version parsing directly and
 * need no boot.
 */
#include "game/services/analytics/ExceptionHunter.h"

#include <thread>

#include <gtest/gtest.h>

#include "tests/game/services/ServicesTestSupport.h"

namespace pv::test {
namespace {

using ErrorReports = ServicesTest;
using ErrorReportsThreaded = ServicesTest;

void LogTheSameError() {
    engine::Log::Error("the same failure");
}

TEST_F(ErrorReports, EqualErrorsOfOneBatchBecomeOneEventWithTheirCount) {
    BootFacade();
    // The result is dropped: the call is there so that the hunter exists before the first error is
    // logged.
    ExceptionHunter::Instance();
    for (int i = 0; i < 3; ++i)
        LogTheSameError();
    engine::Log::Error("another failure");
    engine::Log::Warning("a warning is never reported");
    PumpSeconds(7);

    const auto reports = Events("act_error", "thinkinggame");
    ASSERT_EQ(reports.size(), 2u);
    // Keys are compared as an ordered list, so an added or moved parameter fails here as well as a
    // missing one.
    EXPECT_EQ(Keys(reports[0]), (std::vector<std::string>{"e_object", "e_action", "e_source", "e_scenes", "e_type",
                                                          "e_status", "e_number", "e_count"}));
    EXPECT_EQ(reports[0]["params"]["e_source"], "the same failure");
    EXPECT_EQ(reports[0]["params"]["e_count"], 3);
    EXPECT_EQ(reports[0]["params"]["e_type"], "Android");
    EXPECT_EQ(reports[0]["params"]["e_number"], 100);
    EXPECT_EQ(reports[0]["params"]["e_object"].get<std::string>().size(), 32u);
    EXPECT_EQ(reports[1]["params"]["e_count"], 1);

    // The same error in a later batch is reported again.
    LogTheSameError();
    // This batch adds one event to the two of the first, which makes three in all.
    PumpSeconds(6);
    EXPECT_EQ(Events("act_error", "thinkinggame").size(), 3u);
}

TEST(ErrorReportLines, NamesAndReasonsComeFromTheExceptionsText) {
    using engine::LogLevel;
    const ExceptionInfo plain =
        ExceptionHunter::MakeInfo({}, "NullReferenceException: Object reference not set", "s", LogLevel::Exception);
    EXPECT_EQ(plain.name, "NullReferenceException");
    EXPECT_EQ(plain.reason, "Object reference not set");

    // The leading label and the namespace are dropped from the name, and the reason stops before
    // the first " at ". The frames that follow go under the stack passed in, one a line, without
    // their offsets and file names.
    const ExceptionInfo unhandled = ExceptionHunter::MakeInfo(
        {}, "Unhandled Exception: System.IO.IOException: disk at A.B () [0x00000] at C.D () in <filename unknown>:0",
        "top", LogLevel::Error);
    EXPECT_EQ(unhandled.name, "IOException");
    EXPECT_EQ(unhandled.reason, "disk");
    EXPECT_EQ(unhandled.stack, "top\nA.B () \nC.D ()");

    // Text with no exception name in front is kept whole as the reason, and the name is built from
    // the log level.
    const ExceptionInfo other = ExceptionHunter::MakeInfo({}, "something broke", "", LogLevel::Error);
    EXPECT_EQ(other.name, "EngineLog.Error");
    EXPECT_EQ(other.reason, "something broke");
}

TEST(ErrorReportLines, VersionsBecomeNumbers) {
    // The first three parts are joined as digits: 2.10.3 gives 2103, not the 303 that place values
    // would give. An empty part counts as 0, a fourth is ignored, and fewer than three give -1.
    for (const auto& [text, number] : std::vector<std::pair<std::string, int>>{
             {"1.2.3", 123}, {"2.10.3", 2103}, {"1..3", 103}, {"1.2.3.4", 123}, {"1.2", -1}, {"", -1}})
        EXPECT_EQ(ExceptionAgent::TransVersionToInt(text), number) << text;
}

TEST_F(ErrorReportsThreaded, LinesFromWorkerThreadsAreKept) {
    BootFacade();
    ExceptionHunter& hunter = ExceptionHunter::Instance();
    std::vector<std::thread> workers;
    workers.reserve(4);
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([] {
            for (int i = 0; i < 50; ++i)
                engine::Log::Error("worker failure");
        });
    for (auto& worker : workers)
        worker.join();
    // The workers are joined and no frame has been pumped since, so all 4 * 50 lines must still be
    // waiting.
    EXPECT_EQ(hunter.PendingCount(), 200u);
    // One line a frame is grouped, after the 5.5 s of the batch.
    PumpSeconds(10);
    const auto reports = Events("act_error", "thinkinggame");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["params"]["e_count"], 200);
}

} // namespace
} // namespace pv::test
