/*
 * Turns decoded pixels or image files into textures, giving null instead of a half-made texture
 * when a stage fails.
 */
#include "engine/render/TextureLoad.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/media/Image.h"

namespace engine {

std::unique_ptr<Texture> TextureFromImage(const Image& image, TextureOptions options, std::string name) {
    if (image.Empty()) return nullptr;
    auto texture = Texture::Create(image.width, image.height, TextureFormat::RGBA8, options, std::move(name));
    // A texture that refuses the pixels is destroyed on return, as the local unique_ptr still owns
    // it.
    if (texture && !texture->SetPixels(image.pixels)) return nullptr;
    return texture;
}

std::unique_ptr<Texture> LoadTexture(const std::string& path, TextureOptions options) {
    const auto bytes = ReadFile(path);
    if (!bytes) {
        Log::Error("Texture {} cannot be read", path);
        return nullptr;
    }
    const auto image = DecodeImage(*bytes, path);
    if (!image) return nullptr;
    // The path doubles as the texture's name.
    return TextureFromImage(*image, options, path);
}

} // namespace engine
