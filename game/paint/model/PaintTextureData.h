#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Texture.h"
#include "game/paint/model/GridCoreData.h"
#include "game/paint/model/Room.h"

namespace pv {

/// A processed picture, ready to paint: its grid data, rooms, colour groups and drawing options. Built on the paint
/// worker thread and handed to the main thread, after which nothing changes it; owned by whoever asked for it.
class PaintTextureData {
public:
    std::string picNameID;
    int width = 0;
    int height = 0;
    /// The height is exactly twice the width.
    bool isWallpaper = false;
    std::shared_ptr<GridCoreData> gridData;
    std::shared_ptr<LineLayer> lineLayer;
    /// Numbered 1..N in list order.
    std::vector<std::shared_ptr<RoomGroup>> roomGroups;
    /// Top-level rooms in ascending id order; sub-colour rooms hang under their parents.
    std::vector<std::shared_ptr<Room>> rooms;
    bool useOriginalLineTexColors = false;
    /// The line image's straight (not premultiplied) pixels, only with original line colours.
    std::optional<std::vector<Color32>> lineTextureColors;
    /// Paint with the original-colour image; only set when that image decoded.
    bool useOriginalPicColors = false;
    /// Whether decoding the original-colour image succeeded; no value when none was decoded.
    std::optional<bool> originalColorTex_loadImageReturnValue;
    bool useCustomLineColor = false;
    /// Alpha 1.
    glm::vec4 customLineColor{0, 0, 0, 1};
    bool isLineTexPremultiplied = false;
    int colorDiff = 0;
    int lineFactorDiff = 0;
    bool useLineCutout = true;
    float lineCutoutThreshold = 0.5f;
    float scaleNumWhenOver100 = 1.0f;
    bool hasDividedArea = false;
    /// Rooms carry their outline line pixels, which are painted with the room.
    bool isExtrudeRoomOutline = false;
    /// The line texture: the line image with original line colours, else its alpha alone (Alpha8). None until the
    /// processing task has completed on the main thread.
    std::unique_ptr<engine::Texture> lineTexture;
    /// The original-colour image, when the picture is painted with it.
    std::unique_ptr<engine::Texture> originalColorTexture;
    /// The top-level rooms by id.
    std::unordered_map<int, std::shared_ptr<Room>> roomsDic;

    /// Rebuilds the lookup. False, with an error line, when an id repeats; the first room with it stays.
    bool ProcessData();
    /// The top-level room with that id, or none (sub-colour rooms are not listed).
    std::shared_ptr<Room> GetRoom(int roomID) const;
    /// Drops the grid data, rooms, groups and pixel copies.
    void Dispose();
};

} // namespace pv
