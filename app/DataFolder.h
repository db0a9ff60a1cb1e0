#pragma once

#include <optional>
#include <string>

namespace pv {

/// The data folder, created when missing and locked for as long as this object lives, so that a second copy of the
/// game with the same folder refuses to start instead of overwriting the first one's saves. The lock is an advisory
/// lock on `.lock` inside the folder, which the system drops when the process ends, however it ends.
class DataFolder {
public:
    /// The folder, or none with one line in `error`: it cannot be created, or another copy holds it.
    static std::optional<DataFolder> Open(const std::string& path, std::string& error);
    DataFolder(DataFolder&& other) noexcept;
    DataFolder& operator=(DataFolder&& other) noexcept;
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;
    ~DataFolder();

    const std::string& Path() const { return m_Path; }

private:
    DataFolder(std::string path, int lockFile) : m_Path(std::move(path)), m_LockFile(lockFile) {}

    std::string m_Path;
    int m_LockFile = -1;
};

/// Makes way for a file that the game writes into its data folder: a folder or anything else but a file that stands
/// there is moved aside as an unreadable save is (its name with ".unreadable-" and a number), with an error line.
/// False when it stays in the way.
bool ClearWayForFile(const std::string& path);

/// $XDG_DATA_HOME/prismvale, or ~/.local/share/prismvale when XDG_DATA_HOME is unset or not absolute.
std::string DefaultDataDir();
/// Prismvale in the user's pictures folder: XDG_PICTURES_DIR (from the environment or the user's
/// user-dirs.dirs), else ~/Pictures.
std::string DefaultAlbumDir();

} // namespace pv
