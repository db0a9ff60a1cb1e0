#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "game/paint/model/GridCoreData.h"
#include "game/paint/model/Room.h"
#include "game/paint/package/ImageData.h"

namespace pv {

/// Builds the rooms of a picture from its room records on two worker threads ("RF Thread"), each room either by a
/// scanline fill from its seed pixel over the line flags or from its stored runs. Driven from one thread at a time
/// (the paint worker) in the order WaitForAllFinish, ClearAll, StartRun, WaitForAllFinish, GetResult, ClearAll.
///
/// A fill takes a pixel only when it is neither a line nor taken, and claims whole stretches of a row at once under
/// that row's lock, so no pixel goes to two rooms even when two seeds share a region; the stored runs of a sub-colour
/// room take their pixels whatever is taken. A record whose seed or runs lie outside the picture gives no room and an
/// error line. The threads sleep on a condition variable while idle and are joined by `OnGameQuit` or destruction.
class TextureRoomFinder {
public:
    static constexpr int kThreadCount = 2;
    static constexpr bool kCompressRoomGridList = true;

    TextureRoomFinder() : TextureRoomFinder(kThreadCount) {}
    explicit TextureRoomFinder(int threadCount);
    ~TextureRoomFinder();
    TextureRoomFinder(const TextureRoomFinder&) = delete;
    TextureRoomFinder& operator=(const TextureRoomFinder&) = delete;

    /// The finder of the paint engine, made with its threads on first use.
    static TextureRoomFinder& Instance();
    /// The instance if it was made, else none; never makes one.
    static TextureRoomFinder* InstanceNotAutoCreate();
    /// Stops and joins the instance's threads and destroys it (shutdown).
    static void DestroyInstance();

    /// Queues the records in order and starts every thread on them. `gridFlag` must have its line bits set and must
    /// outlive the run; the threads must be idle. When `stopFlag` is given (it must outlive the run), its becoming true
    /// ends this run alone, as `ForceStopAll` would.
    void StartRun(const std::vector<RoomData>& roomDatas, std::shared_ptr<const RoomAreaData> roomAreaData,
                  GridFlag& gridFlag, int width, int height, bool extrudeRoomOutline,
                  const std::atomic<bool>* stopFlag = nullptr);
    /// Blocks until every thread has finished its run.
    void WaitForAllFinish();
    bool IsAllFinish();
    /// Appends the rooms of every thread to `rooms` and sorts them by id.
    void GetResult(std::vector<std::shared_ptr<Room>>& rooms);
    /// Forgets the queue, the runs, the results, and frees the threads' buffers. The threads must be idle.
    void ClearAll();
    /// Any thread: ends the running fills at their next step; the rooms built so far stay in the results.
    void ForceStopAll();
    int GetThreadCount() const { return static_cast<int>(m_FinderThreadList.size()); }
    /// Stops the run and joins the threads; the finder does nothing afterwards.
    void OnGameQuit();

private:
    class FinderThread;
    /// A stretch of row y from x0 to x1. Stretches on the stack remember the stretch of the row `parentY` that found
    /// them, whose pixels need no second look.
    struct Span {
        int y, x0, x1;
        int parentY = -1;
        int parentX0 = 0;
        int parentX1 = -1;
    };
    class RowClaim;

    void Process(FinderThread& thread);
    /// The index of the next record for that end, none when the queue is empty.
    std::optional<std::size_t> DequeueTargetGrid(bool fromBack);
    const RoomAreaRawData* GetRoomAreaRawData(int roomID) const;
    std::shared_ptr<Room> BuildRoom(FinderThread& thread, const RoomData& record);
    void FindRoom(FinderThread& thread, Room& room, int seed);
    void FindRoomFromData(FinderThread& thread, Room& room, int seed, const RoomAreaRawData& runs, bool ignoreUsedFlag);
    /// The steps of a fill from a package's runs: the pixels from `index` to `last` of one row join `taken`, all but
    /// the seed, or (claiming the row) those neither line nor used, marked used as they are taken; a taken stretch
    /// joins the room with the outline pixels beside it.
    void TakeAroundSeed(std::vector<Span>& taken, int seed, int index, int last) const;
    void ClaimFreePixels(std::vector<Span>& taken, int index, int last);
    void AddRoomPixels(FinderThread& thread, int y, int x0, int x1) const;
    bool ClaimSpan(int x, int y, int& x0, int& x1);
    /// Whether every thread has finished its run; under the queue's lock.
    bool AllThreadsFinished() const;
    void AddSpan(FinderThread& thread, const Span& span, int seed);
    void FinishRoom(FinderThread& thread, Room& room);
    bool Stopping() const {
        return m_ForceStop.load(std::memory_order_relaxed) || (m_RunStop && m_RunStop->load(std::memory_order_relaxed));
    }

    std::vector<std::unique_ptr<FinderThread>> m_FinderThreadList;
    std::vector<RoomData> m_RoomDataQueue;
    /// The next record from the front in the high half, the end of the records left in the low half. The threads take
    /// records from both ends, so that they work on rooms far apart and seldom wait for a row.
    std::atomic<std::uint64_t> m_QueueEnds = 0;
    std::mutex m_Lock_RoomDataQueue;
    std::condition_variable m_Wake;
    std::condition_variable m_Done;
    std::uint64_t m_RunNumber = 0;
    bool m_Quit = false;
    std::atomic<bool> m_ForceStop = false;
    /// The stop flag of whoever started the current run; set while the threads are idle.
    const std::atomic<bool>* m_RunStop = nullptr;

    std::shared_ptr<const RoomAreaData> m_RoomAreaData;
    std::unordered_map<int, const RoomAreaRawData*> m_RoomAreaById;
    GridFlag* m_GridFlag = nullptr;
    int m_Width = 0;
    int m_Height = 0;
    bool m_ExtrudeRoomOutline = false;
    /// One spin lock a row, held while a stretch of that row is claimed.
    std::unique_ptr<std::atomic<bool>[]> m_RowLocks;
    int m_RowLockCount = 0;
};

} // namespace pv
