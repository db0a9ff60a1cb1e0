#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Bytes.h"
#include "engine/media/Image.h"

namespace engine {

/// The built-in resources: the folder of packed assets shipped with the game, looked up by path. A path has parts
/// separated by "/" (each must pass `IsSafeName`, so nothing outside the folder can be named) and may leave out the
/// file's extension: "Sound/UI_Click_Button" finds "Sound/UI_Click_Button.ogg". Any thread; reads only.
class Resources {
public:
    explicit Resources(std::filesystem::path root) : m_Root(std::move(root)) {}

    const std::filesystem::path& Root() const { return m_Root; }

    /// The file a path names; none when it names nothing or is not a safe path. Without an extension the first file
    /// (in name order) whose name without extension matches is taken.
    std::optional<std::filesystem::path> Locate(std::string_view path) const;
    bool Exists(std::string_view path) const { return Locate(path).has_value(); }

    /// None (and an error line naming the path) when the resource is missing or unreadable.
    std::optional<Bytes> Load(std::string_view path) const;
    std::optional<std::string> LoadText(std::string_view path) const;
    std::optional<Image> LoadImage(std::string_view path) const;

    /// The paths, without extension, of the files directly inside a folder, in name order; "" lists the root.
    std::vector<std::string> List(std::string_view folder) const;

private:
    std::optional<std::filesystem::path> Folder(std::string_view folder) const;

    std::filesystem::path m_Root;
};

} // namespace engine
