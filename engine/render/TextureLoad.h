#pragma once

#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace engine {

struct Image;

/// An RGBA8 texture of an image's pixels (row 0 at the bottom, as decoded). Null when the image is empty.
std::unique_ptr<Texture> TextureFromImage(const Image& image, TextureOptions options = {}, std::string name = {});
/// Reads and decodes a PNG or JPEG file. Null when the file cannot be read or is broken; the error names the file.
std::unique_ptr<Texture> LoadTexture(const std::string& path, TextureOptions options = {});

} // namespace engine
