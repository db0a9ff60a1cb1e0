/*
 * Reads, writes, copies and deletes local files and folders, and holds the application's paths,
 * the disk-full listeners and a small bit-list conversion. Checked writes remember the MD5 of what
 * they wrote, so writing the same bytes again can be skipped; the other operations here that
 * change or delete files drop the records they make stale. The records and the listeners each have
 * their own lock, since they are shared by all callers. The application paths should be set before
 * the first load, because a request fixes its location when it is built.
 */
#include "framework/runtime/io/FileUtil.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/media/Image.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureLoad.h"
#include "framework/runtime/io/MD5Helper.h"

namespace fs = std::filesystem;

namespace pv {
namespace {

// The hex MD5 of the bytes last written to a path by a checked write, recorded only once the write succeeded.
struct MD5Records {
    std::mutex lock;
    std::map<std::string, std::string> byPath;
};

// Built on first use, which the language makes thread-safe, so it is ready whatever order the
// program's other statics start in.
MD5Records& Records() {
    static MD5Records records;
    return records;
}

void Forget(const std::string& path) {
    auto& records = Records();
    std::lock_guard guard(records.lock);
    records.byPath.erase(path);
}

// Forgets every path at or below a folder, whatever form the caller gave it.
void ForgetBelow(const std::string& folder) {
    // Works on the text alone, so it still functions after the folder is gone: "/d/./a/" becomes
    // "/d/a/" and then "/d/a".
    std::string root = fs::path(folder).lexically_normal().generic_string();
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    auto& records = Records();
    std::lock_guard guard(records.lock);
    std::erase_if(records.byPath, [&](const auto& entry) {
        const std::string path = fs::path(entry.first).lexically_normal().generic_string();
        // The slash test keeps neighbours with a common prefix: for "/d/a" the entries "/d/a" and
        // "/d/a/x" go, while "/d/ab" stays.
        return path == root || (path.size() > root.size() && path.starts_with(root) && path[root.size()] == '/');
    });
}

struct DiskFullListeners {
    std::mutex lock;
    int nextId = 1;
    std::map<int, std::function<void()>> callbacks;
};

DiskFullListeners& Listeners() {
    static DiskFullListeners listeners;
    return listeners;
}

void RaiseDiskFull() {
    // Callbacks run from a copy with the lock released, because one that adds or removes a
    // listener would otherwise lock the same mutex twice. A listener removed after the copy was
    // made can still get this call.
    std::vector<std::function<void()>> snapshot;
    {
        auto& listeners = Listeners();
        std::lock_guard guard(listeners.lock);
        for (auto& [id, callback] : listeners.callbacks)
            snapshot.push_back(callback);
    }
    for (auto& callback : snapshot)
        callback();
}

// The atomic writer logs its own cause; what the caller needs to know is whether space ran out.
bool OutOfSpace(const std::string& path, std::size_t size) {
    std::error_code error;
    fs::path folder = fs::path(path).parent_path();
    // A bare file name has no parent path, and the space query needs an existing folder, so the
    // current one is used.
    if (folder.empty()) folder = ".";
    const fs::space_info space = fs::space(folder, error);
    // Asks for 4096 bytes beyond the data: a 10000-byte write counts as out of space below 14096
    // available. If the query itself fails, the answer is false and no listener is told.
    return !error && space.available < size + 4096;
}

std::string& PersistentPath() {
    static std::string path;
    return path;
}

std::string& PackagePath() {
    static std::string path = "prismvale.apk";
    return path;
}

bool SaveImage(const std::string& path, const engine::Texture* texture, bool png, int quality) {
    if (!texture || path.empty()) return false;
    // Encoding needs the pixels on the CPU side in RGBA8. A null texture or empty path has already
    // returned without a log line.
    if (texture->Format() != engine::TextureFormat::RGBA8 || !texture->KeepsPixels()) {
        engine::Log::Error("!!!!texture {} has no readable RGBA pixels", texture->Name());
        return false;
    }
    engine::Image image;
    image.width = texture->Width();
    image.height = texture->Height();
    image.pixels.assign(texture->Pixels().begin(), texture->Pixels().end());
    const engine::Bytes encoded = png ? engine::EncodePng(image) : engine::EncodeJpeg(image, quality);
    if (encoded.empty()) {
        engine::Log::Error("!!!!texture {} could not be encoded", texture->Name());
        return false;
    }
    return FileUtil::WriteAllBytes(path, encoded);
}

} // namespace

// With checkMD5 the write is skipped when the record for this exact path matches and the file is
// still there. If no hash could be computed, the file is written as usual and nothing is recorded.
bool FileUtil::WriteAllBytes(const std::string& path, engine::ByteSpan bytes, bool checkMD5) {
    std::optional<std::string> md5;
    if (checkMD5) {
        md5 = MD5Helper::ComputeMD5FromBytes(bytes, false);
        if (md5) {
            auto& records = Records();
            // The guard ends with this block; Forget locks the same mutex afterwards, and it is
            // not recursive.
            std::lock_guard guard(records.lock);
            auto found = records.byPath.find(path);
            if (found != records.byPath.end() && found->second == *md5 && Exists(path)) return true;
        }
    }
    // Whatever happens next, the file no longer holds what was recorded.
    Forget(path);
    bool written = !path.empty() && engine::WriteFileAtomic(path, bytes);
    if (written) {
        std::error_code error;
        // A write counts only if the file on disk has the full length. The error is tested as
        // well, because a failed size query returns the largest integer value, not a length.
        written = fs::file_size(path, error) == bytes.size() && !error;
    }
    if (!written) {
        const bool full = !path.empty() && OutOfSpace(path, bytes.size());
        engine::Log::Error("FileUtil: WriteAllBytes() error! msg = {}",
                           full ? fmt::format("Disk full writing {}", path) : fmt::format("could not write {}", path));
        // Listeners are called on the writing thread, before the failure is returned.
        if (full) RaiseDiskFull();
        return false;
    }
    if (md5) {
        auto& records = Records();
        std::lock_guard guard(records.lock);
        // Recorded last, so a failed write leaves no hash behind and the next checked write of the
        // same bytes tries again.
        records.byPath[path] = *md5;
    }
    return true;
}

bool FileUtil::WriteAllText(const std::string& path, std::string_view contents) {
    return WriteAllBytes(path, engine::AsBytes(contents));
}

std::optional<engine::Bytes> FileUtil::ReadAllBytes(const std::string& path) {
    auto bytes = engine::ReadFile(path);
    if (!bytes) engine::Log::Error("FileUtil: ReadAllBytes() error! msg = could not read {}", path);
    return bytes;
}

std::optional<std::string> FileUtil::ReadAllText(const std::string& path) {
    auto text = engine::ReadText(path);
    if (!text) engine::Log::Error("FileUtil: ReadAllText() error! msg = could not read {}", path);
    return text;
}

bool FileUtil::Copy(const std::string& srcFilePath, const std::string& destFilePath, bool overwrite) {
    if (!overwrite && Exists(destFilePath)) {
        engine::Log::Error("FileUtil: Copy() error! msg = {} exists", destFilePath);
        return false;
    }
    auto bytes = engine::ReadFile(srcFilePath);
    if (!bytes) {
        engine::Log::Error("FileUtil: Copy() error! msg = could not read {}", srcFilePath);
        return false;
    }
    // The new contents are not hashed, so the old record must go or a later checked write could be
    // skipped against a file that has changed.
    Forget(destFilePath);
    if (!engine::WriteFileAtomic(destFilePath, *bytes)) {
        engine::Log::Error("FileUtil: Copy() error! msg = could not write {}", destFilePath);
        return false;
    }
    return true;
}

bool FileUtil::Rename(const std::string& diretoryPath, const std::string& oldName, const std::string& newName) {
    const std::string from = (fs::path(diretoryPath) / oldName).string();
    // Renaming is a copy followed by a removal, and it replaces a file that already has the new
    // name. If the removal fails, both files remain and the result is false.
    if (!Copy(from, (fs::path(diretoryPath) / newName).string(), true)) return false;
    std::error_code error;
    fs::remove(from, error);
    Forget(from);
    if (error) {
        engine::Log::Error("FileUtil: Copy() error! msg = {}", error.message());
        return false;
    }
    return true;
}

void FileUtil::DeleteFile(const std::string& filePath) {
    // Only regular files are removed; a folder at this path is left alone. This form of remove
    // throws on failure, in which case the record is kept.
    if (Exists(filePath)) fs::remove(filePath);
    ClearMD5(filePath);
}

void FileUtil::ClearMD5(const std::string& path) {
    if (!path.empty()) Forget(path);
}

bool FileUtil::Exists(const std::string& path) {
    std::error_code error;
    // Folders give false, and so does a path that cannot be queried, because the error code form
    // does not throw.
    return !path.empty() && fs::is_regular_file(path, error);
}

bool FileUtil::DirExit(const std::string& dirPath) {
    std::error_code error;
    return !dirPath.empty() && fs::is_directory(dirPath, error);
}

void FileUtil::CreateDirectoryIfNeed(const std::string& folderPath, bool checkParent) {
    if (folderPath.empty()) return;
    const fs::path folder(folderPath);
    // Each call creates one level. With checkParent and only "a" present, "a/b/c" gets "a/b" and
    // then "a/b/c"; if "a" is missing too, the creation throws.
    if (checkParent && folder.has_parent_path() && !fs::exists(folder.parent_path()))
        fs::create_directory(folder.parent_path());
    if (!fs::exists(folder)) fs::create_directory(folder);
}

bool FileUtil::DeleteFolderRecursive(const std::string& folderPath) {
    if (!DirExit(folderPath)) return false;
    fs::remove_all(folderPath);
    ForgetBelow(folderPath);
    return true;
}

bool FileUtil::DeleteFolderContentRecursive(const std::string& folderPath) {
    return DeleteFolderContentRecursive(folderPath, {}, {});
}

bool FileUtil::DeleteFolderContentRecursive(const std::string& folderPath, const std::vector<std::string>& fileList,
                                            const std::vector<std::string>& foldList) {
    if (!DirExit(folderPath)) return false;
    auto listed = [](const std::vector<std::string>& list, const std::string& name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    // Collected first and removed afterwards, since deleting entries while the iterator walks the
    // folder leaves it unspecified what it still returns.
    std::vector<fs::path> doomed;
    for (const auto& entry : fs::directory_iterator(folderPath)) {
        const std::string name = entry.path().filename().string();
        // The lists name what to keep, by bare name and only at the top level: with "a.txt" and
        // "keep" listed, "b.txt" and "tmp" go, while "keep" stays with everything in it.
        if (entry.is_directory() ? !listed(foldList, name) : !listed(fileList, name)) doomed.push_back(entry.path());
    }
    for (const fs::path& path : doomed) {
        fs::remove_all(path);
        ForgetBelow(path.string());
    }
    return true;
}

// Appends to the caller's list without clearing it and returns the same list. A folder's own files
// come before those of its subfolders, and a path that cannot be opened throws.
std::vector<std::string>& FileUtil::GetFilesInfo(const std::string& path, std::vector<std::string>& fileList) {
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(path)) {
        if (entry.is_directory())
            folders.push_back(entry.path());
        else
            fileList.push_back(entry.path().string());
    }
    for (const fs::path& folder : folders)
        GetFilesInfo(folder.string(), fileList);
    return fileList;
}

namespace {

// The result tells that the source folder was found and walked, not that each file was copied;
// Copy logs its own failures. The top destination folder is not created here.
bool CopyFolderImpl(const std::string& folderPath, const std::string& desPath, bool deep) {
    if (folderPath.empty() || desPath.empty() || !FileUtil::DirExit(folderPath)) return false;
    for (const auto& entry : fs::directory_iterator(folderPath)) {
        const std::string name = entry.path().filename().string();
        const std::string target = fmt::format("{}/{}", desPath, name);
        if (!entry.is_directory()) {
            FileUtil::Copy(entry.path().string(), target, true);
        } else if (deep) {
            // The subfolder is made before its files are copied, so an empty one is reproduced as
            // well.
            FileUtil::CreateDirectoryIfNeed(target, false);
            CopyFolderImpl(entry.path().string(), target, true);
        } else {
            engine::Log::Info("文件夹 ：{} 不参与拷贝", name);
        }
    }
    return true;
}

} // namespace

bool FileUtil::CopyFolder(const std::string& folderPath, const std::string& desPath) {
    return CopyFolderImpl(folderPath, desPath, false);
}

bool FileUtil::CopyFolder_Deep(const std::string& folderPath, const std::string& desPath) {
    return CopyFolderImpl(folderPath, desPath, true);
}

std::string FileUtil::GetStreamingAssetsPathForWWW() {
    return "jar:file://" + AppPathDefine::ApplicationPackagePath() + "!/assets/";
}

bool FileUtil::SavePng(const std::string& path, const engine::Texture* texture) {
    return SaveImage(path, texture, true, 0);
}

bool FileUtil::SaveJPG(const std::string& path, const engine::Texture* texture, int quality) {
    return SaveImage(path, texture, false, quality);
}

// Returns null when the bytes do not decode; otherwise the caller owns the texture.
std::unique_ptr<engine::Texture> FileUtil::BytesToTexture2D(engine::ByteSpan bytes, int, int) {
    const auto image = engine::DecodeImage(bytes, "BytesToTexture2D");
    return image ? engine::TextureFromImage(*image) : nullptr;
}

int FileUtil::AddDiskFullListener(std::function<void()> callback) {
    auto& listeners = Listeners();
    std::lock_guard guard(listeners.lock);
    // Ids count up from 1 and are not handed out again after a removal, so an old id cannot remove
    // a newer listener. Removing an unknown id does nothing.
    const int id = listeners.nextId++;
    listeners.callbacks.emplace(id, std::move(callback));
    return id;
}

void FileUtil::RemoveDiskFullListener(int id) {
    auto& listeners = Listeners();
    std::lock_guard guard(listeners.lock);
    listeners.callbacks.erase(id);
}

void AppPathDefine::SetPersistentDataPath(std::string path) {
    // LocationOf adds its own slash, so "/data//" is stored as "/data". A lone "/" is kept.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    PersistentPath() = std::move(path);
}

std::string AppPathDefine::PersistentDataPath() {
    return PersistentPath();
}

void AppPathDefine::SetApplicationPackagePath(std::string path) {
    PackagePath() = std::move(path);
}

std::string AppPathDefine::ApplicationPackagePath() {
    return PackagePath();
}

int BitField::ParseToInt(const std::vector<bool>& list) {
    // The first entry ends up as the highest bit: true, false, true builds 1, 2, 5. Entries after
    // the 32nd are ignored. Unsigned arithmetic keeps the shift into the top bit defined, so 32
    // true entries give -1.
    unsigned result = 0;
    const std::size_t used = std::min<std::size_t>(list.size(), 32);
    for (std::size_t i = 0; i < used; ++i)
        result = (result << 1) | (list[i] ? 1u : 0u);
    return static_cast<int>(result);
}

std::vector<bool> BitField::ParseToListBool(int value, int useCount) {
    // Reverses ParseToInt when useCount is the original length, up to 32: 5 with 3 gives true,
    // false, true. A larger count adds leading false entries, a smaller one drops high bits, and
    // zero or less gives an empty list.
    const int used = std::min(useCount, 32);
    std::vector<bool> list;
    for (int bit = used - 1; bit >= 0; --bit)
        list.push_back(((static_cast<unsigned>(value) >> bit) & 1u) != 0);
    return list;
}

} // namespace pv
