/*
 * Turns room records into `Room` objects on worker threads that share one `GridFlag`. `StartRun`
 * publishes the queue and picture settings under the queue lock; each thread wakes in `Process`,
 * takes records through `DequeueTargetGrid` and hands them to `BuildRoom`. That picks `FindRoom`,
 * which spreads from the seed, or `FindRoomFromData`, which replays stored runs. Both gather
 * stretches, outline and bounds in the thread's own buffers, and `FinishRoom` packs these into the
 * room. Used bits are the state the fills share, so they are set under a `RowClaim`. `ClearAll`
 * must come between runs, because `StartRun` keeps earlier results.
 */
#include "game/paint/processing/TextureRoomFinder.h"

#include <pthread.h>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Singletons.h"

namespace pv {

// Each on cache lines of its own: its vectors and bounds change with every stretch.
class alignas(64) TextureRoomFinder::FinderThread {
public:
    std::thread _thread;
    bool _takeFromBack = false;
    /// No run in progress; guarded by the finder's queue lock.
    bool _finish = true;
    /// Rooms built in the current run; read by the driving thread only once `_finish` is set.
    std::vector<std::shared_ptr<Room>> _result;
    /// Row stretches still to expand, and all stretches of the room being built.
    std::vector<Span> _gridStack;
    /// First index in the high half, length in the low half: sorting them sorts the stretches by index.
    std::vector<std::uint64_t> _roomSpans;
    // Line pixels beside the room. One pixel can be listed several times, since it may touch more
    // than one stretch.
    std::vector<int> _roomOutlineGridList;
    /// Bounds of the room being built: its pixels and outline.
    int _left = 0, _right = 0, _down = 0, _up = 0;

    // Needed before each room: `Grow` can only widen the bounds, so those of the previous room
    // would otherwise remain.
    void StartBounds(int x, int y) {
        _left = _right = x;
        _down = _up = y;
    }
    void Grow(int x0, int x1, int y) {
        _left = std::min(_left, x0);
        _right = std::max(_right, x1);
        _down = std::min(_down, y);
        _up = std::max(_up, y);
    }
    // Outline pixels widen the bounds too, so a room's box can reach one pixel beyond its own
    // pixels on each side.
    void AddOutline(int index, int x, int y) {
        _roomOutlineGridList.push_back(index);
        Grow(x, x, y);
    }

    // Swapping with an empty vector releases the memory; `clear()` would keep the capacity.
    void FreeBuffers() {
        std::vector<std::shared_ptr<Room>>().swap(_result);
        std::vector<Span>().swap(_gridStack);
        std::vector<std::uint64_t>().swap(_roomSpans);
        std::vector<int>().swap(_roomOutlineGridList);
    }
};

/// Holds a row's spin lock; claims are a few dozen instructions long.
class TextureRoomFinder::RowClaim {
public:
    // Not recursive: a thread that claims a row it already holds spins forever. The inner loop
    // merely reads, so waiting does not keep pulling the cache line away from the holder.
    RowClaim(TextureRoomFinder& finder, int y) : m_Lock(finder.m_RowLocks[static_cast<std::size_t>(y)]) {
        while (m_Lock.exchange(true, std::memory_order_acquire))
            while (m_Lock.load(std::memory_order_relaxed))
                std::this_thread::yield();
    }
    // Pairs with the acquire in the constructor, so the next holder of the row sees the flags
    // written under this claim.
    ~RowClaim() { m_Lock.store(false, std::memory_order_release); }
    RowClaim(const RowClaim&) = delete;
    RowClaim& operator=(const RowClaim&) = delete;

private:
    std::atomic<bool>& m_Lock;
};

namespace {

// A pixel with either bit set stops a fill.
constexpr std::uint8_t kLineOrUsed = GridFlag::kLineFlag | GridFlag::kUsedFlag;

// Relaxed byte accesses through a pointer held in a local, so that the compiler need not reload the array per pixel.
std::uint8_t Load(std::uint8_t* flags, int index) {
    // Flags are also read without the row's lock while another thread may be writing them; the
    // atomic access keeps that from being a data race. Ordering comes from the row lock.
    return std::atomic_ref(flags[index]).load(std::memory_order_relaxed);
}

void Store(std::uint8_t* flags, int index, std::uint8_t value) {
    std::atomic_ref(flags[index]).store(value, std::memory_order_relaxed);
}

std::uint64_t Stretch(int row, int x0, int x1) {
    // In a picture 10 wide, x 3 to 6 of row 2 (`row` = 20) packs as first index 23 and length 4.
    // The length is made unsigned before it joins the high half, so no sign bits can spill into
    // the index.
    return static_cast<std::uint64_t>(row + x0) << 32 | static_cast<std::uint32_t>(x1 - x0 + 1);
}

// Guards both the pointer and the stopper's handle below.
std::mutex g_InstanceLock;
std::unique_ptr<TextureRoomFinder> g_Instance;
int g_ThreadStopper = -1;

} // namespace

TextureRoomFinder::TextureRoomFinder(int threadCount) {
    for (int i = 0; i < threadCount; ++i) {
        auto& thread = *m_FinderThreadList.emplace_back(std::make_unique<FinderThread>());
        // With two threads, the first takes records from the front and the second from the back.
        thread._takeFromBack = i % 2 == 1;
        // The reference stays valid while the list grows, because the list holds pointers and the
        // object itself does not move. The thread may enter `Process` before this constructor
        // ends; the members it waits on are initialised by then.
        thread._thread = std::thread([this, &thread] { Process(thread); });
        pthread_setname_np(thread._thread.native_handle(), "RF Thread");
    }
}

TextureRoomFinder::~TextureRoomFinder() {
    // A `std::thread` destroyed while joinable terminates the program. Calling this after an
    // earlier quit is fine, as joined threads are skipped.
    OnGameQuit();
}

TextureRoomFinder& TextureRoomFinder::Instance() {
    std::lock_guard lock(g_InstanceLock);
    if (!g_Instance) {
        g_Instance = std::make_unique<TextureRoomFinder>();
        TextureRoomFinder* instance = g_Instance.get();
        // The callback holds a bare pointer, so `DestroyInstance` takes it out before the instance
        // dies.
        g_ThreadStopper = engine::Singletons::AddThreadStopper([instance] { instance->OnGameQuit(); });
        engine::Singletons::Add(instance, [] { DestroyInstance(); });
    }
    return *g_Instance;
}

TextureRoomFinder* TextureRoomFinder::InstanceNotAutoCreate() {
    std::lock_guard lock(g_InstanceLock);
    return g_Instance.get();
}

void TextureRoomFinder::DestroyInstance() {
    // Declared outside the locked block so that the destructor, which joins the threads, runs
    // after the instance lock is released.
    std::unique_ptr<TextureRoomFinder> instance;
    {
        std::lock_guard lock(g_InstanceLock);
        instance = std::move(g_Instance);
        if (instance) {
            engine::Singletons::RemoveThreadStopper(g_ThreadStopper);
            engine::Singletons::Remove(instance.get());
        }
    }
}

void TextureRoomFinder::StartRun(const std::vector<RoomData>& roomDatas,
                                 std::shared_ptr<const RoomAreaData> roomAreaData, GridFlag& gridFlag, int width,
                                 int height, bool extrudeRoomOutline, const std::atomic<bool>* stopFlag) {
    {
        std::lock_guard lock(m_Lock_RoomDataQueue);
        // After a quit no thread is left to do the work. Returning before `_finish` is lowered
        // keeps a later `WaitForAllFinish` from blocking for good.
        if (m_Quit) return;
        ENGINE_ASSERT(AllThreadsFinished(), "the threads must be idle");
        m_RoomDataQueue = roomDatas;
        // Sets the front to 0 in the high half and the end to the record count in the low half,
        // which therefore has to fit in 32 bits.
        m_QueueEnds = m_RoomDataQueue.size();
        // The array is replaced only by a larger one; a smaller picture uses the first rows of the
        // existing locks. New locks start out as false, that is, free.
        if (m_RowLockCount < height) {
            m_RowLocks = std::make_unique<std::atomic<bool>[]>(static_cast<std::size_t>(height));
            m_RowLockCount = height;
        }
        m_RoomAreaData = std::move(roomAreaData);
        // The map points into `m_RoomAreaData`, whose shared ownership keeps the runs alive. If a
        // room id occurs twice, the first entry counts.
        m_RoomAreaById.clear();
        if (m_RoomAreaData)
            for (const auto& runs : m_RoomAreaData->datas)
                m_RoomAreaById.try_emplace(runs.roomID, &runs);
        m_GridFlag = &gridFlag;
        m_Width = width;
        m_Height = height;
        m_ExtrudeRoomOutline = extrudeRoomOutline;
        m_ForceStop = false;
        m_RunStop = stopFlag;
        // Lowered under the same lock as the new run number, so a wait that begins right after
        // `StartRun` cannot mistake the previous run's state for this one's.
        for (auto& thread : m_FinderThreadList)
            thread->_finish = false;
        ++m_RunNumber;
    }
    m_Wake.notify_all();
    engine::Log::Info("TextureRoomFinder: thread count: {}", GetThreadCount());
}

void TextureRoomFinder::WaitForAllFinish() {
    std::unique_lock lock(m_Lock_RoomDataQueue);
    // The flags are tested before sleeping, so this returns at once if the run has already ended.
    m_Done.wait(lock, [this] { return AllThreadsFinished(); });
}

bool TextureRoomFinder::IsAllFinish() {
    std::lock_guard lock(m_Lock_RoomDataQueue);
    return AllThreadsFinished();
}

bool TextureRoomFinder::AllThreadsFinished() const {
    return std::ranges::all_of(m_FinderThreadList, [](const auto& thread) { return thread->_finish; });
}

// Sorts the whole of `rooms`, including what the caller had in it. The threads keep their own
// references until `ClearAll`.
void TextureRoomFinder::GetResult(std::vector<std::shared_ptr<Room>>& rooms) {
    std::lock_guard lock(m_Lock_RoomDataQueue);
    for (const auto& thread : m_FinderThreadList)
        rooms.insert(rooms.end(), thread->_result.begin(), thread->_result.end());
    std::ranges::sort(rooms, {}, &Room::roomID);
}

void TextureRoomFinder::ClearAll() {
    std::lock_guard lock(m_Lock_RoomDataQueue);
    ENGINE_ASSERT(AllThreadsFinished(), "the threads must be idle");
    std::vector<RoomData>().swap(m_RoomDataQueue);
    m_QueueEnds = 0;
    m_RowLocks.reset();
    m_RowLockCount = 0;
    m_RoomAreaData.reset();
    m_RoomAreaById.clear();
    m_GridFlag = nullptr;
    m_RunStop = nullptr;
    for (auto& thread : m_FinderThreadList)
        thread->FreeBuffers();
}

void TextureRoomFinder::ForceStopAll() {
    // Takes no lock, so it can be called while the fills run. The flag stays set until the next
    // `StartRun` lowers it.
    m_ForceStop = true;
}

// The quit flag is set under the lock so that a thread about to sleep cannot miss it. The lock
// must be free again before joining, because each thread needs it to leave `Process`.
void TextureRoomFinder::OnGameQuit() {
    {
        std::lock_guard lock(m_Lock_RoomDataQueue);
        m_Quit = true;
        m_ForceStop = true;
    }
    m_Wake.notify_all();
    for (auto& thread : m_FinderThreadList)
        if (thread->_thread.joinable()) thread->_thread.join();
}

void TextureRoomFinder::Process(FinderThread& thread) {
    std::unique_lock lock(m_Lock_RoomDataQueue);
    std::uint64_t seenRun = 0;
    while (true) {
        // Comparing run numbers means a run started before this thread reached the wait is still
        // noticed, and one run is not worked on twice.
        m_Wake.wait(lock, [&] { return m_Quit || m_RunNumber != seenRun; });
        if (m_Quit) break;
        seenRun = m_RunNumber;
        // Taking the lock made everything `StartRun` wrote visible here, so the work itself can go
        // on without it.
        lock.unlock();
        // The records stay as they are during a run, and a thread's results are read only once it reports that it is
        // finished.
        while (!Stopping()) {
            const auto next = DequeueTargetGrid(thread._takeFromBack);
            if (!next) break;
            if (auto room = BuildRoom(thread, m_RoomDataQueue[*next])) thread._result.push_back(std::move(room));
        }
        lock.lock();
        thread._finish = true;
        m_Done.notify_all();
    }
    // Covers a quit that arrives after `StartRun` but before this thread woke for the run; without
    // it `WaitForAllFinish` would never return.
    thread._finish = true;
    m_Done.notify_all();
}

// Both ends sit in one atomic word, so the two threads cannot take the same last record. With 5
// records the word holds (0, 5): a take from the back yields index 4 and leaves (0, 4), then one
// from the front yields 0 and leaves (1, 4). A failed exchange reloads `ends` and the loop tries
// again.
std::optional<std::size_t> TextureRoomFinder::DequeueTargetGrid(bool fromBack) {
    std::uint64_t ends = m_QueueEnds.load(std::memory_order_relaxed);
    while (true) {
        const std::uint64_t front = ends >> 32;
        const std::uint64_t back = ends & 0xFFFFFFFFu;
        if (front >= back) return std::nullopt;
        const std::uint64_t taken = fromBack ? (front << 32 | (back - 1)) : ((front + 1) << 32 | back);
        if (m_QueueEnds.compare_exchange_weak(ends, taken, std::memory_order_relaxed))
            return fromBack ? back - 1 : front;
    }
}

const RoomAreaRawData* TextureRoomFinder::GetRoomAreaRawData(int roomID) const {
    const auto found = m_RoomAreaById.find(roomID);
    return found == m_RoomAreaById.end() ? nullptr : found->second;
}

std::shared_ptr<Room> TextureRoomFinder::BuildRoom(FinderThread& thread, const RoomData& record) {
    if (record.notPaintCol != 0) return nullptr;
    if (record.px < 0 || record.px >= m_Width || record.py < 0 || record.py >= m_Height) {
        engine::Log::Error("TextureRoomFinder: room {} has its seed ({}, {}) outside the {} x {} picture", record.id,
                           record.px, record.py, m_Width, m_Height);
        return nullptr;
    }
    const int seed = record.px + record.py * m_Width;
    // A record that asks for stored runs but has none falls back to the fill from its seed.
    const RoomAreaRawData* runs = record.useAreaData != 0 ? GetRoomAreaRawData(record.id) : nullptr;
    if (runs) {
        // Checked in 64 bits, because `FindRoomFromData` later adds index and size as `int` and
        // relies on the sum staying within the picture. With 100 pixels, run (95, 5) passes and
        // (95, 6) is refused.
        const long long length = static_cast<long long>(m_Width) * m_Height;
        const std::size_t count = std::min(runs->indexList.size(), runs->sizeList.size());
        for (std::size_t i = 0; i < count; ++i) {
            const long long first = runs->indexList[i];
            const long long size = runs->sizeList[i];
            if (first < 0 || size < 0 || first + size > length) {
                engine::Log::Error("TextureRoomFinder: room {} has a stored run ({}, {}) outside the {} pixels",
                                   record.id, first, size, length);
                return nullptr;
            }
        }
    }
    auto room = std::make_shared<Room>(RoomGridStructureType::CompressedList);
    room->bounds = RoomBounds(seed, m_Width);
    if (runs) {
        // A sub-colour room lies inside a room whose pixels may be taken already.
        const bool ignoreUsedFlag = record.parent >= 0 && record.parent != record.id;
        FindRoomFromData(thread, *room, seed, *runs, ignoreUsedFlag);
    } else {
        FindRoom(thread, *room, seed);
    }
    // `GetResult` sorts by this id.
    room->roomID = record.id;
    return room;
}

// Claims the whole free stretch around x, or returns false and leaves `x0` and `x1` untouched. If
// pixel 2 is a line and pixel 6 is used, a claim at x = 4 yields 3 to 5.
bool TextureRoomFinder::ClaimSpan(int x, int y, int& x0, int& x1) {
    std::uint8_t* const flags = m_GridFlag->flags.data() + static_cast<std::ptrdiff_t>(y) * m_Width;
    const int last = m_Width - 1;
    // A cheap test that avoids the lock. Used bits are not cleared during a run, so a blocked
    // pixel stays blocked; a free one may be taken meanwhile, hence the second test under the
    // lock.
    if (Load(flags, x) & kLineOrUsed) return false;
    RowClaim claim(*this, y);
    std::uint8_t value = Load(flags, x);
    if (value & kLineOrUsed) return false;
    Store(flags, x, value | GridFlag::kUsedFlag);
    int left = x;
    // `value` keeps the pixel's other flag bits, which are written back together with the used
    // bit.
    while (left > 0 && !((value = Load(flags, left - 1)) & kLineOrUsed))
        Store(flags, --left, value | GridFlag::kUsedFlag);
    int right = x;
    while (right < last && !((value = Load(flags, right + 1)) & kLineOrUsed))
        Store(flags, ++right, value | GridFlag::kUsedFlag);
    x0 = left;
    x1 = right;
    return true;
}

// The stretch must already be claimed. It is recorded for the room and also stacked, so that
// `FindRoom` later looks at the rows next to it.
void TextureRoomFinder::AddSpan(FinderThread& thread, const Span& span, int seed) {
    thread._roomSpans.push_back(Stretch(span.y * m_Width, span.x0, span.x1));
    thread._gridStack.push_back(span);
    thread.Grow(span.x0, span.x1, span.y);
    if (!m_ExtrudeRoomOutline) return;
    const int row = span.y * m_Width;
    // Inside a stretch the side neighbours are room pixels; only its ends can touch a line. The seed's own
    // neighbours are not part of the outline.
    if (span.x0 > 0 && row + span.x0 != seed && m_GridFlag->CheckLine(row + span.x0 - 1))
        thread.AddOutline(row + span.x0 - 1, span.x0 - 1, span.y);
    if (span.x1 < m_Width - 1 && row + span.x1 != seed && m_GridFlag->CheckLine(row + span.x1 + 1))
        thread.AddOutline(row + span.x1 + 1, span.x1 + 1, span.y);
}

void TextureRoomFinder::FindRoom(FinderThread& thread, Room& room, int seed) {
    thread._gridStack.clear();
    thread._roomSpans.clear();
    thread._roomOutlineGridList.clear();
    const int seedX = seed % m_Width;
    const int seedY = seed / m_Width;
    thread.StartBounds(seedX, seedY);
    int x0 = 0;
    int x1 = 0;
    if (ClaimSpan(seedX, seedY, x0, x1)) {
        AddSpan(thread, {seedY, x0, x1}, seed);
    } else {
        // The seed belongs to its room whatever its flags say.
        {
            // `ClaimSpan` has released the row by the time it returns false, so claiming it here
            // cannot deadlock.
            RowClaim claim(*this, seedY);
            m_GridFlag->MarkUsed(seed);
        }
        AddSpan(thread, {seedY, seedX, seedX}, seed);
    }
    GridFlag& flags = *m_GridFlag;
    // A seed on a line is a neighbour of the outline of the pixels next to it.
    const bool seedIsLine = flags.CheckLine(seed);
    const bool extrude = m_ExtrudeRoomOutline;
    while (!thread._gridStack.empty() && !Stopping()) {
        // Copied, because `AddSpan` may reallocate the stack while this stretch is still being
        // expanded.
        const Span span = thread._gridStack.back();
        thread._gridStack.pop_back();
        // A claimed stretch already ends at a line, a used pixel or the edge, so these two claims
        // can succeed only for the single-pixel stretch of a seed that was blocked.
        if (span.x0 > 0 && ClaimSpan(span.x0 - 1, span.y, x0, x1)) AddSpan(thread, {span.y, x0, x1}, seed);
        if (span.x1 < m_Width - 1 && ClaimSpan(span.x1 + 1, span.y, x0, x1)) AddSpan(thread, {span.y, x0, x1}, seed);
        const int from = span.y * m_Width;
        for (const int y : {span.y - 1, span.y + 1}) {
            if (y < 0 || y >= m_Height) continue;
            const int row = y * m_Width;
            std::uint8_t* const rowFlags = flags.flags.data() + row;
            const auto scan = [&](int first, int last) {
                for (int x = first; x <= last; ++x) {
                    const std::uint8_t value = Load(rowFlags, x);
                    if (value & GridFlag::kLineFlag) {
                        if (extrude && from + x != seed) thread.AddOutline(row + x, x, y);
                    } else if (!(value & GridFlag::kUsedFlag) && ClaimSpan(x, y, x0, x1)) {
                        // Here the new stretch gets no parent, so its scan looks back at the
                        // seed's row and adds the seed, still flagged as a line, to the outline.
                        if (seedIsLine && from + span.x0 == seed)
                            AddSpan(thread, {y, x0, x1}, seed);
                        else
                            AddSpan(thread, {y, x0, x1, span.y, span.x0, span.x1}, seed);
                        // The pixels up to x1 are this room's now: none of them is a line.
                        x = x1;
                    }
                }
            };
            // If the parent covered 3 to 8 and this stretch covers 1 to 10, just 1 to 2 and 9 to
            // 10 are scanned. Without a parent, `parentY` is -1, which no row inside the picture
            // equals, so both rows are scanned in full.
            if (y == span.parentY) {
                // The stretch that found this one is this room's and holds no line: only what lies beside it is new.
                scan(span.x0, std::min(span.x1, span.parentX0 - 1));
                scan(std::max(span.x0, span.parentX1 + 1), span.x1);
            } else {
                scan(span.x0, span.x1);
            }
        }
    }
    // Reached after a stop as well; the room then holds the pixels gathered so far.
    FinishRoom(thread, room);
}

void TextureRoomFinder::FindRoomFromData(FinderThread& thread, Room& room, int seed, const RoomAreaRawData& runs,
                                         bool ignoreUsedFlag) {
    thread._gridStack.clear();
    thread._roomSpans.clear();
    thread._roomOutlineGridList.clear();
    const int seedY = seed / m_Width;
    thread.StartBounds(seed % m_Width, seedY);
    // The seed is listed separately below. Marking it first makes `ClaimFreePixels` pass over it,
    // so it is not counted twice; in the other mode `TakeAroundSeed` leaves it out.
    if (!ignoreUsedFlag) {
        RowClaim claim(*this, seedY);
        m_GridFlag->MarkUsed(seed);
    }
    thread._roomSpans.push_back(Stretch(seedY * m_Width, seed % m_Width, seed % m_Width));

    // Borrows the stack's buffer, which this kind of fill does not otherwise need.
    std::vector<Span>& taken = thread._gridStack;
    const std::size_t count = std::min(runs.indexList.size(), runs.sizeList.size());
    for (std::size_t i = 0; i < count; ++i) {
        int index = runs.indexList[i];
        const int end = index + runs.sizeList[i];
        while (index < end) {
            const int y = index / m_Width;
            // Cuts a run at the row's end. In a picture 10 wide, a run from 17 of size 8 becomes
            // 17 to 19 and then 20 to 24.
            const int last = std::min(end, y * m_Width + m_Width) - 1;
            taken.clear();
            if (ignoreUsedFlag)
                TakeAroundSeed(taken, seed, index, last);
            else
                ClaimFreePixels(taken, index, last);
            for (const Span& span : taken)
                AddRoomPixels(thread, span.y, span.x0, span.x1);
            index = last + 1;
        }
    }
    taken.clear();
    FinishRoom(thread, room);
}

// Reads and writes no flags, so it needs no claim. With width 10, pixels 12 to 18 and seed 15, it
// yields x 2 to 4 and 6 to 8 of row 1.
void TextureRoomFinder::TakeAroundSeed(std::vector<Span>& taken, int seed, int index, int last) const {
    const int y = index / m_Width;
    const int row = y * m_Width;
    // The seed is already listed.
    if (seed >= index && seed <= last) {
        if (seed > index) taken.push_back({y, index - row, seed - 1 - row});
        if (seed < last) taken.push_back({y, seed + 1 - row, last - row});
    } else {
        taken.push_back({y, index - row, last - row});
    }
}

void TextureRoomFinder::ClaimFreePixels(std::vector<Span>& taken, int index, int last) {
    GridFlag& flags = *m_GridFlag;
    const int y = index / m_Width;
    const int row = y * m_Width;
    RowClaim claim(*this, y);
    int start = -1;
    for (int at = index; at <= last; ++at) {
        const std::uint8_t value = flags.Get(at);
        const bool free = !(value & kLineOrUsed);
        if (free) {
            flags.Set(at, value | GridFlag::kUsedFlag);
            if (start < 0) start = at;
        }
        // A stretch closes at a blocked pixel, which it leaves out, or at the last pixel, which it
        // includes if free. For 20 to 25 with a line at 23, the results are 20 to 22 and 24 to 25.
        if ((!free || at == last) && start >= 0) {
            taken.push_back({y, start - row, (free ? at : at - 1) - row});
            start = -1;
        }
    }
}

void TextureRoomFinder::AddRoomPixels(FinderThread& thread, int y, int x0, int x1) const {
    const GridFlag& flags = *m_GridFlag;
    const int row = y * m_Width;
    thread._roomSpans.push_back(Stretch(row, x0, x1));
    thread.Grow(x0, x1, y);
    if (!m_ExtrudeRoomOutline) return;
    // Unlike in `AddSpan`, each pixel's sides are tested, since runs taken without regard to flags
    // may have lines inside them. The edge tests keep a neighbour from wrapping: with width 10,
    // index 19 is not beside index 20.
    for (int x = x0; x <= x1; ++x) {
        const int index = row + x;
        if (x > 0 && flags.CheckLine(index - 1)) thread.AddOutline(index - 1, x - 1, y);
        if (x < m_Width - 1 && flags.CheckLine(index + 1)) thread.AddOutline(index + 1, x + 1, y);
        if (y < m_Height - 1 && flags.CheckLine(index + m_Width)) thread.AddOutline(index + m_Width, x, y + 1);
        if (y > 0 && flags.CheckLine(index - m_Width)) thread.AddOutline(index - m_Width, x, y - 1);
    }
}

void TextureRoomFinder::FinishRoom(FinderThread& thread, Room& room) {
    auto& spans = thread._roomSpans;
    // Stretches arrive in the order they were found; merging works only when neighbours follow
    // each other.
    std::ranges::sort(spans);
    const auto first = [](std::uint64_t stretch) { return static_cast<int>(stretch >> 32); };
    const auto size = [](std::uint64_t stretch) { return static_cast<int>(stretch & 0xFFFFFFFFu); };
    int runCount = 0;
    int previousEnd = -1;
    for (const std::uint64_t stretch : spans) {
        // Must use the same joining rule as the second pass, as this count is what the lists are
        // set up with. Sorted stretches (5, 3), (20, 5) and (25, 5) give two runs, (5, 3) and (20,
        // 10). Indices run on across rows, so a run may continue into the next row.
        if (first(stretch) != previousEnd) ++runCount;
        previousEnd = first(stretch) + size(stretch);
    }
    room.InitIndexAndSizeList(runCount);
    previousEnd = -1;
    long long pixels = 0;
    for (const std::uint64_t stretch : spans) {
        const int start = first(stretch);
        const int length = size(stretch);
        auto& sizes = room._gridSizeList;
        if (start == previousEnd && sizes && !sizes->empty())
            sizes->back() += length;
        else
            room.AddIndexAndSize(start, length);
        previousEnd = start + length;
        pixels += length;
    }
    room._gridCount = static_cast<int>(pixels);
    room.bounds.left = thread._left;
    room.bounds.right = thread._right;
    room.bounds.down = thread._down;
    room.bounds.up = thread._up;
    room.SetOutline(thread._roomOutlineGridList);
}

} // namespace pv
