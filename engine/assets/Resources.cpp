/*
 * Finds and reads resource files under one root folder by slash-separated names. `SplitPath`
 * checks each part of a name before it is joined to the root, and `Locate` then settles on a file.
 * The loading methods build on `Locate` and log one error whether the file was not found or could
 * not be read. `List` goes the other way and turns a folder's files back into such names.
 */
#include "engine/assets/Resources.h"

#include <algorithm>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/SafeName.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The parts of a resource path, or none when one of them is not a safe name.
std::optional<std::vector<std::string>> SplitPath(std::string_view path) {
    // "Sound/Click" gives two parts, and "Sound/" gives only "Sound", because nothing is left
    // after the slash. An empty path gives an empty list, which is not the same as none.
    std::vector<std::string> parts;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!IsSafeName(part)) return std::nullopt;
        parts.emplace_back(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

std::vector<fs::path> SortedFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    // With the error code a missing or unreadable folder gives an empty list instead of an
    // exception.
    std::error_code failure;
    for (const auto& entry : fs::directory_iterator(folder, failure))
        if (entry.is_regular_file(failure)) files.push_back(entry.path());
    // Directory order is unspecified; sorting makes `Locate` choose the same file on each run.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

std::optional<fs::path> Resources::Folder(std::string_view folder) const {
    auto parts = SplitPath(folder);
    if (!parts) return std::nullopt;
    fs::path path = m_Root;
    for (const auto& part : *parts)
        path /= part;
    return path;
}

std::optional<fs::path> Resources::Locate(std::string_view path) const {
    auto parts = SplitPath(path);
    // An empty path names no file, and `back()` below needs at least one part.
    if (!parts || parts->empty()) return std::nullopt;
    fs::path folder = m_Root;
    for (std::size_t i = 0; i + 1 < parts->size(); ++i)
        folder /= (*parts)[i];
    const std::string& last = parts->back();
    std::error_code failure;
    // A full file name wins over a match without extension. Otherwise, with "a.ogg" and "a.png" in
    // the folder, "a" finds "a.ogg", the first in order.
    if (fs::is_regular_file(folder / last, failure)) return folder / last;
    for (const auto& file : SortedFiles(folder))
        if (file.stem() == last) return file;
    return std::nullopt;
}

std::optional<Bytes> Resources::Load(std::string_view path) const {
    auto file = Locate(path);
    std::optional<Bytes> bytes = file ? ReadFile(*file) : std::nullopt;
    if (!bytes) Log::Error("resource {} cannot be loaded", path);
    return bytes;
}

std::optional<std::string> Resources::LoadText(std::string_view path) const {
    auto file = Locate(path);
    std::optional<std::string> text = file ? ReadText(*file) : std::nullopt;
    if (!text) Log::Error("resource {} cannot be loaded", path);
    return text;
}

std::optional<Image> Resources::LoadImage(std::string_view path) const {
    auto bytes = Load(path);
    // `Load` has already logged the failure.
    if (!bytes) return std::nullopt;
    return DecodeImage(*bytes, path);
}

std::vector<std::string> Resources::List(std::string_view folder) const {
    std::vector<std::string> paths;
    auto path = folder.empty() ? std::optional<fs::path>(m_Root) : Folder(folder);
    if (!path) return paths;
    const std::string prefix = folder.empty() ? "" : std::string(folder) + "/";
    for (const auto& file : SortedFiles(*path))
        paths.push_back(prefix + file.stem().string());
    // Removes equal neighbours: "a.ogg" next to "a.png" gives "a" once, and `Locate` resolves that
    // to the first file.
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

} // namespace engine
