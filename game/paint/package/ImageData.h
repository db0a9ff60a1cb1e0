#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Bytes.h"

// The records of a picture package. Each lists its fields once, by their JSON keys, in `Describe`; a key absent from
// the JSON (or null) leaves the field at its default. Integer flags are true when non-zero; of a colour component only
// the low 8 bits count.

namespace pv {

/// One room: where its seed pixel lies (rows counted from the bottom of the picture), its number radius and colour.
struct RoomData {
    int id = 0;
    /// -1 for a top-level room; else the id of the room that holds this sub-colour room.
    int parent = -1;
    int valid = 0;
    /// Not a paint region at all: no room is built for it.
    int notPaintCol = 0;
    int px = 0;
    int py = 0;
    int pr = 0;
    int R = 0;
    int G = 0;
    int B = 0;
    /// Take the pixels from the stored runs, when the package has runs for this id.
    int useAreaData = 0;

    template <class Fields>
    void Describe(Fields& fields) {
        fields("id", id);
        fields("parent", parent);
        fields("valid", valid);
        fields("notPaintCol", notPaintCol);
        fields("px", px);
        fields("py", py);
        fields("pr", pr);
        fields("R", R);
        fields("G", G);
        fields("B", B);
        fields("useAreaData", useAreaData);
    }
};

/// One colour group. Its `id` is carried only: the number shown is the group's place in the list.
struct RoomGroupData {
    int id = 0;
    std::vector<int> roomIds;
    int R = 0;
    int G = 0;
    int B = 0;
    /// The sub-colour; all three 0 means none.
    int SR = 0;
    int SG = 0;
    int SB = 0;

    template <class Fields>
    void Describe(Fields& fields) {
        fields("id", id);
        fields("roomIds", roomIds);
        fields("R", R);
        fields("G", G);
        fields("B", B);
        fields("SR", SR);
        fields("SG", SG);
        fields("SB", SB);
    }
};

/// A named item of the picture; carried for the game's screens, not read by the paint engine.
struct ImageItemData {
    std::string itemName;
    std::string itemType;
    std::vector<int> roomdIds;
    int cx = 0;
    int cy = 0;

    template <class Fields>
    void Describe(Fields& fields) {
        fields("itemName", itemName);
        fields("itemType", itemType);
        fields("roomdIds", roomdIds);
        fields("cx", cx);
        fields("cy", cy);
    }
};

/// The metadata JSON of a package.
struct ImageMetaData {
    /// Required for painting.
    std::optional<std::vector<RoomData>> roomDatas;
    /// When absent or empty, groups are built by colour.
    std::optional<std::vector<RoomGroupData>> roomGroupsData;
    std::optional<std::vector<ImageItemData>> itemDatas;
    /// Per-channel tolerance when groups are built by colour.
    int colorDiff = 0;
    /// A pixel is a line pixel when its line alpha is at least 255 - lineFactorDiff.
    int lineFactorDiff = 0;
    /// Carried only: the picture's size is its decoded line image's.
    int size = 0;
    int width = 0;
    int height = 0;
    int useOriginLineColor = 0;
    int useOriginPicColor = 0;
    int useCustomLineColor = 0;
    int customLineColor_R = 0;
    int customLineColor_G = 0;
    int customLineColor_B = 0;
    int hasDividedArea = 0;
    int useLineCutout = 1;
    double lineCutoutThreshold = 0.5;
    double scaleNumWhenOver100 = 1;

    template <class Fields>
    void Describe(Fields& fields) {
        fields("roomDatas", roomDatas);
        fields("roomGroupsData", roomGroupsData);
        fields("itemDatas", itemDatas);
        fields("colorDiff", colorDiff);
        fields("lineFactorDiff", lineFactorDiff);
        fields("size", size);
        fields("width", width);
        fields("height", height);
        fields("useOriginLineColor", useOriginLineColor);
        fields("useOriginPicColor", useOriginPicColor);
        fields("useCustomLineColor", useCustomLineColor);
        fields("customLineColor_R", customLineColor_R);
        fields("customLineColor_G", customLineColor_G);
        fields("customLineColor_B", customLineColor_B);
        fields("hasDividedArea", hasDividedArea);
        fields("useLineCutout", useLineCutout);
        fields("lineCutoutThreshold", lineCutoutThreshold);
        fields("scaleNumWhenOver100", scaleNumWhenOver100);
    }
};

/// The stored pixel runs of one room: run i covers the pixel indices indexList[i] .. indexList[i] + sizeList[i] - 1
/// (index x + y * width), and may continue across the end of a row.
struct RoomAreaRawData {
    int roomID = 0;
    std::vector<int> indexList;
    std::vector<int> sizeList;

    template <class Fields>
    void Describe(Fields& fields) {
        fields("roomID", roomID);
        fields("indexList", indexList);
        fields("sizeList", sizeList);
    }
};

/// The stored runs of a picture's rooms.
struct RoomAreaData {
    std::vector<RoomAreaRawData> datas;

    template <class Fields>
    void Describe(Fields& fields) {
        fields("datas", datas);
    }
};

/// One parsed picture package: the metadata and the still encoded images.
struct ImageData {
    ImageMetaData metaData;
    /// The line image (PNG); its alpha carries the line strength.
    engine::Bytes imageBytes;
    /// The thumbnail.
    engine::Bytes imageIconBytes;
    std::optional<engine::Bytes> imageOriginalColorBytes;
    /// Stored runs in their byte form (`ImageDataParser::RoomAreaDataFromBytes`), parsed only when processed.
    std::optional<engine::Bytes> roomAreaDataBytes;
};

} // namespace pv
