#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace pv {

/// The room that owns each pixel: one byte a pixel while every room id of the picture is below 255, as in most
/// pictures, else two. Reads give `GridCoreData::kNoRoom` for a pixel that no room owns, whatever the width.
class RoomIdGrid {
public:
    /// `length` pixels that no room owns, wide enough for ids up to `maxRoomID` (at most 65534).
    void Assign(std::size_t length, int maxRoomID);
    /// One id a pixel, `kNoRoom` for none; one byte a pixel when they all fit.
    void Assign(std::span<const std::uint16_t> ids);
    /// Only ids up to the largest that the grid was made for.
    void Set(std::size_t index, std::uint16_t id) {
        if (m_Wide.empty())
            m_Narrow[index] = static_cast<std::uint8_t>(id);
        else
            m_Wide[index] = id;
    }
    std::uint16_t operator[](std::size_t index) const {
        if (!m_Wide.empty()) return m_Wide[index];
        return m_Narrow[index] == kNarrowNoRoom ? kNoRoom : m_Narrow[index];
    }
    std::size_t size() const { return m_Wide.empty() ? m_Narrow.size() : m_Wide.size(); }
    bool empty() const { return size() == 0; }
    /// Bytes held, for the memory counts; zero once freed.
    std::size_t Bytes() const { return m_Narrow.capacity() + m_Wide.capacity() * sizeof(std::uint16_t); }
    void Free();

private:
    static constexpr std::uint16_t kNoRoom = 0xFFFF;
    static constexpr std::uint8_t kNarrowNoRoom = 0xFF;
    std::vector<std::uint8_t> m_Narrow;
    std::vector<std::uint16_t> m_Wide;
};

/// The per-pixel data of the picture being processed or painted. Pixel (gx, gy) counts gx from the left and gy from the
/// bottom row; its grid index is gx + gy * width, and every array is in grid-index order.
class GridCoreData {
public:
    /// The id of a pixel that no room owns.
    static constexpr std::uint16_t kNoRoom = 0xFFFF;

    int width = 0;
    int height = 0;
    int length = 0;
    /// Line strength: the alpha of the line image, 0 no line to 255 full line. Empty for a picture whose rooms take
    /// their outlines: nothing reads it once the rooms are found.
    std::vector<std::uint8_t> lineFactors;
    /// The room that owns each pixel, `kNoRoom` for none.
    RoomIdGrid roomIDs;

    int GetGX(int gridIndex) const { return gridIndex % width; }
    int GetGY(int gridIndex) const { return gridIndex / width; }
    int GetGridIndex(int gx, int gy) const { return gx + gy * width; }
    /// Frees both arrays.
    void Dispose();

    /// The one instance in use: only one picture is processed or painted at a time. Any thread may read it.
    static std::shared_ptr<GridCoreData> Current();
    static void SetCurrent(std::shared_ptr<GridCoreData> data);
    /// Frees the current instance's arrays and forgets it.
    static void ClearCurrent();
    /// The same, only while `held` is the current instance: a clear that was put off must not free the grid of a
    /// picture that has taken over since. Whether it cleared.
    static bool ClearCurrentIf(const std::shared_ptr<GridCoreData>& held);
};

/// Scratch flags of one picture while its rooms are found: the line bit and the taken bit of each pixel. The finder
/// threads share one instance; every access is a relaxed atomic byte access, and the finder orders its claims.
class GridFlag {
public:
    static constexpr std::uint8_t kLineFlag = 0x80;
    static constexpr std::uint8_t kUsedFlag = 0x40;

    explicit GridFlag(int length) : flags(static_cast<std::size_t>(length), 0) {}

    std::vector<std::uint8_t> flags;

    std::uint8_t Get(int index) const {
        return std::atomic_ref(const_cast<std::uint8_t&>(flags[index])).load(std::memory_order_relaxed);
    }
    void Set(int index, std::uint8_t value) { std::atomic_ref(flags[index]).store(value, std::memory_order_relaxed); }
    void MarkLine(int index) { Set(index, Get(index) | kLineFlag); }
    /// Only under the finder's claim of that pixel's row, or before the finder threads start.
    void MarkUsed(int index) { Set(index, Get(index) | kUsedFlag); }
    bool CheckLine(int index) const { return (Get(index) & kLineFlag) != 0; }
    bool CheckUsed(int index) const { return (Get(index) & kUsedFlag) != 0; }
    bool CheckLineOrUsed(int index) const { return (Get(index) & (kLineFlag | kUsedFlag)) != 0; }
};

/// The line pixels of the current picture.
class LineLayer {
public:
    explicit LineLayer(int lineFactorDiff) : lineFactorDiff(lineFactorDiff) {}

    /// A pixel is a line pixel when its line factor is at least 255 - lineFactorDiff.
    int lineFactorDiff = 0;

    bool IsLine(std::uint8_t factor) const { return factor >= 255 - lineFactorDiff; }

    /// Calls `callback(index)` for every line pixel of the current grid data, in ascending order.
    template <class Callback>
    void ForEachGrid(Callback&& callback) const {
        const auto grid = GridCoreData::Current();
        if (!grid) return;
        for (int i = 0; i < static_cast<int>(grid->lineFactors.size()); ++i)
            if (IsLine(grid->lineFactors[i])) callback(i);
    }
};

} // namespace pv
