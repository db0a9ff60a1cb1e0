// Picture package bytes, as they come from the CDN or the disk, all the way to a processed picture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/Log.h"
#include "game/paint/model/GridCoreData.h"
#include "game/paint/package/ImageDataParser.h"
#include "game/paint/processing/TextureProcessTask.h"
#include "game/paint/processing/TextureRoomFinder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::SetConsole(false);
        return true;
    }();
    (void)quiet;
    const auto imageData = pv::ImageDataParser::ToImageData({data, size});
    if (imageData) {
        if (const auto& areas = imageData->roomAreaDataBytes) pv::ImageDataParser::RoomAreaDataFromBytes(*areas);
        pv::TextureProcessTask task(imageData, "fuzz", pv::RoomGroupSortType::RoomDesc, true, true);
        if (task.TryMakeGridDataCurrent() && task.Decode()) task.Run();
        if (const auto result = task.GetResult()) {
            // Every grid a room names must lie in the picture.
            const auto& roomIDs = result->gridData->roomIDs;
            for (const auto& room : result->rooms)
                room->ForEachGrid([&](int index) {
                    if (index < 0 || static_cast<std::size_t>(index) >= roomIDs.size()) std::abort();
                });
        }
        task.Dispose();
        pv::GridCoreData::ClearCurrent();
    }
    return 0;
}
