/*
 * Builds the paths of the game's data files as strings and leaves the disk untouched. A folder
 * path is the persistent data path plus a fixed part; a file path adds a name and a suffix through
 * NamedFile, which first has the name checked. A refused name or an unsupported type is logged and
 * gives an empty string, so callers must test for empty before they use a result.
 */
#include "game/core/storage/GamePathDefine.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/core/SafeName.h"
#include "framework/runtime/io/FileUtil.h"

namespace pv {
namespace {

// The source of AllFolderPaths. The getters below repeat these texts, so a new or renamed folder
// has to be changed in both places. The size is written out: a longer list would not compile, but
// a shorter one would be filled up with empty views, and AllFolderPaths would then return the bare
// data path for them.
constexpr std::array<std::string_view, 27> kFolders = {
    "/Temporary",
    "/picNetConfig/",
    "/NetImageIcon/",
    "/PicRaw/",
    "/pAB/",
    "/faAB/",
    "/BuiltinPicTex/",
    "/PicTex/",
    "/PicTex_Backup/",
    "/PicSave/",
    "/PlayerSave/",
    "/RoomAnalysis/",
    "/_TempCacheData/",
    "/_TCTemp/",
    "/_VFCache/",
    "/_VideoCache/",
    "/_VFE/",
    "/_NetWVFE/",
    "/_NetNVFE/",
    "/Statistics/",
    "/DebugSaveFile/",
    "/DebugUploadFile/",
    "/NetImageIcon_Thirdpart/",
    "/NetConfig/",
    "/_ImagePickCache/",
    "/InnerVideoFile/",
    "/acAB/",
};

std::string Folder(std::string_view folder) {
    return GamePathDefine::GetDirectory(folder);
}

/// The folder + name + suffix, or empty for an unsafe name.
std::string NamedFile(std::string_view folder, std::string_view name, std::string_view suffix,
                      std::string_view operation) {
    // Checked before anything is joined, so a refused name never becomes part of a path.
    // "/PicSave/", "cat" and ".pg" give the data path followed by "/PicSave/cat.pg".
    if (!GamePathDefine::CheckName(name, operation)) return {};
    return Folder(folder) + std::string(name) + std::string(suffix);
}

} // namespace

// The operation only tells the log which path method was asked; it has no influence on the
// decision.
bool GamePathDefine::CheckName(std::string_view name, std::string_view operation) {
    if (engine::IsSafeName(name)) return true;
    engine::Log::Error("PathDefine : {}(): refused name \"{}\"", operation, name);
    return false;
}

std::string GamePathDefine::PersistentDataPath() {
    return AppPathDefine::PersistentDataPath();
}
// Plain joining: no separator is added and nothing is checked, so the argument has to bring its
// own leading "/", as the entries of kFolders do.
std::string GamePathDefine::GetDirectory(std::string_view str) {
    return PersistentDataPath() + std::string(str);
}

// A new list at each call, in the order of kFolders.
std::vector<std::string> GamePathDefine::AllFolderPaths() {
    std::vector<std::string> paths;
    paths.reserve(std::size(kFolders));
    for (std::string_view folder : kFolders)
        paths.push_back(Folder(folder));
    return paths;
}

// This path and those of the folder getters that follow end in a separator, so a file name can be
// appended directly.
std::string GamePathDefine::NetConfigDataFolderPath() {
    return Folder("/picNetConfig/");
}
std::string GamePathDefine::NetImageIconFolderPath() {
    return Folder("/NetImageIcon/");
}
std::string GamePathDefine::PicRawDataFolderPath() {
    return Folder("/PicRaw/");
}
std::string GamePathDefine::AssetbundleFolderPath() {
    return Folder("/pAB/");
}
std::string GamePathDefine::APFrameAnimAssetbundleFolderPath() {
    return Folder("/faAB/");
}
std::string GamePathDefine::BuiltinPicTexFolderPath() {
    return Folder("/BuiltinPicTex/");
}
std::string GamePathDefine::PicTexFolderPath() {
    return Folder("/PicTex/");
}
std::string GamePathDefine::PicTexBackupFolderPath() {
    return Folder("/PicTex_Backup/");
}
std::string GamePathDefine::PicSaveFolderPath() {
    return Folder("/PicSave/");
}
std::string GamePathDefine::PlayerSaveFolderPath() {
    return Folder("/PlayerSave/");
}
std::string GamePathDefine::RoomAnalysisFolderPath() {
    return Folder("/RoomAnalysis/");
}
std::string GamePathDefine::TempDataFolderPath() {
    return Folder("/_TempCacheData/");
}
std::string GamePathDefine::TexCreateTempFileFolderPath() {
    return Folder("/_TCTemp/");
}
std::string GamePathDefine::VideoRecordFrameCacheFolderPath() {
    return Folder("/_VFCache/");
}
std::string GamePathDefine::VideoCacheFolderPath() {
    return Folder("/_VideoCache/");
}
std::string GamePathDefine::VideoFrameEndingFolderPath() {
    return Folder("/_VFE/");
}
std::string GamePathDefine::NetWallPaperVideoFrameEndingFolderPath() {
    return Folder("/_NetWVFE/");
}
std::string GamePathDefine::NetNormalVideoFrameEndingFolderPath() {
    return Folder("/_NetNVFE/");
}
std::string GamePathDefine::StatisticsFolderPath() {
    return Folder("/Statistics/");
}
std::string GamePathDefine::DebugSaveFileFolderPath() {
    return Folder("/DebugSaveFile/");
}
std::string GamePathDefine::DebugUploadFileFolderPath() {
    return Folder("/DebugUploadFile/");
}
std::string GamePathDefine::NetImageIcon_Thirdpart_FolderPath() {
    return Folder("/NetImageIcon_Thirdpart/");
}
std::string GamePathDefine::NewNetConfigSaveFolderPath() {
    return Folder("/NetConfig/");
}
std::string GamePathDefine::ImagePickTempFolderPath() {
    return Folder("/_ImagePickCache/");
}
std::string GamePathDefine::InnerVideoFolderPath() {
    return Folder("/InnerVideoFile/");
}
std::string GamePathDefine::ActivityAssetbundleFolderPath() {
    return Folder("/acAB/");
}

// The names are fixed, so no check is needed and the result is not empty. The two forms have
// separate files in the same folder.
std::string GamePathDefine::GetConfigMD5DataPath(bool isJson) {
    return NetConfigDataFolderPath() + (isJson ? "cfgmd5_json.cfg" : "cfgmd5_local.cfg");
}
// The suffix is empty because the caller's name already includes any extension.
std::string GamePathDefine::GetTempCacheFilePath(std::string_view fileName) {
    return NamedFile("/_TempCacheData/", fileName, "", "GetTempCacheFilePath");
}
std::string GamePathDefine::GetVideoCachePath(std::string_view videoNameWithExtension) {
    return NamedFile("/_VideoCache/", videoNameWithExtension, "", "GetVideoCachePath");
}
// Gives a folder with its closing separator, not a file; the two kinds are kept in separate
// folders.
std::string GamePathDefine::GetNetVideoFrameEndingFolderPath(bool isWallpaper) {
    return isWallpaper ? NetWallPaperVideoFrameEndingFolderPath() : NetNormalVideoFrameEndingFolderPath();
}
// Lies in "/NetConfig/", not in the "/picNetConfig/" folder that holds the MD5 files. The name
// comes without an extension: "shop" gives "shop.ncfg".
std::string GamePathDefine::GetNewConfigSavePath(std::string_view fileNameWithoutExtension) {
    return NamedFile("/NetConfig/", fileNameWithoutExtension, ".ncfg", "GetNewConfigSavePath");
}

// The one image path here that is relative: "cat" gives "ImageDatas/cat.npic" without the data
// path in front. GetDownloadedImageDataPath gives the full path of a file with the same ending.
std::string GamePathDefine::GetLocalImageDataSubPath(std::string_view picNameID) {
    if (!CheckName(picNameID, "GetLocalImageDataSubPath")) return {};
    return fmt::format("ImageDatas/{}.npic", picNameID);
}
std::string GamePathDefine::GetDownloadedImageDataPath(std::string_view picNameID) {
    return NamedFile("/PicRaw/", picNameID, ".npic", "GetDownloadedImageDataPath");
}
// A folder apart from "/PicTex/", where the unpainted texture of the same id would also be called
// "cat.png".
std::string GamePathDefine::GetBuiltinThumbnailPath(std::string_view picNameID) {
    return NamedFile("/BuiltinPicTex/", picNameID, ".png", "GetBuiltinThumbnailPath");
}

// The aspect and the source have no names because they do not affect the path: calls that differ
// only in them get the same file.
std::string GamePathDefine::GetPicTexturePath(std::string_view picNameID, PicTextureType tType, PicAspectType,
                                              PicSourceType, bool isBundle) {
    // Used for the unpainted texture and the icon only; the painted ones are PNG files whatever
    // isBundle says.
    const std::string_view ext = isBundle ? ".ab" : ".png";
    // Three types share "/PicTex/" and are told apart by their endings: for "cat" they are
    // "cat.png" (or "cat.ab"), "cat_PL.png" and "cat_PH.png".
    switch (tType) {
    case PicTextureType::NoPaint_Low:
        return NamedFile("/PicTex/", picNameID, ext, "GetPicTexturePath");
    case PicTextureType::Paint_Low:
        return NamedFile("/PicTex/", picNameID, "_PL.png", "GetPicTexturePath");
    case PicTextureType::Paint_High:
        return NamedFile("/PicTex/", picNameID, "_PH.png", "GetPicTexturePath");
    case PicTextureType::NetImageIcon:
        return NamedFile("/NetImageIcon/", picNameID, ext, "GetPicTexturePath");
    default:
        break;
    }
    // Reached only by a type without a case above; a refused name has already returned from
    // NamedFile with its own log line.
    engine::Log::Error("PathDefine : GetPicTexturePath(): invalid PicTextureType, type = {}", engine::EnumText(tType));
    return {};
}

// Saving, loading and deleting step files all take their path from here, so a change of folder or
// ending would leave existing files unfound.
std::string GamePathDefine::GetPicSaveDataPath(std::string_view picNameID) {
    return NamedFile("/PicSave/", picNameID, ".pg", "GetPicSaveDataPath");
}
std::string GamePathDefine::GetRoomAnalysisDataPath(std::string_view picNameID) {
    return NamedFile("/RoomAnalysis/", picNameID, ".rad", "GetRoomAnalysisDataPath");
}

std::string GamePathDefine::GetAssetbundleFileName(AssetbundleType bundleType, std::string_view picName) {
    std::string_view prefix;
    switch (bundleType) {
    // Scene bundles carry no prefix: "cat" gives "cat.aba", where the line type gives
    // "fa_line_cat.aba" and the colour type "fa_color_cat.aba".
    case AssetbundleType::APScene:
        break;
    case AssetbundleType::FAData_Line:
        prefix = "fa_line_";
        break;
    case AssetbundleType::FAData_Color:
        prefix = "fa_color_";
        break;
    default:
        engine::Log::Error("PathDefine : GetAssetbundleFileName(): invalid AssetbundleType, type = {}",
                           engine::EnumText(bundleType));
        return {};
    }
    if (!CheckName(picName, "GetAssetbundleFileName")) return {};
    return fmt::format("{}{}.aba", prefix, picName);
}

// Expects the finished file name, as GetAssetbundleFileName builds it, and adds neither prefix nor
// ending.
std::string GamePathDefine::GetDownloadedAssetbundlePath(AssetbundleType bundleType, std::string_view bundleFileName) {
    switch (bundleType) {
    case AssetbundleType::APScene:
        return NamedFile("/pAB/", bundleFileName, "", "GetDownloadedAssetbundlePath");
    // Line and colour bundles share one folder, so the prefix in the file name is what keeps the
    // two bundles of one picture apart.
    case AssetbundleType::FAData_Line:
    case AssetbundleType::FAData_Color:
        return NamedFile("/faAB/", bundleFileName, "", "GetDownloadedAssetbundlePath");
    default:
        break;
    }
    engine::Log::Error("PathDefine : GetDownloadedAssetbundlePath(): invalid AssetbundleType, type = {}",
                       engine::EnumText(bundleType));
    return {};
}

// Gives the name alone. GetVideoCachePath accepts it as it is: "cat" with a watermark gives
// "cat_wm.mp4", so both versions can lie side by side in the cache.
std::string GamePathDefine::GetVideoFileNameWithExtension(std::string_view picName, bool watermark) {
    if (!CheckName(picName, "GetVideoFileNameWithExtension")) return {};
    return fmt::format("{}{}", picName, watermark ? "_wm.mp4" : ".mp4");
}

// The unnamed flag does not change the path. Unlike GetVideoCachePath, this method adds ".mp4"
// itself, so the name must come without it.
std::string GamePathDefine::GetInnerVideoPath(std::string_view videoName, bool) {
    return NamedFile("/InnerVideoFile/", videoName, ".mp4", "GetInnerVideoPath");
}

} // namespace pv
