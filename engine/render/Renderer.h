#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

/// Temporary render targets, reused by size and options.
class RenderTargetPool {
public:
    RenderTarget* Get(int width, int height, RenderTarget::Options options);
    void Release(RenderTarget* target);
    /// Frees the released targets that nobody took for `unusedFrames` frames.
    void Collect(int frame, int unusedFrames);
    int FreeCount() const { return static_cast<int>(m_Free.size()); }

private:
    struct Entry {
        std::unique_ptr<RenderTarget> target;
        int releasedFrame = 0;
    };
    std::vector<Entry> m_Free;
    std::vector<std::unique_ptr<RenderTarget>> m_InUse;
    int m_Frame = 0;
};

/// What the drawing code shares: the shader library, the white texture, the target pool and the GL objects of the
/// drawer. Made by the host (or a test) once the GL context is current, and destroyed before the context. Main thread.
class Renderer {
public:
    struct Settings {
        /// Folders that hold the shader sources, searched in order.
        std::vector<std::string> shaderFolders;
    };

    explicit Renderer(Settings settings);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    static Renderer& Instance() { return *s_Instance; }
    static bool Exists() { return s_Instance != nullptr; }

    ShaderLibrary& Shaders() { return m_Shaders; }
    Texture& WhiteTexture() { return *m_White; }
    RenderTargetPool& TargetPool() { return m_Pool; }
    /// "UI/Default": sprites, UI graphics, meshes, tinted by vertex colour. Null when its file is missing or broken.
    Material* DefaultMaterial() { return m_Default.get(); }
    /// "UI/Opaque": the default material without blending, for draws that come out opaque.
    Material* OpaqueMaterial() { return m_Opaque.get(); }
    /// "UI/Premultiplied": the default material for textures whose colours are premultiplied by their alpha.
    Material* PremultipliedMaterial() { return m_Premultiplied.get(); }
    /// "Engine/Blit": copies a texture.
    Material* BlitMaterial() { return m_Blit.get(); }
    /// The material that draws as `material` does for a draw whose texture is white, without sampling it: "UI/Colour",
    /// "UI/ColourOpaque" and "UI/ShapeColour" for the default, opaque and shape materials (any of their instances
    /// without keywords); null for any other.
    const Material* ColourOf(const Material* material) const;
    /// "UI/Text" for glyph coverage, or "UI/TextSdf" for distance-field glyphs.
    Material* TextMaterial(bool distanceField) { return distanceField ? m_TextSdf.get() : m_Text.get(); }

    /// Ends a frame: temporary targets unused for a few frames are freed.
    void EndFrame();
    int Frame() const { return m_Frame; }

    /// The drawer's GL objects.
    unsigned VertexArray() const { return m_VertexArray; }
    unsigned VertexBuffer() const { return m_VertexBuffer; }
    unsigned IndexBuffer() const { return m_IndexBuffer; }

private:
    static inline Renderer* s_Instance = nullptr;

    ShaderLibrary m_Shaders;
    std::unique_ptr<Texture> m_White;
    RenderTargetPool m_Pool;
    std::unique_ptr<Material> m_Default, m_Opaque, m_Premultiplied, m_Blit, m_Text, m_TextSdf;
    std::unique_ptr<Material> m_Colour, m_ColourOpaque, m_ShapeColour;
    unsigned m_VertexArray = 0, m_VertexBuffer = 0, m_IndexBuffer = 0;
    int m_Frame = 0;
};

} // namespace engine
