#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Bytes.h"
#include "engine/core/Fields.h"
#include "framework/runtime/io/DataCacheManager.h"

namespace engine {
class Texture;
}

namespace pv {

/// One paint step: the painted room and the grid pixel of the tap.
struct StepInfo {
    int roomID = 0;
    int x = 0;
    int y = 0;
    void Describe(engine::Fields& fields);
};

struct RecordInfo {
    std::vector<StepInfo> steps;
    void Describe(engine::Fields& fields);
};

/// A picture's recorded paint steps, stored as its step file.
struct PictureSaveData {
    std::string appVersion;
    int dataVersion = 0;
    std::string picNameID;
    /// Decimal seconds, as GameUtil::GetCurrentTimestamp gives them.
    std::string timestamp;
    RecordInfo record;
    void Describe(engine::Fields& fields);
};

/// The per-picture files: step files, painted textures, room-analysis files, and the video cache. Main thread.
class FileHelper {
public:
    /// Stamps the application version and writes the step file. None when there is no record, the name is refused
    /// or the write failed (the old file then stays).
    static std::optional<std::string> SavePicData(PictureSaveData* picSaveData);
    /// None for an empty id or a missing file. A file that does not read as a step record is logged and moved aside
    /// (its name with ".unreadable-" and a number), so that the next save does not overwrite it.
    static std::shared_ptr<PictureSaveData> LoadPicSaveData(std::string_view picNameID);
    /// Only Paint_Low and Paint_High are stored. None when the id is empty or refused, there is no texture, or the
    /// write failed.
    static std::optional<std::string> SavePaintedTexture(std::string_view picNameID, PicTextureType tType,
                                                         PicAspectType aType, const engine::Texture* paintedTex);
    /// The step file and both painted textures, each when it exists.
    static void DeletePicSaveDataAndTex(std::string_view picNameID);
    /// None when the name is refused or the write failed.
    static std::optional<std::string> SaveRoomAnalysisData(std::string_view picNameID, engine::ByteSpan bytes);
    static std::optional<engine::Bytes> LoadRoomAnalysisData(std::string_view picNameID);
    /// Makes the folder (and its parent) when it is missing. Whatever else stands in its place (a file, a link that
    /// leads nowhere or to a file) is moved aside first, under its name with ".unreadable-" and a number, as an
    /// unreadable save is. False, with one error line saying why, when the folder still cannot be made.
    static bool PrepareFolder(const std::string& folderPath);
    /// Moves the file or folder aside as PrepareFolder does; returns the new name, none when it could not be moved.
    static std::optional<std::string> MoveAside(const std::string& path);
    /// With 6 files or more in the video cache, deletes the first three in the order the folder lists them.
    static void CheckVideoCacheFileAndDeleteSomeIfNeed();
};

/// Records as UTF-8 JSON bytes and back.
struct SerializeUtil {
    static engine::Bytes ToBytes(engine::FieldRef record);
    /// False, with the reason in `errorMsg` when given, for bytes that are not such a record.
    static bool ToObject(engine::ByteSpan bytes, engine::FieldRef record, std::string* errorMsg = nullptr);
};

} // namespace pv
