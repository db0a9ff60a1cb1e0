#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/render/Texture.h"

namespace engine {

/// What an upload spread over frames sends in one frame by default.
inline constexpr std::size_t kUploadBytesPerFrame = std::size_t{6} << 20;
/// What uploads spread over frames send in one frame now: kUploadBytesPerFrame unless set (a benchmark compares
/// budgets with it). Main thread.
std::size_t UploadBytesPerFrame();
void SetUploadBytesPerFrame(std::size_t bytes);

/// A texture's levels sent to the GPU a slice of rows at a time, level 0 first, from memory that the owner keeps
/// until the upload is done. Main thread.
class TextureUpload {
public:
    /// `levels` holds each level's whole pixels, level 0 first; fewer than the texture's levels leave the rest as
    /// they are.
    TextureUpload(Texture& texture, std::vector<std::span<const std::uint8_t>> levels);

    /// Sends whole rows while they fit in `maxBytes` (at least one row); the bytes sent. Once every level is up
    /// the texture is no longer dirty.
    std::size_t Step(std::size_t maxBytes);
    /// Every level is up, or the texture is gone.
    bool Done() const;

private:
    Handle<Texture> m_Texture;
    std::vector<std::span<const std::uint8_t>> m_Levels;
    std::size_t m_Level = 0;
    int m_Row = 0;
};

/// One frame of several uploads: each in turn sends what the frame's `maxBytes` leave; true once all are done.
bool StepUploads(std::vector<TextureUpload>& uploads, std::size_t maxBytes);

} // namespace engine
