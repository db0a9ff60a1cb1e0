/*
 * Spreads texture uploads over frames by sending whole rows under a byte budget. StepUploads hands
 * one frame's budget to the uploads in order, and each Step resumes at the level and row where the
 * last one stopped. The uploads hold only spans, so the pixels must outlive them.
 */
#include "engine/render/TextureUpload.h"

#include <algorithm>

namespace engine {

namespace {
std::size_t s_BytesPerFrame = kUploadBytesPerFrame;
} // namespace

std::size_t UploadBytesPerFrame() {
    return s_BytesPerFrame;
}

void SetUploadBytesPerFrame(std::size_t bytes) {
    // Zero restores the default; StepUploads would send nothing on a zero budget.
    s_BytesPerFrame = bytes > 0 ? bytes : kUploadBytesPerFrame;
}

TextureUpload::TextureUpload(Texture& texture, std::vector<std::span<const std::uint8_t>> levels)
    : m_Texture(texture), m_Levels(std::move(levels)) {
    if (m_Levels.size() > static_cast<std::size_t>(texture.MipCount()))
        m_Levels.resize(static_cast<std::size_t>(texture.MipCount()));
}

bool TextureUpload::Done() const {
    return !m_Texture || m_Level >= m_Levels.size();
}

std::size_t TextureUpload::Step(std::size_t maxBytes) {
    std::size_t sent = 0;
    while (!Done()) {
        Texture& texture = *m_Texture;
        const int level = static_cast<int>(m_Level);
        const int width = Texture::LevelSize(texture.Width(), level);
        const int height = Texture::LevelSize(texture.Height(), level);
        const std::size_t rowBytes = static_cast<std::size_t>(width) * BytesPerPixel(texture.Format());
        // The first row goes out even when it exceeds the budget, so a wide texture still
        // advances.
        if (sent > 0 && sent + rowBytes > maxBytes) break;
        // For a 1024x1024 RGBA8 level and 6 MiB, a row takes 4096 bytes and 1536 would fit, so the
        // clamp gives 1024.
        const int rows =
            std::clamp(static_cast<int>((maxBytes - std::min(sent, maxBytes)) / rowBytes), 1, height - m_Row);
        const std::size_t bytes = texture.UploadRows(level, m_Levels[m_Level], m_Row, rows);
        if (bytes == 0) {
            // Memory that does not hold the level: the level is left as it is.
            ++m_Level;
            m_Row = 0;
            continue;
        }
        sent += bytes;
        m_Row += rows;
        if (m_Row >= height) {
            ++m_Level;
            m_Row = 0;
        }
    }
    if (Done() && m_Texture) m_Texture->ClearDirty();
    return sent;
}

bool StepUploads(std::vector<TextureUpload>& uploads, std::size_t maxBytes) {
    std::size_t budget = maxBytes;
    for (auto& upload : uploads) {
        if (upload.Done()) continue;
        if (budget == 0) return false;
        // Step may overshoot by its guaranteed row; the min keeps the unsigned budget from
        // wrapping.
        budget -= std::min(budget, upload.Step(budget));
        if (!upload.Done()) return false;
    }
    return true;
}

} // namespace engine
