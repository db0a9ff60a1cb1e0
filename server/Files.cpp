#include "server/Files.h"

#include <fstream>
#include <sstream>

#include <openssl/evp.h>

#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace server {

std::optional<std::string> ReadTextFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return {};
    return std::move(text).str();
}

std::optional<engine::Json> ReadJsonFile(const std::filesystem::path& file) {
    auto text = ReadTextFile(file);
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
    std::filesystem::create_directories(file.parent_path(), error);
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out.flush()) {
            engine::Log::Error("cannot write {}", temporary.string());
            return false;
        }
    }
    std::filesystem::rename(temporary, file, error);
    if (error) engine::Log::Error("cannot rename {} to {}: {}", temporary.string(), file.string(), error.message());
    return !error;
}

std::string Md5Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
    std::string hex;
    for (unsigned int i = 0; i < size; ++i)
        hex += fmt::format("{:02x}", digest[i]);
    return hex;
}

} // namespace server
