#include "server/Files.h"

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

std::string Md5Hex(std::string_view bytes) {
    return engine::Md5Hex(engine::AsBytes(bytes));
}

} // namespace server
