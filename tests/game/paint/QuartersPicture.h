#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/media/Image.h"
#include "game/paint/package/ImageData.h"
#include "game/paint/processing/TextureProcessTask.h"
#include "game/paint/processing/TextureRoomFinder.h"

namespace pv::test {

inline constexpr Color32 kRed{255, 0, 0, 255};
inline constexpr Color32 kBlue{0, 0, 255, 255};

/// Four rooms of 8 pixels split by lines, row 0 at the bottom: 0 bottom left (red), 1 bottom right (blue), 2 top left
/// (not valid), 3 top right (red). Red is group 1, blue group 2. `scale` makes each pixel that many a side.
inline std::shared_ptr<ImageData> QuartersPackage(int scale = 1) {
    const std::vector<std::string> rows = {"....#....", "....#....", "#########", "....#....", "....#...."};
    engine::Image image(9 * scale, 5 * scale);
    for (int y = 0; y < 5 * scale; ++y)
        for (int x = 0; x < 9 * scale; ++x)
            image.Pixel(x, y)[3] =
                rows[static_cast<std::size_t>(y / scale)][static_cast<std::size_t>(x / scale)] == '#' ? 255 : 0;
    auto package = std::make_shared<ImageData>();
    package->imageBytes = engine::EncodePng(image);
    const auto room = [scale](int id, int x, int y, Color32 color, int valid) {
        return RoomData{
            .id = id, .valid = valid, .px = x * scale, .py = y * scale, .R = color.r, .G = color.g, .B = color.b};
    };
    package->metaData.roomDatas = std::vector<RoomData>{room(0, 0, 0, kRed, 1), room(1, 5, 0, kBlue, 1),
                                                        room(2, 0, 3, kBlue, 0), room(3, 5, 3, kRed, 1)};
    return package;
}

/// The quarters' rooms and groups as the paint worker finds them, found on this thread.
inline std::shared_ptr<PaintTextureData> ProcessQuarters(TextureRoomFinder& finder) {
    GridCoreData::ClearCurrent();
    TextureProcessTask task(QuartersPackage(), "quarters", RoomGroupSortType::RoomDesc, false, true);
    task.SetRoomFinder(&finder);
    EXPECT_TRUE(task.TryMakeGridDataCurrent());
    EXPECT_TRUE(task.Decode());
    task.Run();
    auto data = task.GetResult();
    task.Dispose();
    return data;
}

} // namespace pv::test
