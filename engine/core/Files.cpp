/*
 * Reads whole files up to a size cap, and replaces files by writing a temporary beside the target
 * and renaming it over the old one, so the target path never shows half-written content. The
 * temporary's name carries the writer's process id, which the clean-up later uses to tell an
 * abandoned file from one still being written. Failures are logged and reported through the return
 * value.
 */
#include "engine/core/Files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Owns one file descriptor, negative when the open failed. Close can be called early to learn its
// result; the destructor covers the other paths.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_Fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { Close(); }
    int Get() const { return m_Fd; }
    bool Close() {
        if (m_Fd < 0) return true;
        // The member is cleared before closing so that the destructor cannot close the same number
        // again, which by then may belong to another open file.
        const int fd = std::exchange(m_Fd, -1);
        return ::close(fd) == 0;
    }

private:
    int m_Fd;
};

// A single write may take only part of the bytes, so this goes on from where the last one stopped
// and retries when a signal interrupts it.
bool WriteAll(int fd, ByteSpan bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (wrote == 0) {
            // A write that returns 0 sets no errno; this gives the caller's log a reason, and
            // returning avoids looping forever.
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// The temporary sits in the target's own folder because rename cannot cross file systems. The
// process id separates processes and the counter separates writes within one: "save.json" in
// process 412 first becomes ".save.json.412-0.tmp".
std::filesystem::path TemporaryFor(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter{0};
    return path.parent_path() /
           fmt::format(".{}.{}-{}.tmp", path.filename().string(), ::getpid(), counter.fetch_add(1));
}

// The process id in a temporary's name (".NAME.PID-N.tmp"), or 0 when the name is not one of ours.
pid_t TemporaryWriter(std::string_view name) {
    constexpr std::string_view suffix = ".tmp";
    if (name.size() < 1 + suffix.size() || name.front() != '.' || !name.ends_with(suffix)) return 0;
    name.remove_suffix(suffix.size());
    // The file's own name may hold dots, so the last one counts: ".save.json.412-0" leaves
    // "412-0", hence writer 412.
    const std::size_t dot = name.rfind('.');
    if (dot == 0 || dot == std::string_view::npos) return 0;
    const std::string_view tail = name.substr(dot + 1);
    const std::size_t dash = tail.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == tail.size()) return 0;
    const auto digits = [](std::string_view text) {
        return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::string_view pid = tail.substr(0, dash);
    // Nine digits at most keep the number within a 32-bit pid_t and keep stol from throwing.
    if (!digits(pid) || !digits(tail.substr(dash + 1)) || pid.size() > 9) return 0;
    return static_cast<pid_t>(std::stol(std::string(pid)));
}

// Signal 0 delivers nothing and only tests that the process exists; EPERM means it exists but may
// not be signalled. This process counts as running, so a write under way on another thread keeps
// its temporary.
bool Running(pid_t pid) {
    return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM;
}

} // namespace

// Returns the number of files deleted, 0 when the folder cannot be opened. An error while walking
// ends the loop, whereas one about a single entry goes to a separate code and only skips that
// entry.
int RemoveStaleTemporaries(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    int removed = 0;
    std::error_code error;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    for (const fs::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (it->is_symlink(ignored) || !it->is_regular_file(ignored)) continue;
        const pid_t writer = TemporaryWriter(it->path().filename().native());
        if (writer <= 0 || Running(writer)) continue;
        if (::unlink(it->path().c_str()) == 0) {
            ++removed;
            Log::Info("removed {}, left by a write that did not finish", it->path().string());
        }
    }
    return removed;
}

bool WriteFileAtomic(const std::filesystem::path& path, ByteSpan bytes, bool sync) {
    if (path.filename().empty()) {
        Log::Error("WriteFileAtomic: {} names no file", path.string());
        return false;
    }
    const std::filesystem::path temporary = TemporaryFor(path);
    const char* step = "create";
    bool ok = false;
    {
        Descriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        if (file.Get() >= 0) {
            step = "write";
            if (WriteAll(file.Get(), bytes)) {
                step = "sync";
                // The content must reach the disk before the rename, or a crash could leave the
                // new name pointing at incomplete data.
                if (!sync || ::fsync(file.Get()) == 0) {
                    step = "close";
                    // Closed explicitly before the rename because close can report a late write
                    // error; the old file then stays in place.
                    if (file.Close()) {
                        step = "rename";
                        ok = ::rename(temporary.c_str(), path.c_str()) == 0;
                    }
                }
            }
        }
    }
    if (!ok) {
        // Saved before unlink, which may overwrite errno.
        const int error = errno;
        ::unlink(temporary.c_str());
        Log::Error("WriteFileAtomic: cannot {} {}: {}", step, path.string(), std::strerror(error));
        return false;
    }
    if (sync) {
        // The rename is durable only once the folder's entry is on disk.
        const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
        Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        // Only a warning: the rename has already succeeded, so the new content is in place and the
        // result stays true.
        if (directory.Get() < 0 || ::fsync(directory.Get()) != 0)
            Log::Warning("WriteFileAtomic: cannot sync the folder of {}: {}", path.string(), std::strerror(errno));
    }
    return true;
}

// A missing file gives nullopt silently; the other failures are logged as well.
std::optional<Bytes> ReadFile(const std::filesystem::path& path, std::size_t maxSize) {
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) {
        if (errno != ENOENT) Log::Error("ReadFile: cannot open {}: {}", path.string(), std::strerror(errno));
        return std::nullopt;
    }
    struct stat info{};
    // A folder can be opened read-only too, so the check on its kind is made here.
    if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        Log::Error("ReadFile: {} is not a regular file", path.string());
        return std::nullopt;
    }
    if (static_cast<std::uint64_t>(info.st_size) > maxSize) {
        Log::Error("ReadFile: {} holds {} bytes, more than {}", path.string(), info.st_size, maxSize);
        return std::nullopt;
    }
    Bytes bytes(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    for (;;) {
        if (done == bytes.size()) {
            // The file may have grown since fstat (or reports no size, like those of /proc): read on, within the cap.
            std::uint8_t probe;
            const ssize_t more = ::read(file.Get(), &probe, 1);
            if (more == 0) break;
            if (more < 0) {
                if (errno == EINTR) continue;
                Log::Error("ReadFile: cannot read {}: {}", path.string(), std::strerror(errno));
                return std::nullopt;
            }
            if (done + 1 > maxSize) {
                Log::Error("ReadFile: {} grew past {} bytes while being read", path.string(), maxSize);
                return std::nullopt;
            }
            // Doubles from a floor of 4096: an initial size of 0 grows to 4096, then 8192, never
            // past maxSize. The check above leaves room for at least the probed byte.
            bytes.resize(std::min(maxSize, std::max<std::size_t>(bytes.size() * 2, 4096)));
            bytes[done++] = probe;
            continue;
        }
        const ssize_t got = ::read(file.Get(), bytes.data() + done, bytes.size() - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            Log::Error("ReadFile: cannot read {}: {}", path.string(), std::strerror(errno));
            return std::nullopt;
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    // Cuts off growth that was not filled, or the tail of a file that shrank after fstat.
    bytes.resize(done);
    return bytes;
}

std::optional<std::string> ReadText(const std::filesystem::path& path, std::size_t maxSize) {
    auto bytes = ReadFile(path, maxSize);
    if (!bytes) return std::nullopt;
    std::string_view text = AsText(*bytes);
    // Drops a UTF-8 byte order mark so that parsers see the text's first real character.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return std::string(text);
}

} // namespace engine
