#pragma once

#include <functional>
#include <memory>

#include <glm/vec4.hpp>

#include "engine/core/RequestToken.h"
#include "engine/core/Routine.h"
#include "game/paint/canvas/PaintTexture.h"
#include "game/paint/model/PaintTextureData.h"

namespace pv {

enum class ColorChannel { R = 0, G = 1, B = 2, A = 3 };

/// The textures that the picture material reads while a picture is painted, and the writes of rooms into them:
/// - the colour paint texture: RGBA "paintTex" whose alpha 255 shows a pixel (its colour is in place from the start),
///   or Alpha8 "paintTex(8bit)" when the picture shows its original colour image;
/// - the RGBA4444 mask "specialMaskTex": red marks the highlighted colour group, green, blue and alpha the rooms whose
///   fill animation runs on that channel.
///
/// Main thread, but for the initial fill, which runs on "PT Thread". Until it is done, and its pixels are up (a slice
/// a frame, `engine::UploadBytesPerFrame`), nothing is written or uploaded;
/// a reset meanwhile keeps the textures alive for the fill, frees them when it ends and drops its callback. Each
/// write marks only the rectangle of its rooms, and `Tick` uploads each texture at most once.
class PaintProcessor {
public:
    PaintProcessor() = default;
    ~PaintProcessor();
    PaintProcessor(const PaintProcessor&) = delete;
    PaintProcessor& operator=(const PaintProcessor&) = delete;

    /// Makes the textures and fills them on the worker; `onFinish` runs on the main thread in a later frame, or at
    /// once without data. The previous picture must have been reset.
    void Create(std::shared_ptr<const PaintTextureData> data, std::function<void()> onFinish);
    /// Uploads what changed; true when anything was uploaded.
    bool Tick();
    void Flush() { Tick(); }
    /// The paintable room at that pixel: none outside the picture, on a line, or on a room in no colour group.
    std::shared_ptr<Room> FindPaintTargetRoom(int gx, int gy) const;
    /// The room and its sub-colour rooms, outlines included, as painted.
    void PaintRoom(const Room& room);
    /// The room's pixels (not its sub-rooms') painted, and tagged in one mask channel with the low 4 bits of the value.
    void PaintRoomAndPaintMaskWithChannel(const Room& room, std::uint8_t maskValue, ColorChannel channel);
    void ClearRoomMaskWithChannel(const Room& room, ColorChannel channel);
    /// The colour is not drawn: the material tints the marked pixels.
    void ShowHighlightRoomGroup(int groupID, glm::vec4 color);
    void _ShowHighlightRoomGroup(int groupID, Color32 color);
    void HideHighlightRoomGroup();
    /// A colour group is marked in the mask's red channel.
    bool IsHighlighting() const { return m_IsHighlight; }
    void Reset(bool removePaintTextureData);
    void Destroy() { Reset(true); }
    /// The colour paint texture in use.
    engine::Texture* GetPaintTexture() const;
    engine::Texture* GetSpecialMaskTexture() const {
        return m_SpecialMaskTex ? m_SpecialMaskTex->GetTexture() : nullptr;
    }
    const std::shared_ptr<const PaintTextureData>& GetPaintTextureData() const { return m_PaintTextureData; }
    bool IsUse8BitPaintTex() const { return m_Use8BitPaintTex; }
    /// The initial fill or its upload is still running.
    bool IsFilling() const { return m_Filling || m_Uploading; }
    void Init() {}

private:
    static void FillInitial(const PaintTextureData& data, PaintTexture_Color32_Unsafe* paint,
                            PaintTexture_Alpha8_Unsafe* paint8Bit, PaintTexture_Color16_Unsafe& mask);
    /// After the fill: the textures go up a slice a frame, then `onFinish` runs, unless the processor was reset.
    static engine::Routine UploadFilled(PaintProcessor* self, engine::RequestToken::Ticket fill,
                                        std::function<void()> onFinish);
    void PaintColor(const Room& room);
    void WriteMask(const Room& room, ColorChannel channel, std::uint8_t value);

    std::shared_ptr<PaintTexture_Color32_Unsafe> m_PaintTex;
    std::shared_ptr<PaintTexture_Color16_Unsafe> m_SpecialMaskTex;
    std::shared_ptr<PaintTexture_Alpha8_Unsafe> m_Paint8BitTex;
    bool m_Use8BitPaintTex = false;
    std::shared_ptr<const PaintTextureData> m_PaintTextureData;
    bool m_IsHighlight = false;
    int m_HighlightGroupID = -1;
    bool m_Filling = false;
    bool m_Uploading = false;
    /// Renewed for each picture and by each reset, so that a fill that ends after a reset (or after the processor)
    /// is told apart.
    engine::RequestToken m_Pictures;
};

} // namespace pv
