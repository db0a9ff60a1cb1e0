#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EnumNames.h"
#include "framework/runtime/io/DataCacheManager.h"

namespace pv {

/// The kinds of downloaded asset bundle.
ENGINE_ENUM(AssetbundleType, std::int32_t, APScene = 0, FAData_Line = 1, FAData_Color = 2);

/// Every folder and file name under the persistent data folder. Folder paths end in "/". A picture or video name
/// becomes part of a path only when it is a safe name (no separator, control character, "." or "..", at most 128
/// bytes): for any other name, and for a texture or bundle type that has no file, the path operations log an error and
/// give the empty text, which names no file. Any thread.
class GamePathDefine {
public:
    static constexpr std::string_view NetConfigDataFolder = "/NetConfig/";
    static constexpr std::string_view PicNetConfigDataFolder = "/picNetConfig/";
    static constexpr std::string_view TemporaryFolder = "/Temporary";

    /// Without a trailing separator.
    static std::string PersistentDataPath();
    static std::string GetDirectory(std::string_view str);

    /// Every data folder in the order the boot creates them, "/Temporary" first.
    static std::vector<std::string> AllFolderPaths();

    static std::string NetConfigDataFolderPath();
    static std::string NetImageIconFolderPath();
    static std::string PicRawDataFolderPath();
    static std::string AssetbundleFolderPath();
    static std::string APFrameAnimAssetbundleFolderPath();
    static std::string BuiltinPicTexFolderPath();
    static std::string PicTexFolderPath();
    static std::string PicTexBackupFolderPath();
    static std::string PicSaveFolderPath();
    static std::string PlayerSaveFolderPath();
    static std::string RoomAnalysisFolderPath();
    static std::string TempDataFolderPath();
    static std::string TexCreateTempFileFolderPath();
    static std::string VideoRecordFrameCacheFolderPath();
    static std::string VideoCacheFolderPath();
    static std::string VideoFrameEndingFolderPath();
    static std::string NetWallPaperVideoFrameEndingFolderPath();
    static std::string NetNormalVideoFrameEndingFolderPath();
    static std::string StatisticsFolderPath();
    static std::string DebugSaveFileFolderPath();
    static std::string DebugUploadFileFolderPath();
    static std::string NetImageIcon_Thirdpart_FolderPath();
    static std::string NewNetConfigSaveFolderPath();
    static std::string ImagePickTempFolderPath();
    static std::string InnerVideoFolderPath();
    static std::string ActivityAssetbundleFolderPath();

    static std::string GetConfigMD5DataPath(bool isJson);
    static std::string GetTempCacheFilePath(std::string_view fileName);
    static std::string GetVideoRecordFrameCacheFolderPath() { return VideoRecordFrameCacheFolderPath(); }
    static std::string GetVideoCachePath(std::string_view videoNameWithExtension);
    static std::string GetNetVideoFrameEndingFolderPath(bool isWallpaper);
    static std::string GetNewConfigSavePath(std::string_view fileNameWithoutExtension);

    /// Relative to the built-in assets folder.
    static std::string GetLocalImageDataSubPath(std::string_view picNameID);
    static std::string GetDownloadedImageDataPath(std::string_view picNameID);
    static std::string GetBuiltinThumbnailPath(std::string_view picNameID);
    /// Only the stored types have a file: NoPaint_Low, Paint_Low, Paint_High and NetImageIcon. The aspect and the
    /// source do not change the path.
    static std::string GetPicTexturePath(std::string_view picNameID, PicTextureType tType, PicAspectType aType,
                                         PicSourceType sType, bool isBundle);
    static std::string GetPicTexturePath(std::string_view picNameID, PicTextureType tType, PicAspectType aType,
                                         bool isBundle) {
        return GetPicTexturePath(picNameID, tType, aType, PicSourceType::Default, isBundle);
    }
    static std::string GetPicSaveDataPath(std::string_view picNameID);
    static std::string GetRoomAnalysisDataPath(std::string_view picNameID);
    static std::string GetAssetbundleFileName(AssetbundleType bundleType, std::string_view picName);
    static std::string GetDownloadedAssetbundlePath(AssetbundleType bundleType, std::string_view bundleFileName);
    /// Not a path: empty for an unsafe name all the same.
    static std::string GetVideoFileNameWithExtension(std::string_view picName, bool watermark);
    /// The game runs as on Android, where a file URL needs no scheme: `isUrl` changes nothing.
    static std::string GetInnerVideoPath(std::string_view videoName, bool isUrl);

    /// Whether a name may become part of a path; logs an error naming the operation when not.
    static bool CheckName(std::string_view name, std::string_view operation);
};

} // namespace pv
