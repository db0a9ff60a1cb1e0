#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "framework/runtime/util/Color32.h"

namespace pv {

/// A room's bounding box in inclusive grid coordinates.
struct RoomBounds {
    int left = 0;
    int right = 0;
    int down = 0;
    int up = 0;

    RoomBounds() = default;
    RoomBounds(int gridIndex, int totalWidth)
        : left(gridIndex % totalWidth), right(left), down(gridIndex / totalWidth), up(down) {}

    void Encapsulate(int gridIndex, int totalWidth) { EncapsulateXY(gridIndex % totalWidth, gridIndex / totalWidth); }
    void EncapsulateXY(int gx, int gy) {
        if (left > gx)
            left = gx;
        else if (right < gx)
            right = gx;
        if (down > gy)
            down = gy;
        else if (up < gy)
            up = gy;
    }
    void EncapsulateBounds(const RoomBounds& other) {
        left = std::min(left, other.left);
        right = std::max(right, other.right);
        down = std::min(down, other.down);
        up = std::max(up, other.up);
    }
    int centerX() const { return (left + right) / 2; }
    int centerY() const { return (down + up) / 2; }
    /// One less than the pixel span.
    int width() const { return right - left; }
    int height() const { return up - down; }

    bool operator==(const RoomBounds&) const = default;
};

enum class RoomGridStructureType : std::uint8_t { NormalList = 0, CompressedList = 1 };

/// One paintable region: its pixels (a list of indices, or runs of consecutive indices), the line pixels around it,
/// its number position and colour. Built on the paint worker thread and read-only once the picture is handed over.
class Room {
public:
    explicit Room(RoomGridStructureType type) : _gridStructureType(type) {
        if (type == RoomGridStructureType::NormalList) _grids.emplace();
    }

    /// The target colour; alpha 255 once set from the package.
    Color32 color{0, 0, 0, 0};
    int roomID = -1;
    /// The number of the room's colour group (from 1), -1 while it is in none.
    int groupID = -1;
    /// -1 for a top-level room, else the id of the room that holds this sub-colour room.
    int parentRoomID = 0;
    std::vector<std::shared_ptr<Room>> subRooms;
    /// The pixel indices (`NormalList`).
    std::optional<std::vector<int>> _grids;
    /// Line pixels bordering the room; a pixel next to several of the room's pixels is listed once for each.
    std::optional<std::vector<int>> _outlineGrids;
    /// First index and length of each run (`CompressedList`).
    std::optional<std::vector<int>> _gridIndexList;
    std::optional<std::vector<int>> _gridSizeList;
    /// Pixels added so far.
    int _gridCount = 0;
    /// Grid index of the number position.
    int centerGrid = 0;
    /// Number radius in pixels.
    int centerGridRadius = 0;
    RoomBounds bounds;
    bool isValid = false;
    bool isNotPaintColor = false;
    RoomGridStructureType _gridStructureType;

    int GridCount() const {
        return _gridStructureType == RoomGridStructureType::CompressedList
                   ? _gridCount
                   : static_cast<int>(_grids ? _grids->size() : 0);
    }

    /// Calls `callback(gridIndex)` for each pixel of the room, then, with `includeOutline`, for each outline entry.
    template <class Callback>
    void ForEachGrid(bool includeOutline, Callback&& callback) const {
        if (_gridStructureType == RoomGridStructureType::NormalList) {
            if (_grids)
                for (const int index : *_grids)
                    callback(index);
        } else if (_gridIndexList && _gridSizeList) {
            const std::size_t runs = std::min(_gridIndexList->size(), _gridSizeList->size());
            for (std::size_t i = 0; i < runs; ++i) {
                const int first = (*_gridIndexList)[i];
                for (int index = first; index < first + (*_gridSizeList)[i]; ++index)
                    callback(index);
            }
        }
        if (includeOutline && _outlineGrids)
            for (const int index : *_outlineGrids)
                callback(index);
    }
    template <class Callback>
    void ForEachGrid(Callback&& callback) const {
        ForEachGrid(true, std::forward<Callback>(callback));
    }

    void Add(int gridIndex) {
        if (_gridStructureType == RoomGridStructureType::NormalList) {
            if (!_grids) _grids.emplace();
            _grids->push_back(gridIndex);
        }
        ++_gridCount;
    }
    void SetOutline(std::vector<int> outline) { _outlineGrids = std::move(outline); }
    void InitIndexAndSizeList(int count);
    /// `CompressedList` only; leaves the pixel count as it is.
    void AddIndexAndSize(int index, int size);

    bool CanPaint() const { return isValid && !isNotPaintColor; }
    /// Whether the current grid data gives this pixel this room's id; false outside the picture or without grid data.
    bool Contains(int gridIndex) const;
    /// The same by position; an index beyond the id array is logged.
    bool Contains(int gx, int gy) const;
    void AddSubColorRoom(std::shared_ptr<Room> room);
};

/// One colour group: its shown number, colour, optional sub-colour (alpha 0 for none) and rooms.
class RoomGroup {
public:
    int groupID = 0;
    Color32 color{0, 0, 0, 0};
    Color32 subColor{0, 0, 0, 0};
    std::vector<std::shared_ptr<Room>> rooms;

    void Add(std::shared_ptr<Room> room) { rooms.push_back(std::move(room)); }
    /// Gives every room the group's number.
    void UpdateRoomsData();
    long long CalcTotalGridCount() const;
    /// 0 without rooms.
    long long CalcAverageGridCount() const;
    bool HasSubColor() const { return subColor.a != 0; }
};

/// The 16-bit cell of the mask texture: read as a little-endian word, red is in bits 12-15, green 8-11, blue 4-7 and
/// alpha 0-3.
struct Color16_BARG4444 {
    std::uint8_t b4a4 = 0;
    std::uint8_t r4g4 = 0;

    static Color16_BARG4444 FromColor32(Color32 color);
    bool operator==(const Color16_BARG4444&) const = default;
};

} // namespace pv
