/*
 * Wraps a GL framebuffer, either one with a colour texture of its own or the window's, and records
 * when its pixels may have changed. Bind and Clear report to RenderChanges and to the colour
 * texture, and share the remembered clear colour: Bind forgets it, Clear compares against it.
 * Temporary targets come from the Renderer's pool, so those two calls need a living Renderer.
 */
#include "engine/render/RenderTarget.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/render/Gl.h"
#include "engine/render/RenderChanges.h"
#include "engine/render/Renderer.h"

namespace engine {

std::unique_ptr<RenderTarget> RenderTarget::Create(int width, int height, Options options, std::string name) {
    ENGINE_ASSERT_MAIN_THREAD();
    auto texture = Texture::Create(width, height, options.alpha ? TextureFormat::RGBA8 : TextureFormat::RGB24,
                                   {.filter = options.filter, .wrap = options.wrap, .keepPixels = false}, name);
    if (!texture) return nullptr;
    std::unique_ptr<RenderTarget> target(new RenderTarget());
    target->m_Name = std::move(name);
    target->m_Width = width;
    target->m_Height = height;
    target->m_Options = options;
    target->m_Texture = std::move(texture);
    glGenFramebuffers(1, &target->m_Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target->m_Framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->m_Texture->GlName(), 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Returning null destroys the target, and its destructor deletes the framebuffer made above.
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("Render target '{}' ({}x{}) is incomplete: 0x{:04x}", target->m_Name, width, height, status);
        return nullptr;
    }
    return target;
}

std::unique_ptr<RenderTarget> RenderTarget::ForWindow(int width, int height) {
    ENGINE_ASSERT_MAIN_THREAD();
    // The texture stays null, which is what IsWindow tests, and the framebuffer name stays 0, GL's
    // default framebuffer.
    std::unique_ptr<RenderTarget> target(new RenderTarget());
    target->m_Name = "Window";
    target->m_Width = width;
    target->m_Height = height;
    return target;
}

RenderTarget* RenderTarget::GetTemporary(int width, int height, Options options) {
    ENGINE_ASSERT_MAIN_THREAD();
    return Renderer::Instance().TargetPool().Get(width, height, options);
}

void RenderTarget::ReleaseTemporary(RenderTarget* target) {
    ENGINE_ASSERT_MAIN_THREAD();
    Renderer::Instance().TargetPool().Release(target);
}

RenderTarget::~RenderTarget() {
    ENGINE_ASSERT_MAIN_THREAD();
    if (m_Framebuffer) glDeleteFramebuffers(1, &m_Framebuffer);
}

void RenderTarget::SetWindowSize(int width, int height) {
    // The size of any other target is fixed by its texture.
    if (!IsWindow()) return;
    m_Width = width;
    m_Height = height;
}

void RenderTarget::Bind() const {
    ENGINE_ASSERT_MAIN_THREAD();
    // Bound to be drawn into.
    RenderChanges::MarkDrawn(IsWindow());
    // Raises the texture's change count, which enters the ChangeDigest of the materials that hold
    // it.
    if (m_Texture) m_Texture->MarkChanged();
    // Draws may follow, so the next Clear counts as a change even when its colour is the same.
    m_ClearedTo.reset();
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    glViewport(0, 0, m_Width, m_Height);
}

void RenderTarget::Clear(const glm::vec4& color) const {
    ENGINE_ASSERT_MAIN_THREAD();
    // A mask cleared every frame whether or not anything drew into it stays as it was.
    if (m_ClearedTo != color) {
        RenderChanges::MarkDrawn(IsWindow());
        if (m_Texture) m_Texture->MarkChanged();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    glViewport(0, 0, m_Width, m_Height);
    glClearColor(color.r, color.g, color.b, color.a);
    // Cleared to black before and again now, the whole target is still black and the colour stays
    // remembered; after red, only the areas turn black, so no single colour holds.
    if (!m_DrawAreas.empty()) {
        // Only those parts are cleared: the whole is of that colour only when it was before.
        if (m_ClearedTo != color) m_ClearedTo.reset();
        glEnable(GL_SCISSOR_TEST);
        for (const IntRect& area : m_DrawAreas) {
            // GL rejects a negative scissor size with an error and would keep the previous
            // rectangle.
            glScissor(area.x, area.y, std::max(area.width, 0), std::max(area.height, 0));
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    m_ClearedTo = color;
    // glClear obeys the scissor test, so one left enabled would cut this full clear short.
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT);
}

Bytes RenderTarget::ReadPixels() const {
    ENGINE_ASSERT_MAIN_THREAD();
    Bytes pixels(static_cast<std::size_t>(m_Width) * m_Height * 4);
    // The framebuffer stays bound afterwards and the viewport is untouched, so a draw that follows
    // must Bind its own target first.
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_Width, m_Height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    gl::CheckErrors("RenderTarget::ReadPixels");
    return pixels;
}

glm::u8vec4 RenderTarget::ReadPixel(int x, int y) const {
    glm::u8vec4 pixel{0};
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
    return pixel;
}

} // namespace engine
