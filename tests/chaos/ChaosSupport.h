#pragma once

// What the chaos tests share: their sizes from the environment, a scratch folder, and the checks that a data folder
// is whole (every file the game wrote reads back) and that the player's records of pictures are what they were.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <unistd.h>

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Text.h"
#include "engine/media/Image.h"
#include "game/paint/package/ImageDataParser.h"

namespace pv::test {

namespace fs = std::filesystem;

/// A whole number from the environment (the long runs set them), else `fallback`.
inline std::int64_t ChaosSetting(const char* name, std::int64_t fallback) {
    const char* text = std::getenv(name);
    const auto value = text ? engine::ParseInt64(text) : std::nullopt;
    return value ? *value : fallback;
}

/// A folder below the system's temporary folder, removed with the object.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name)
        : m_Path(fs::temp_directory_path() / fmt::format("pv-{}-{}", name, ::getpid())) {
        fs::remove_all(m_Path);
        fs::create_directories(m_Path);
    }
    ~ScratchFolder() {
        std::error_code error;
        fs::remove_all(m_Path, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& Path() const { return m_Path; }

private:
    fs::path m_Path;
};

/// The game's packed content beside the test executable; the tests skip without it.
inline bool HasPackedContent() {
    const fs::path share = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "share" / "prismvale";
    return fs::exists(share / "builtin") && fs::exists(share / "content" / "api");
}

/// An MP4 file is a chain of boxes that ends exactly at the end of the file, with its index ("moov") among them.
inline bool IsWholeMp4(const engine::Bytes& bytes) {
    std::size_t at = 0;
    bool index = false;
    while (at + 8 <= bytes.size()) {
        std::uint64_t size = (std::uint64_t{bytes[at]} << 24) | (std::uint64_t{bytes[at + 1]} << 16) |
                             (std::uint64_t{bytes[at + 2]} << 8) | bytes[at + 3];
        const std::string type(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
        if (size == 1 && at + 16 <= bytes.size()) {
            size = 0;
            for (int i = 0; i < 8; ++i)
                size = (size << 8) | bytes[at + 8 + static_cast<std::size_t>(i)];
        }
        if (size < 8 || size > bytes.size() - at) return false;
        index = index || type == "moov";
        at += size;
    }
    return at == bytes.size() && index;
}

/// Each file of the data folder that does not read back as what it should be, with why; temporaries (".NAME.tmp")
/// and what the game set aside as unreadable ("NAME.unreadable-N"), which no reader opens, are left out.
inline std::vector<std::string> BrokenFiles(const fs::path& folder) {
    std::vector<std::string> broken;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
        if (!entry.is_regular_file()) continue;
        const fs::path& path = entry.path();
        const std::string name = path.filename().string();
        const std::string extension = path.extension().string();
        if (name.starts_with(".") && extension == ".tmp") continue;
        if (path.string().find(".unreadable-") != std::string::npos) continue;
        const auto bytes = engine::ReadFile(path);
        const auto complain = [&](const char* why) {
            broken.push_back(fmt::format("{}: {}", fs::relative(path, folder).string(), why));
        };
        if (!bytes) {
            complain("unreadable");
            continue;
        }
        const std::string_view text = engine::AsText(*bytes);
        if (extension == ".dat" || extension == ".pg" || extension == ".json") {
            if (!engine::ParseJson(text)) complain("not JSON");
        } else if (extension == ".jsonl") {
            std::size_t start = 0;
            while (start < text.size()) {
                const std::size_t end = std::min(text.find('\n', start), text.size());
                if (end > start && !engine::ParseJson(text.substr(start, end - start))) {
                    complain("a line is not JSON");
                    break;
                }
                start = end + 1;
            }
        } else if (extension == ".png" || extension == ".jpg") {
            if (!engine::DecodeImage(*bytes, name)) complain("not an image");
        } else if (extension == ".npic") {
            if (!ImageDataParser::ToImageData(*bytes)) complain("not a picture package");
        } else if (extension == ".rad") {
            if (!ImageDataParser::RoomAreaDataFromBytes(*bytes)) complain("not room areas");
        } else if (extension == ".mp4") {
            if (!IsWholeMp4(*bytes)) complain("not a whole MP4 file");
        }
    }
    return broken;
}

/// What the player's save says of a picture.
struct PictureRecord {
    double progress = 0;
    bool finished = false;
};

/// The player's records of pictures, by id, from the save file; none when it is missing or unreadable.
inline std::map<std::string, PictureRecord> PictureRecords(const fs::path& dataDir) {
    std::map<std::string, PictureRecord> records;
    const auto text = engine::ReadText(dataDir / "PlayerSave" / "PlayerDataProxy.dat");
    const auto save = text ? engine::ParseJson(*text) : std::nullopt;
    if (!save || !save->is_object() || !save->contains("myPictures")) return records;
    for (const engine::Json& entry : (*save)["myPictures"])
        if (entry.is_object())
            records[entry.value("picNameID", "")] = {entry.value("paintProgress", 0.0),
                                                     entry.value("isFinished", false)};
    return records;
}

/// The error lines of the last run's log.
inline std::vector<std::string> ErrorLines(const fs::path& dataDir) {
    std::vector<std::string> lines;
    const auto text = engine::ReadText(dataDir / "game.log");
    if (!text) return lines;
    std::size_t start = 0;
    while (start < text->size()) {
        const std::size_t end = std::min(text->find('\n', start), text->size());
        const std::string line = text->substr(start, end - start);
        if (line.find("[error]") != std::string::npos || line.find("[exception]") != std::string::npos)
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

} // namespace pv::test
