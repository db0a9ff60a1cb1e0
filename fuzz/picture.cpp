// Picture package bytes, as they come from the CDN or the disk, all the way to a processed picture.
#include <cstddef>
#include <cstdint>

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
        if (imageData->roomAreaDataBytes) pv::ImageDataParser::RoomAreaDataFromBytes(*imageData->roomAreaDataBytes);
        pv::TextureProcessTask task(imageData, "fuzz", pv::RoomGroupSortType::RoomDesc, true, true);
        if (task.TryMakeGridDataCurrent() && task.Decode()) task.Run();
        if (const auto result = task.GetResult()) {
            for (const auto& room : result->rooms)
                room->ForEachGrid([&](int index) { (void)result->gridData->roomIDs.at(index); });
        }
        task.Dispose();
        pv::GridCoreData::ClearCurrent();
    }
    return 0;
}
