/*
 * Holds the data folder's lock through an open file descriptor and works out where the data and
 * album folders lie by default. Open creates the folder, clears the way for the lock file and
 * locks it; the DataFolder it returns owns the descriptor, and closing that gives the folder up.
 * The default paths come from the environment first and fall back step by step to places under the
 * home folder.
 */
#include "app/DataFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "game/core/storage/FileHelper.h"

namespace pv {
namespace {

// With HOME unset or empty, the defaults built on this become relative to the working directory.
std::string Home() {
    const char* home = std::getenv("HOME");
    return home && *home ? home : ".";
}

// A relative value counts as unset, so the callers' fallbacks apply to it too.
std::string AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : "";
}

// XDG_PICTURES_DIR="$HOME/Pictures" from the user's user-dirs.dirs, with $HOME expanded; empty when absent.
std::string PicturesFromUserDirs() {
    std::string config = AbsoluteEnv("XDG_CONFIG_HOME");
    if (config.empty()) config = Home() + "/.config";
    std::ifstream file(config + "/user-dirs.dirs");
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=\"";
    for (std::string line; std::getline(file, line);) {
        if (!line.starts_with(kKey) || !line.ends_with('"')) continue;
        // Takes what stands between the quotes: with HOME=/h, the line
        // XDG_PICTURES_DIR="$HOME/Bilder" yields $HOME/Bilder and then /h/Bilder, the 5 being the
        // length of "$HOME".
        std::string value = line.substr(kKey.size(), line.size() - kKey.size() - 1);
        if (value.starts_with("$HOME")) value = Home() + value.substr(5);
        if (value.starts_with('/')) return value;
    }
    return {};
}

} // namespace

std::optional<DataFolder> DataFolder::Open(const std::string& path, std::string& error) {
    std::error_code failure;
    std::filesystem::create_directories(path, failure);
    if (failure) {
        error = fmt::format("Cannot create the data folder {}: {}", path, failure.message());
        return std::nullopt;
    }
    const std::string lockPath = path + "/.lock";
    ClearWayForFile(lockPath);
    // O_CLOEXEC keeps the descriptor out of programs the game starts; an inherited copy would hold
    // the lock after the game had ended.
    const int lockFile = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFile < 0) {
        error = fmt::format("Cannot open {}: {}", lockPath, std::strerror(errno));
        return std::nullopt;
    }
    // LOCK_NB makes a second copy fail at once instead of waiting for the first to quit.
    if (::flock(lockFile, LOCK_EX | LOCK_NB) != 0) {
        // Saved before close, which may change errno.
        const int reason = errno;
        ::close(lockFile);
        error = reason == EWOULDBLOCK ? fmt::format("Prismvale is already running with the data folder {}", path)
                                      : fmt::format("Cannot lock the data folder {}: {}", path, std::strerror(reason));
        return std::nullopt;
    }
    return DataFolder(path, lockFile);
}

// The -1 left behind keeps the moved-from object's destructor from closing the descriptor, which
// would drop the lock.
DataFolder::DataFolder(DataFolder&& other) noexcept
    : m_Path(std::move(other.m_Path)), m_LockFile(std::exchange(other.m_LockFile, -1)) {}

DataFolder& DataFolder::operator=(DataFolder&& other) noexcept {
    if (this != &other) {
        if (m_LockFile >= 0) ::close(m_LockFile);
        m_Path = std::move(other.m_Path);
        m_LockFile = std::exchange(other.m_LockFile, -1);
    }
    return *this;
}

// The .lock file itself stays on disk, so its presence does not mean that the folder is in use.
DataFolder::~DataFolder() {
    if (m_LockFile >= 0) ::close(m_LockFile);
}

bool ClearWayForFile(const std::string& path) {
    std::error_code error;
    // symlink_status does not follow links, so even a link to a regular file is moved aside.
    const auto status = std::filesystem::symlink_status(path, error);
    if (!std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) return true;
    const auto aside = FileHelper::MoveAside(path);
    if (!aside) {
        engine::Log::Error("{} is not a file and cannot be moved aside", path);
        return false;
    }
    engine::Log::Error("{} was not a file; it was kept as {}", path, *aside);
    return true;
}

std::string DefaultDataDir() {
    std::string base = AbsoluteEnv("XDG_DATA_HOME");
    if (base.empty()) base = Home() + "/.local/share";
    return base + "/prismvale";
}

std::string DefaultAlbumDir() {
    std::string pictures = AbsoluteEnv("XDG_PICTURES_DIR");
    if (pictures.empty()) pictures = PicturesFromUserDirs();
    if (pictures.empty()) pictures = Home() + "/Pictures";
    return pictures + "/Prismvale";
}

} // namespace pv
