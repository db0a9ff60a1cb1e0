#include "game/paint/processing/TextureRoomFinder.h"

#include <pthread.h>

#include "engine/core/Log.h"
#include "engine/core/Singletons.h"

namespace pv {

class TextureRoomFinder::FinderThread {
public:
    std::thread _thread;
    /// No run in progress; guarded by the finder's queue lock.
    bool _finish = true;
    /// Rooms built in the current run; read by the driving thread only once `_finish` is set.
    std::vector<std::shared_ptr<Room>> _result;
    /// Row stretches still to expand, and all stretches of the room being built.
    std::vector<Span> _gridStack;
    std::vector<Span> _roomSpans;
    std::vector<int> _roomOutlineGridList;

    void FreeBuffers() {
        std::vector<std::shared_ptr<Room>>().swap(_result);
        std::vector<Span>().swap(_gridStack);
        std::vector<Span>().swap(_roomSpans);
        std::vector<int>().swap(_roomOutlineGridList);
    }
};

namespace {

constexpr std::uint8_t kLineOrUsed = GridFlag::kLineFlag | GridFlag::kUsedFlag;

std::mutex g_InstanceLock;
std::unique_ptr<TextureRoomFinder> g_Instance;
int g_ThreadStopper = -1;

} // namespace

TextureRoomFinder::TextureRoomFinder(int threadCount) {
    for (int i = 0; i < threadCount; ++i) {
        auto& thread = *m_FinderThreadList.emplace_back(std::make_unique<FinderThread>());
        thread._thread = std::thread([this, &thread] { Process(thread); });
        pthread_setname_np(thread._thread.native_handle(), "RF Thread");
    }
}

TextureRoomFinder::~TextureRoomFinder() {
    OnGameQuit();
}

TextureRoomFinder& TextureRoomFinder::Instance() {
    std::lock_guard lock(g_InstanceLock);
    if (!g_Instance) {
        g_Instance = std::make_unique<TextureRoomFinder>();
        TextureRoomFinder* instance = g_Instance.get();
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
                                 int height, bool extrudeRoomOutline) {
    {
        std::lock_guard lock(m_Lock_RoomDataQueue);
        if (m_Quit) return;
        m_RoomDataQueue = roomDatas;
        m_NextRoomData = 0;
        m_RoomAreaData = std::move(roomAreaData);
        m_RoomAreaById.clear();
        if (m_RoomAreaData)
            for (const auto& runs : m_RoomAreaData->datas)
                m_RoomAreaById.try_emplace(runs.roomID, &runs);
        m_GridFlag = &gridFlag;
        m_Width = width;
        m_Height = height;
        m_ExtrudeRoomOutline = extrudeRoomOutline;
        m_ForceStop = false;
        for (auto& thread : m_FinderThreadList)
            thread->_finish = false;
        ++m_RunNumber;
    }
    m_Wake.notify_all();
    engine::Log::Info("TextureRoomFinder: thread count: {}", GetThreadCount());
}

void TextureRoomFinder::WaitForAllFinish() {
    std::unique_lock lock(m_Lock_RoomDataQueue);
    m_Done.wait(lock, [this] {
        return std::ranges::all_of(m_FinderThreadList, [](const auto& thread) { return thread->_finish; });
    });
}

bool TextureRoomFinder::IsAllFinish() {
    std::lock_guard lock(m_Lock_RoomDataQueue);
    return std::ranges::all_of(m_FinderThreadList, [](const auto& thread) { return thread->_finish; });
}

void TextureRoomFinder::GetResult(std::vector<std::shared_ptr<Room>>& rooms) {
    std::lock_guard lock(m_Lock_RoomDataQueue);
    for (const auto& thread : m_FinderThreadList)
        rooms.insert(rooms.end(), thread->_result.begin(), thread->_result.end());
    std::ranges::sort(rooms, {}, &Room::roomID);
}

void TextureRoomFinder::ClearAll() {
    std::lock_guard lock(m_Lock_RoomDataQueue);
    std::vector<RoomData>().swap(m_RoomDataQueue);
    m_NextRoomData = 0;
    m_RoomAreaData.reset();
    m_RoomAreaById.clear();
    m_GridFlag = nullptr;
    for (auto& thread : m_FinderThreadList)
        thread->FreeBuffers();
}

void TextureRoomFinder::ForceStopAll() {
    m_ForceStop = true;
}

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
        m_Wake.wait(lock, [&] { return m_Quit || m_RunNumber != seenRun; });
        if (m_Quit) break;
        seenRun = m_RunNumber;
        while (!m_ForceStop && m_NextRoomData < m_RoomDataQueue.size()) {
            const RoomData record = m_RoomDataQueue[m_NextRoomData++];
            lock.unlock();
            auto room = BuildRoom(thread, record);
            lock.lock();
            if (room) thread._result.push_back(std::move(room));
        }
        thread._finish = true;
        m_Done.notify_all();
    }
    thread._finish = true;
    m_Done.notify_all();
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
    const RoomAreaRawData* runs = record.useAreaData != 0 ? GetRoomAreaRawData(record.id) : nullptr;
    if (runs) {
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
    room->roomID = record.id;
    return room;
}

bool TextureRoomFinder::ClaimSpan(int x, int y, int& x0, int& x1) {
    GridFlag& flags = *m_GridFlag;
    const int row = y * m_Width;
    if (flags.Get(row + x) & kLineOrUsed) return false;
    std::lock_guard lock(RowLock(y));
    std::uint8_t value = flags.Get(row + x);
    if (value & kLineOrUsed) return false;
    flags.Set(row + x, value | GridFlag::kUsedFlag);
    x0 = x;
    while (x0 > 0 && !((value = flags.Get(row + x0 - 1)) & kLineOrUsed))
        flags.Set(row + --x0, value | GridFlag::kUsedFlag);
    x1 = x;
    while (x1 < m_Width - 1 && !((value = flags.Get(row + x1 + 1)) & kLineOrUsed))
        flags.Set(row + ++x1, value | GridFlag::kUsedFlag);
    return true;
}

void TextureRoomFinder::AddSpan(FinderThread& thread, int y, int x0, int x1, int seed) {
    thread._roomSpans.push_back({y, x0, x1});
    thread._gridStack.push_back({y, x0, x1});
    if (!m_ExtrudeRoomOutline) return;
    const int row = y * m_Width;
    // Inside a stretch the side neighbours are room pixels; only its ends can touch a line. The seed's own
    // neighbours are not part of the outline.
    if (x0 > 0 && row + x0 != seed && m_GridFlag->CheckLine(row + x0 - 1))
        thread._roomOutlineGridList.push_back(row + x0 - 1);
    if (x1 < m_Width - 1 && row + x1 != seed && m_GridFlag->CheckLine(row + x1 + 1))
        thread._roomOutlineGridList.push_back(row + x1 + 1);
}

void TextureRoomFinder::FindRoom(FinderThread& thread, Room& room, int seed) {
    thread._gridStack.clear();
    thread._roomSpans.clear();
    thread._roomOutlineGridList.clear();
    const int seedX = seed % m_Width;
    const int seedY = seed / m_Width;
    int x0 = 0;
    int x1 = 0;
    if (ClaimSpan(seedX, seedY, x0, x1)) {
        AddSpan(thread, seedY, x0, x1, seed);
    } else {
        // The seed belongs to its room whatever its flags say.
        {
            std::lock_guard lock(RowLock(seedY));
            m_GridFlag->MarkUsed(seed);
        }
        AddSpan(thread, seedY, seedX, seedX, seed);
    }
    GridFlag& flags = *m_GridFlag;
    while (!thread._gridStack.empty() && !m_ForceStop.load(std::memory_order_relaxed)) {
        const Span span = thread._gridStack.back();
        thread._gridStack.pop_back();
        if (span.x0 > 0 && ClaimSpan(span.x0 - 1, span.y, x0, x1)) AddSpan(thread, span.y, x0, x1, seed);
        if (span.x1 < m_Width - 1 && ClaimSpan(span.x1 + 1, span.y, x0, x1)) AddSpan(thread, span.y, x0, x1, seed);
        for (const int y : {span.y - 1, span.y + 1}) {
            if (y < 0 || y >= m_Height) continue;
            const int row = y * m_Width;
            const int from = span.y * m_Width;
            for (int x = span.x0; x <= span.x1; ++x) {
                const std::uint8_t value = flags.Get(row + x);
                if (value & GridFlag::kLineFlag) {
                    if (m_ExtrudeRoomOutline && from + x != seed) thread._roomOutlineGridList.push_back(row + x);
                } else if (!(value & GridFlag::kUsedFlag) && ClaimSpan(x, y, x0, x1)) {
                    AddSpan(thread, y, x0, x1, seed);
                    // The pixels up to x1 are this room's now: none of them is a line.
                    x = x1;
                }
            }
        }
    }
    FinishRoom(thread, room);
}

void TextureRoomFinder::FindRoomFromData(FinderThread& thread, Room& room, int seed, const RoomAreaRawData& runs,
                                         bool ignoreUsedFlag) {
    thread._gridStack.clear();
    thread._roomSpans.clear();
    thread._roomOutlineGridList.clear();
    GridFlag& flags = *m_GridFlag;
    const int seedY = seed / m_Width;
    if (!ignoreUsedFlag) {
        std::lock_guard lock(RowLock(seedY));
        flags.MarkUsed(seed);
    }
    thread._roomSpans.push_back({seedY, seed % m_Width, seed % m_Width});

    const auto addPixels = [&](int y, int x0, int x1) {
        thread._roomSpans.push_back({y, x0, x1});
        if (!m_ExtrudeRoomOutline) return;
        const int row = y * m_Width;
        for (int x = x0; x <= x1; ++x) {
            const int index = row + x;
            if (x > 0 && flags.CheckLine(index - 1)) thread._roomOutlineGridList.push_back(index - 1);
            if (x < m_Width - 1 && flags.CheckLine(index + 1)) thread._roomOutlineGridList.push_back(index + 1);
            if (y < m_Height - 1 && flags.CheckLine(index + m_Width))
                thread._roomOutlineGridList.push_back(index + m_Width);
            if (y > 0 && flags.CheckLine(index - m_Width)) thread._roomOutlineGridList.push_back(index - m_Width);
        }
    };
    std::vector<Span>& taken = thread._gridStack;
    const std::size_t count = std::min(runs.indexList.size(), runs.sizeList.size());
    for (std::size_t i = 0; i < count; ++i) {
        int index = runs.indexList[i];
        const int end = index + runs.sizeList[i];
        while (index < end) {
            const int y = index / m_Width;
            const int row = y * m_Width;
            const int last = std::min(end, row + m_Width) - 1;
            taken.clear();
            if (ignoreUsedFlag) {
                // The seed is already listed.
                if (seed >= index && seed <= last) {
                    if (seed > index) taken.push_back({y, index - row, seed - 1 - row});
                    if (seed < last) taken.push_back({y, seed + 1 - row, last - row});
                } else {
                    taken.push_back({y, index - row, last - row});
                }
            } else {
                std::lock_guard lock(RowLock(y));
                int start = -1;
                for (int at = index; at <= last; ++at) {
                    const std::uint8_t value = flags.Get(at);
                    const bool free = !(value & kLineOrUsed);
                    if (free) {
                        flags.Set(at, value | GridFlag::kUsedFlag);
                        if (start < 0) start = at;
                    }
                    if ((!free || at == last) && start >= 0) {
                        taken.push_back({y, start - row, (free ? at : at - 1) - row});
                        start = -1;
                    }
                }
            }
            for (const Span& span : taken)
                addPixels(span.y, span.x0, span.x1);
            index = last + 1;
        }
    }
    taken.clear();
    FinishRoom(thread, room);
}

void TextureRoomFinder::FinishRoom(FinderThread& thread, Room& room) {
    auto& spans = thread._roomSpans;
    std::ranges::sort(spans, [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
    int runCount = 0;
    long long pixels = 0;
    int previousEnd = -1;
    for (const Span& span : spans) {
        const int first = span.y * m_Width + span.x0;
        if (first != previousEnd) ++runCount;
        previousEnd = span.y * m_Width + span.x1 + 1;
        pixels += span.x1 - span.x0 + 1;
        room.bounds.EncapsulateXY(span.x0, span.y);
        room.bounds.EncapsulateXY(span.x1, span.y);
    }
    room.InitIndexAndSizeList(runCount);
    previousEnd = -1;
    for (const Span& span : spans) {
        const int first = span.y * m_Width + span.x0;
        const int size = span.x1 - span.x0 + 1;
        if (first == previousEnd)
            room._gridSizeList->back() += size;
        else
            room.AddIndexAndSize(first, size);
        previousEnd = first + size;
    }
    room._gridCount = static_cast<int>(pixels);
    for (const int index : thread._roomOutlineGridList)
        room.bounds.Encapsulate(index, m_Width);
    room.SetOutline(thread._roomOutlineGridList);
}

} // namespace pv
