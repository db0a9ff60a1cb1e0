#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Bytes.h"

namespace engine {
class Texture;
}

namespace pv {

/// Whole-file reads and writes that log their own failures, copies, renames and deletes of files and folders, and
/// the URL of the built-in assets. Any thread, unless a line says otherwise. Paths are full paths.
///
/// Every write replaces the file atomically: after a kill or a full disk the old file is still whole. A checked write
/// skips the disk when the same bytes were written to the same path earlier in this run and nothing has touched the
/// path since (another write, a copy onto it, a delete of it or of a folder above it).
class FileUtil {
public:
    /// False, with the line "FileUtil: WriteAllBytes() error! msg = ...", when the file could not be written; the old
    /// file then stays. The folder must exist. A failure for want of space also raises the disk-full callbacks.
    static bool WriteAllBytes(const std::string& path, engine::ByteSpan bytes, bool checkMD5 = true);
    static bool WriteAllText(const std::string& path, std::string_view contents);

    /// None, with an error line, when the file cannot be read.
    static std::optional<engine::Bytes> ReadAllBytes(const std::string& path);
    static std::optional<std::string> ReadAllText(const std::string& path);

    /// False, with an error line, on failure. Without `overwrite` an existing destination is a failure.
    static bool Copy(const std::string& srcFilePath, const std::string& destFilePath, bool overwrite);
    /// Copies `oldName` to `newName` in the folder, then deletes the old file; a failure after the copy leaves both.
    static bool Rename(const std::string& diretoryPath, const std::string& oldName, const std::string& newName);
    static void Delete(const std::string& filePath) { DeleteFile(filePath); }
    /// Deletes the file when it exists. Failures of the file system reach the caller as exceptions.
    static void DeleteFile(const std::string& filePath);
    /// Forgets the bytes last written to the path, so that the next checked write goes to disk.
    static void ClearMD5(const std::string& path);

    static bool Exists(const std::string& path);
    static bool FileExist(const std::string& path) { return Exists(path); }
    static bool DirExit(const std::string& dirPath);

    /// With `checkParent`, the parent folder first. Failures reach the caller as exceptions.
    static void CreateDirectoryIfNeed(const std::string& folderPath, bool checkParent);
    /// False for an empty path or a missing folder. Failures reach the caller as exceptions.
    static bool DeleteFolderRecursive(const std::string& folderPath);
    /// Empties the folder and keeps it; the second form keeps the files and sub-folders named in the lists.
    static bool DeleteFolderContentRecursive(const std::string& folderPath);
    static bool DeleteFolderContentRecursive(const std::string& folderPath, const std::vector<std::string>& fileList,
                                             const std::vector<std::string>& foldList);
    /// Appends the full path of every file in the folder, then of its sub-folders, depth first.
    static std::vector<std::string>& GetFilesInfo(const std::string& path, std::vector<std::string>& fileList);
    /// Copies the files directly in the folder into `desPath`, which must exist; sub-folders are skipped.
    static bool CopyFolder(const std::string& folderPath, const std::string& desPath);
    /// As CopyFolder, recreating and copying sub-folders too.
    static bool CopyFolder_Deep(const std::string& folderPath, const std::string& desPath);

    /// The URL prefix of the built-in assets, ending in "/", as the phone's packed-asset form.
    static std::string GetStreamingAssetsPathForWWW();

    /// Encodes a texture's CPU pixels (RGBA8) and writes them. False for a missing texture, an empty path or a texture
    /// without readable pixels. Main thread only.
    static bool SavePng(const std::string& path, const engine::Texture* texture);
    static bool SaveJPG(const std::string& path, const engine::Texture* texture, int quality);
    /// A texture of the PNG or JPEG image in `bytes`. The texture takes the image's own size: `w` and `h` are only
    /// the size it has before the image is loaded into it. Null when the bytes are no image (the decoder logs why).
    /// Main thread only.
    static std::unique_ptr<engine::Texture> BytesToTexture2D(engine::ByteSpan bytes, int w, int h);

    /// Called after a write fails for want of space. Registration is safe from any thread; a callback runs on the
    /// thread of the failed write.
    static int AddDiskFullListener(std::function<void()> callback);
    static void RemoveDiskFullListener(int id);
};

/// The persistent data folder of the application, set at start-up.
class AppPathDefine {
public:
    static void SetPersistentDataPath(std::string path);
    /// Without a trailing separator.
    static std::string PersistentDataPath();
    /// PersistentDataPath() + str; `str` carries its own leading "/".
    static std::string GetDirectory(std::string_view str) { return PersistentDataPath() + std::string(str); }
    /// The application package whose "assets/" folder holds the built-in assets.
    static void SetApplicationPackagePath(std::string path);
    static std::string ApplicationPackagePath();

    static constexpr std::string_view SpriteAltasSourceImagePath = "Assets/BundleRes/Image/Sprite";
    static constexpr std::string_view SpriteAltasPath = "Assets/ArtRes/Atlas";
    static constexpr std::string_view ImageBackgroundPath = "Assets/BundleRes/Image/Background";
};

/// Packs up to 32 flags into an integer, the first flag most significant, and back.
class BitField {
public:
    static int ParseToInt(const std::vector<bool>& list);
    static std::vector<bool> ParseToListBool(int value, int useCount);
};

} // namespace pv
