#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/motion/Curve.h"
#include "engine/render/Drawer.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Component.h"
#include "framework/runtime/util/TemplateClassPool.h"
#include "game/paint/canvas/PaintProcessor.h"

namespace pv {

/// A render target, and a second one when double buffered.
class RenderBufferInfo {
public:
    void Create(int width, int height, bool doubleBuffer);
    void Destroy();
    void SwapBuffer();
    void ClearBuffer(const glm::vec4& color);

    engine::RenderTarget* frontBuffer() const { return m_FrontBuffer.get(); }
    engine::RenderTarget* backBuffer() const { return m_BackBuffer.get(); }
    int bufferWidth() const { return m_BufferWidth; }
    int bufferHeight() const { return m_BufferHeight; }

private:
    std::unique_ptr<engine::RenderTarget> m_FrontBuffer;
    std::unique_ptr<engine::RenderTarget> m_BackBuffer;
    int m_BufferWidth = 0;
    int m_BufferHeight = 0;
    bool m_DoubleBuffer = false;
};

/// Softens the tween mask: a copy at a lower size, `iteration` passes of the blur, and back.
class PaintRoomAnimBlurPass {
public:
    /// Takes the "Paint/Blur" shader when no material was set.
    void Init();
    /// Nothing without a target or a material.
    void DoBlur(engine::RenderTarget* target);
    void Destroy() {}

    std::unique_ptr<engine::Material> m_BlurMat;
    bool enable = false;
    int downSample = 2;
    float blurSize = 1.5f;
    int iteration = 4;

private:
    static engine::RenderTarget* GetTemporaryRT(int width, int height);
    static void ReleaseTemporaryRT(engine::RenderTarget* target);
};

/// One running fill: a disc growing from the tap over the bounding rectangle of its rooms, drawn into one channel of
/// the tween mask. Radii are in units where the quad is 1 high and `aspect` wide. The disc travels in the quad's
/// vertices (its channel as their colour, centre, radius and aspect as their extra values), so that every fill drawn
/// with one material shares a draw call.
class PaintRoomAnimRenderer {
public:
    /// The fill material, shared with the other fills and owned by the animation.
    void SetMaterial(const engine::Material* material) { m_Mat = material; }
    /// (gx, gy) is the grid position the disc grows from; rooms must not be empty.
    void Prepare(const PaintProcessor& processor, const std::vector<std::shared_ptr<Room>>& rooms, int gx, int gy,
                 ColorChannel maskChannel, float maxDuration, float minDuration);
    void Tick(float deltaTime);
    /// Adds the quad to a pass over the tween mask (0..1 in x and y).
    void Render(engine::Drawer& drawer);
    /// The texels of a tween mask of that size that the quad may change, with a texel of margin.
    engine::IntRect MaskArea(int width, int height) const;
    void Clear();
    void OnPop();
    void OnPush();
    bool isFinish() const { return m_IsFinish; }

    float CurRadius() const { return m_CurRadius; }
    float StartRadius() const { return m_StartRadius; }
    float EndRadius() const { return m_EndRadius; }
    float Duration() const { return m_Duration; }
    glm::vec2 Center() const { return m_Center; }
    float Aspect() const { return m_Aspect; }
    const engine::Material* GetMaterial() const { return m_Mat; }

    std::vector<std::shared_ptr<Room>> targetRooms;
    ColorChannel maskChannel = ColorChannel::G;

private:
    glm::vec2 m_BottomLeft{0}, m_TopLeft{0}, m_TopRight{0}, m_BottomRight{0};
    const engine::Material* m_Mat = nullptr;
    glm::vec2 m_Center{0};
    float m_Aspect = 1;
    float m_CurRadius = 0, m_StartRadius = 0, m_EndRadius = 0;
    float m_Duration = 0;
    float m_TimerFactor = 0;
    bool m_IsFinish = false;
};

/// The radial fill of tapped rooms. A fill writes its rooms' colour at once and tags their pixels in one channel (G,
/// B or A) of the processor's mask texture; each frame it lights that channel of the tween mask inside a disc that
/// grows from the tap, and the picture material shows tagged pixels only where their channel is lit (each channel
/// of the tween mask holds that fill's coverage, 0..1). The tag is cleared the frame after the disc has covered the
/// rectangle. Three fills run at once; a fourth tap paints directly. Main thread; ticked by the paint controller.
class PaintRoomAnimation : public engine::Component {
public:
    PaintRoomAnimation();
    ~PaintRoomAnimation() override;

    void Init();
    /// Keeps the tween mask when it has the size for this picture (a quarter per side by default).
    void InitRenderBuffer(int paintWidth, int paintHeight);
    engine::Texture* GetTweenMaskTexture() const;
    void ResetData();
    bool CanPlay() const { return allowAnim && !m_RemainChannelStack.empty(); }
    void PlayPaintRoom(PaintProcessor& processor, std::shared_ptr<Room> room, int gx, int gy);
    void PlayPaintRooms(PaintProcessor& processor, const std::vector<std::shared_ptr<Room>>& rooms, int gx, int gy);
    /// Retires the fills that ended, before the processor uploads.
    void PreTick(PaintProcessor& processor);
    /// Advances by scaled time and draws the tween mask.
    void Tick(float deltaTime);
    bool IsAllFinish() const { return m_CurrentRoomAnimRendererList.empty(); }
    /// The part of the picture (0..1 in x and y) outside which the running fills show nothing: the rectangle that
    /// holds their quads, empty when none runs; none when the blur spreads them further.
    std::optional<engine::IntRect> RunningArea(int width, int height) const;
    /// The picture material that shows the fills: its PAINT_TWEEN keyword is on only while a fill runs, so that a
    /// picture at rest does not read the tween mask. Null: none. Readies the fills' variant now, with the material's
    /// textures in place.
    void SetPictureMaterial(engine::Material* material);
    /// Drops every fill without clearing its tags (the textures are disposed right after).
    void StopAll();
    void ReleaseRenderBuffer();
    void ClearTweenRT();

    const std::vector<std::unique_ptr<PaintRoomAnimRenderer>>& RunningRenderers() const {
        return m_CurrentRoomAnimRendererList;
    }
    std::size_t FreeChannelCount() const { return m_RemainChannelStack.size(); }
    std::size_t PooledRendererCount() const { return m_RoomAnimRendererPool.Count(); }
    engine::Texture* GetRampTexture() const { return m_RampTex.get(); }

    void Describe(engine::Fields& fields) override;

    bool allowAnim = true;
    float maxDuration = 0.5f;
    float minDuration = 0.2f;
    bool useNoise = false;
    std::vector<engine::TextureRef> m_NoiseTexs;
    /// The fill material; "Paint/Fill" when the scene gives none.
    std::unique_ptr<engine::Material> m_AnimRendererMat;
    engine::Gradient gradient;
    int bufferSizeDivide = 4;
    std::unique_ptr<PaintRoomAnimBlurPass> blurPass;

protected:
    void OnDestroy() override;

private:
    void ResetChannelStack();
    void ReturnChannel(ColorChannel channel);
    /// The material a new fill is drawn with, set for this picture: the fill material, or its copy for one of the
    /// noise textures (picked at random) when there are any.
    const engine::Material* FillMaterial(const PaintProcessor& processor);

    TemplateClassPool<PaintRoomAnimRenderer> m_RoomAnimRendererPool;
    std::vector<std::unique_ptr<PaintRoomAnimRenderer>> m_CurrentRoomAnimRendererList;
    std::unique_ptr<RenderBufferInfo> m_TweenRenderBuffer;
    std::vector<ColorChannel> m_RemainChannelStack;
    std::unique_ptr<engine::Texture> m_RampTex;
    /// The fill material's copies, one for each noise texture, made when first drawn with.
    std::vector<std::unique_ptr<engine::Material>> m_NoiseFillMats;
    engine::Drawer m_Drawer;
    engine::Handle<engine::Material> m_PictureMaterial;
    /// A fill has drawn into the tween mask since it was last cleared.
    bool m_TweenMaskUsed = false;
    /// The texels of the tween mask that the fills last drew (empty: it is clear); none when not known.
    std::optional<engine::IntRect> m_TweenDrawnArea = engine::IntRect{};
};

} // namespace pv
