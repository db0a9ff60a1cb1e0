#include "server/Files.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Crypto.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace server {

std::optional<std::string> ReadTextFile(const std::filesystem::path& file) {
    auto bytes = engine::ReadFile(file);
    if (!bytes) return {};
    return std::string(engine::AsText(*bytes));
}

std::optional<engine::Json> ReadJsonFile(const std::filesystem::path& file) {
    auto text = engine::ReadText(file);
    if (!text) {
        engine::Log::Error("cannot read {}", file.string());
        return {};
    }
    auto json = engine::ParseJson(*text);
    if (!json) engine::Log::Error("{} is not valid JSON", file.string());
    return json;
}

bool WriteTextFile(const std::filesystem::path& file, std::string_view text) {
    std::error_code error;
    // A bare file name lies in the current folder, which exists.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
    if (error) {
        engine::Log::Error("cannot make the folder {}: {}", file.parent_path().string(), error.message());
        return false;
    }
    // What is packed can be packed again, so it is not worth a sync to disk.
    return engine::WriteFileAtomic(file, engine::AsBytes(text), /*sync=*/false);
}

bool WritePrivateFile(const std::filesystem::path& file, std::string_view text) {
    std::error_code error;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
    const std::filesystem::path temporary = file.string() + ".tmp";
    std::filesystem::remove(temporary, error);
    int failure = 0;
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0) failure = errno;
    for (std::size_t done = 0; !failure && done < text.size();) {
        const ssize_t step = ::write(descriptor, text.data() + done, text.size() - done);
        if (step > 0)
            done += static_cast<std::size_t>(step);
        else if (errno != EINTR)
            failure = errno;
    }
    // The mode is asked for at creation, but a umask could only have narrowed it; fchmod makes it exact.
    if (!failure && (::fchmod(descriptor, 0600) != 0 || ::fsync(descriptor) != 0)) failure = errno;
    if (descriptor >= 0) ::close(descriptor);
    if (!failure && ::rename(temporary.c_str(), file.c_str()) != 0) failure = errno;
    if (failure) {
        engine::Log::Error("cannot write {}: {}", file.string(), std::strerror(failure));
        std::filesystem::remove(temporary, error);
    }
    return !failure;
}

std::string Md5Hex(std::string_view bytes) {
    return engine::Md5Hex(engine::AsBytes(bytes));
}

} // namespace server
