/*
 * Owns the GL objects and built-in materials that the drawing code shares, and a pool that
 * recycles temporary render targets. The constructor registers the instance, then makes the white
 * texture, the vertex layout and the materials, so a GL context must be current; the destructor
 * lets go of them in dependency order. A pooled target moves between an in-use and a free list,
 * and EndFrame ages the free ones, so it has to run once per frame.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Gl.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/Vertex.h"

namespace engine {

namespace {

// Temporary targets that nobody took again for this many frames are freed.
constexpr int kUnusedFramesBeforeFree = 3;

bool SameKind(const RenderTarget& target, int width, int height, const RenderTarget::Options& options) {
    // Never null here: pooled targets come from RenderTarget::Create, which always gives them a
    // texture.
    const Texture* texture = target.ColorTexture();
    return target.Width() == width && target.Height() == height && texture->Filter() == options.filter &&
           texture->Wrap() == options.wrap && (texture->Format() == TextureFormat::RGBA8) == options.alpha;
}

} // namespace

// The pool keeps ownership and the caller gets a plain pointer, valid until it is released and
// collected. Null when a new target cannot be created.
RenderTarget* RenderTargetPool::Get(int width, int height, RenderTarget::Options options) {
    const auto found = std::find_if(m_Free.begin(), m_Free.end(), [&](const Entry& entry) {
        return SameKind(*entry.target, width, height, options);
    });
    std::unique_ptr<RenderTarget> target;
    if (found != m_Free.end()) {
        target = std::move(found->target);
        m_Free.erase(found);
    } else {
        target = RenderTarget::Create(width, height, options, fmt::format("Temporary {}x{}", width, height));
        if (!target) return nullptr;
    }
    // The target itself lives on the heap, so this pointer survives growth of the list.
    return m_InUse.emplace_back(std::move(target)).get();
}

void RenderTargetPool::Release(RenderTarget* target) {
    const auto found = std::find_if(m_InUse.begin(), m_InUse.end(),
                                    [&](const std::unique_ptr<RenderTarget>& held) { return held.get() == target; });
    // A null target is ignored silently; one that the pool does not hold as in use, such as one
    // released twice, stays where it is.
    if (found == m_InUse.end()) {
        if (target) Log::Error("Render target '{}' was not taken from the pool", target->Name());
        return;
    }
    // Stamped with the frame of the last Collect, from which its idle time is counted.
    m_Free.push_back({std::move(*found), m_Frame});
    m_InUse.erase(found);
}

void RenderTargetPool::Collect(int frame, int unusedFrames) {
    m_Frame = frame;
    // With a limit of 3, a target released at frame 10 survives the collections of frames 11 and
    // 12 and is freed at 13, unless Get took it in between.
    std::erase_if(m_Free, [&](const Entry& entry) { return frame - entry.releasedFrame >= unusedFrames; });
}

Renderer::Renderer(Settings settings) {
    if (s_Instance) Log::Error("A second Renderer replaces the first");
    s_Instance = this;
    for (auto& folder : settings.shaderFolders)
        m_Shaders.AddSearchPath(std::move(folder));

    m_White = Texture::Create(1, 1, TextureFormat::RGBA8, "White");
    std::fill(m_White->Pixels().begin(), m_White->Pixels().end(), std::uint8_t{255});
    m_White->Apply();

    glGenVertexArrays(1, &m_VertexArray);
    glGenBuffers(1, &m_VertexBuffer);
    glGenBuffers(1, &m_IndexBuffer);
    glBindVertexArray(m_VertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    // The index buffer binding is part of the vertex array's state, so it must be bound while the
    // array is and not unbound before it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
    constexpr auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    // Normalised: a colour byte of 255 reaches the shader as 1.0. The locations 0 to 3 must agree
    // with those that VertexAttributes gives to Shader::Compile.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, extra)));
    glBindVertexArray(0);

    // A shader that could not be loaded gives a null material, and its accessor then returns null;
    // construction still goes on.
    m_Default = Material::Create(m_Shaders.Find("UI/Default"), "Default");
    m_Opaque = Material::Create(m_Shaders.Find("UI/Opaque"), "Opaque");
    m_Premultiplied = Material::Create(m_Shaders.Find("UI/Premultiplied"), "Premultiplied");
    m_Blit = Material::Create(m_Shaders.Find("Engine/Blit"), "Blit");
    m_Text = Material::Create(m_Shaders.Find("UI/Text"), "Text");
    m_TextSdf = Material::Create(m_Shaders.Find("UI/TextSdf"), "TextSdf");
    m_Colour = Material::Create(m_Shaders.Find("UI/Colour"), "Colour");
    m_ColourOpaque = Material::Create(m_Shaders.Find("UI/ColourOpaque"), "ColourOpaque");
    m_ShapeColour = Material::Create(m_Shaders.Find("UI/ShapeColour"), "ShapeColour");
    gl::CheckErrors("Renderer");
}

// Matches by shader name, so any material over that shader qualifies, not just the Renderer's own.
// Its values are not compared, but a keyword of its own rules it out.
const Material* Renderer::ColourOf(const Material* material) const {
    if (!material || !material->Keywords().empty()) return nullptr;
    const std::string& shader = material->GetShader().Name();
    return shader == "UI/Default"  ? m_Colour.get()
           : shader == "UI/Opaque" ? m_ColourOpaque.get()
           : shader == "UI/Shape"  ? m_ShapeColour.get()
                                   : nullptr;
}

Renderer::~Renderer() {
    GlyphAtlas::Shutdown();
    // Materials point to their shaders without owning them, so they go before the library is
    // cleared.
    m_Default.reset();
    m_Opaque.reset();
    m_Premultiplied.reset();
    m_Blit.reset();
    m_Text.reset();
    m_TextSdf.reset();
    m_Colour.reset();
    m_ColourOpaque.reset();
    m_ShapeColour.reset();
    m_Pool = {};
    m_Shaders.Clear();
    m_White.reset();
    Material::ResetGlobals();
    glDeleteBuffers(1, &m_IndexBuffer);
    glDeleteBuffers(1, &m_VertexBuffer);
    glDeleteVertexArrays(1, &m_VertexArray);
    // A later Renderer may have taken the place already and must stay registered.
    if (s_Instance == this) s_Instance = nullptr;
}

void Renderer::EndFrame() {
    ++m_Frame;
    m_Pool.Collect(m_Frame, kUnusedFramesBeforeFree);
}

} // namespace engine
