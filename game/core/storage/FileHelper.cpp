/*
 * Stores and loads the files that belong to one picture, and clears whatever blocks a place where
 * data must go. Paths come from GamePathDefine, which returns an empty string for a refused name,
 * so the methods test for that before they touch the disk. Step records pass through SerializeUtil
 * as JSON text. Ordinary failures come back as none, null or false, and something unreadable or
 * misplaced is renamed through MoveAside rather than deleted.
 */
#include "game/core/storage/FileHelper.h"

#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Records.h"
#include "framework/runtime/core/AppSetting.h"
#include "framework/runtime/io/FileUtil.h"
#include "game/core/storage/GamePathDefine.h"
#include "game/core/util/IGameServices.h"

namespace pv {

// One description serves both writing and reading. The quoted names are the keys in the stored
// step file, so renaming one would part the field from files already written.
void StepInfo::Describe(engine::Fields& fields) {
    fields("roomID", roomID);
    fields("x", x);
    fields("y", y);
}

void RecordInfo::Describe(engine::Fields& fields) {
    fields("steps", steps);
}

void PictureSaveData::Describe(engine::Fields& fields) {
    fields("appVersion", appVersion);
    fields("dataVersion", dataVersion);
    fields("picNameID", picNameID);
    fields("timestamp", timestamp);
    fields("record", record);
}

engine::Bytes SerializeUtil::ToBytes(engine::FieldRef record) {
    const std::string text = engine::ToJsonText(record);
    return engine::Bytes(text.begin(), text.end());
}

bool SerializeUtil::ToObject(engine::ByteSpan bytes, engine::FieldRef record, std::string* errorMsg) {
    // Gives a file of zero length a clear reason; LoadPicSaveData then treats it as broken, like
    // any other text that does not parse.
    if (bytes.empty()) {
        if (errorMsg) *errorMsg = "no bytes";
        return false;
    }
    return engine::FromJsonText(record, engine::AsText(bytes), errorMsg);
}

std::optional<std::string> FileHelper::SavePicData(PictureSaveData* picSaveData) {
    if (!picSaveData) return std::nullopt;
    // The version the SDK reports for this build; before the SDK exists, the application's own.
    IGameServices* services = IGameServices::instance;
    // The stamps go into the caller's own record, and they stay there even when the name is
    // refused or the write fails below.
    picSaveData->appVersion =
        services ? services->AppVersion().value_or(AppSetting::ApplicationVersion()) : AppSetting::ApplicationVersion();
    picSaveData->dataVersion = 0;
    std::string path = GamePathDefine::GetPicSaveDataPath(picSaveData->picNameID);
    if (path.empty()) return std::nullopt;
    if (!FileUtil::WriteAllBytes(path, SerializeUtil::ToBytes(engine::RecordRef(*picSaveData)))) return std::nullopt;
    return path;
}

std::shared_ptr<PictureSaveData> FileHelper::LoadPicSaveData(std::string_view picNameID) {
    if (picNameID.empty()) return nullptr;
    const std::string path = GamePathDefine::GetPicSaveDataPath(picNameID);
    // An empty path means a refused name. Neither case is an error here: a picture without a step
    // file simply has no record yet.
    if (path.empty() || !FileUtil::Exists(path)) return nullptr;
    auto bytes = FileUtil::ReadAllBytes(path);
    auto record = std::make_shared<PictureSaveData>();
    std::string error;
    // Two failures are kept apart: bytes that could not be read may be readable later, while bytes
    // that were read but do not parse mark the file as broken.
    if (bytes && SerializeUtil::ToObject(*bytes, engine::RecordRef(*record), &error)) return record;
    if (!bytes) return nullptr; // unreadable for now (the read logged why): leave the file alone

    // Keep the broken file for inspection, under a name that no save will ever use.
    const auto aside = MoveAside(path);
    // Done whether or not the move worked.
    FileUtil::ClearMD5(path);
    engine::Log::Error("FileHelper: step file {} does not read ({}), {}", path, error,
                       aside ? "moved to " + *aside : std::string("and could not be moved aside"));
    return nullptr;
}

std::optional<std::string> FileHelper::MoveAside(const std::string& path) {
    namespace fs = std::filesystem;
    // Folder paths end in a separator, which would name what is inside.
    std::string from = path;
    // The size check keeps a lone "/" from becoming empty.
    while (from.size() > 1 && from.back() == '/')
        from.pop_back();
    std::error_code error;
    std::string aside;
    // Finds the first free number, so earlier copies are kept: "cat.pg" becomes
    // "cat.pg.unreadable-0", and the next broken one "cat.pg.unreadable-1". symlink_status looks
    // at a link itself, so a name held by a dangling link counts as taken.
    for (int n = 0;; ++n) {
        aside = fmt::format("{}.unreadable-{}", from, n);
        if (!fs::exists(fs::symlink_status(aside, error))) break;
    }
    // A successful rename clears `error`, so what the search for a free name left in it does not
    // count as a failure.
    fs::rename(from, aside, error);
    if (error) return std::nullopt;
    return aside;
}

bool FileHelper::PrepareFolder(const std::string& folderPath) {
    namespace fs = std::filesystem;
    std::string folder = folderPath;
    // With a trailing separator the checks below would follow a link instead of seeing the link
    // itself, and the new name could not be built from the path.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    std::error_code error;
    // A link to a folder is a folder; a link to a file or to nothing is in the way like a file.
    if (fs::is_directory(fs::status(folder, error))) return true;
    // The check above follows links and this one does not, so a link to nothing is found here;
    // otherwise it would still block the creation below.
    if (fs::exists(fs::symlink_status(folder, error))) {
        const auto aside = MoveAside(folder);
        if (!aside) {
            engine::Log::Error("{} is not a folder and cannot be moved aside: the game cannot keep its data there",
                               folder);
            return false;
        }
        engine::Log::Error("{} was not a folder; it was kept as {}", folder, *aside);
    }
    fs::create_directories(folder, error);
    // An error alone does not decide: if the folder exists by now, for instance because something
    // else made it meanwhile, the goal is reached.
    if (error && !fs::is_directory(fs::status(folder, error))) {
        engine::Log::Error("cannot make the folder {}: {}", folder, error.message());
        return false;
    }
    return true;
}

std::optional<std::string> FileHelper::SavePaintedTexture(std::string_view picNameID, PicTextureType tType,
                                                          PicAspectType aType, const engine::Texture* paintedTex) {
    // The other types have paths of their own in GetPicTexturePath, so without this check a
    // painted texture could be written over an unpainted one or an icon.
    if (tType != PicTextureType::Paint_Low && tType != PicTextureType::Paint_High) return std::nullopt;
    if (picNameID.empty() || !paintedTex) return std::nullopt;
    std::string path = GamePathDefine::GetPicTexturePath(picNameID, tType, aType, false);
    if (path.empty() || !FileUtil::SavePng(path, paintedTex)) return std::nullopt;
    return path;
}

void FileHelper::DeletePicSaveDataAndTex(std::string_view picNameID) {
    if (picNameID.empty()) return;
    for (const std::string& path :
         {GamePathDefine::GetPicSaveDataPath(picNameID),
          GamePathDefine::GetPicTexturePath(picNameID, PicTextureType::Paint_Low, PicAspectType::Normal, false),
          GamePathDefine::GetPicTexturePath(picNameID, PicTextureType::Paint_High, PicAspectType::Normal, false)}) {
        if (path.empty() || !FileUtil::Exists(path)) continue;
        // Caught for each file, so that one failed deletion does not keep the remaining files from
        // being tried.
        try {
            FileUtil::Delete(path);
        } catch (const std::exception& e) {
            engine::Log::Error("FileHelper: could not delete {}: {}", path, e.what());
        }
    }
}

std::optional<std::string> FileHelper::SaveRoomAnalysisData(std::string_view picNameID, engine::ByteSpan bytes) {
    std::string path = GamePathDefine::GetRoomAnalysisDataPath(picNameID);
    if (path.empty() || !FileUtil::WriteAllBytes(path, bytes, false)) return std::nullopt;
    return path;
}

std::optional<engine::Bytes> FileHelper::LoadRoomAnalysisData(std::string_view picNameID) {
    const std::string path = GamePathDefine::GetRoomAnalysisDataPath(picNameID);
    // None stands for a refused name, a missing file and a failed read alike; the caller cannot
    // tell them apart.
    if (path.empty() || !FileUtil::Exists(path)) return std::nullopt;
    return FileUtil::ReadAllBytes(path);
}

void FileHelper::CheckVideoCacheFileAndDeleteSomeIfNeed() {
    constexpr std::size_t kMaxFiles = 6;
    constexpr std::size_t kDeleteCount = 3;
    const std::string folder = GamePathDefine::VideoCacheFolderPath();
    std::error_code error;
    std::vector<std::filesystem::path> files;
    // The paths are collected before anything is deleted, so the folder does not change while it
    // is being listed. Subfolders and other special entries do not count.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file(error)) files.push_back(entry.path());
    // A folder that cannot be opened also ends here. With 5 files nothing happens; with 6, three
    // remain; with 9, six remain.
    if (error || files.size() < kMaxFiles) return;
    // The limit check above guarantees at least six entries, so the index stays in range. A file
    // that cannot be deleted is logged and no other is taken in its place.
    for (std::size_t i = 0; i < kDeleteCount; ++i) {
        try {
            FileUtil::Delete(files[i].string());
        } catch (const std::exception& e) {
            engine::Log::Error("FileHelper: could not delete {}: {}", files[i].string(), e.what());
        }
    }
}

} // namespace pv
