/*
 * Opens an SDL window with an OpenGL ES 3 context and puts finished frames on it, either whole by
 * swapping or in parts by a GLX extension looked up at run time. Create has to succeed before
 * anything else is called, and it leaves the context current on the calling thread, which the GL
 * and GLX calls rely on. Host draws into the back buffer first, then calls Swap or ShowParts.
 */
#include "engine/host/GlContext.h"

#include <cstring>
#include <string_view>

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include "engine/render/Gl.h"

namespace engine {

std::unique_ptr<GlContext> GlContext::Create(const Settings& settings, std::string& error) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = fmt::format("No display: {}", SDL_GetError());
        return nullptr;
    }
    // These attributes must be set before the window is created, as SDL picks the window's pixel
    // format from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    // Made early so that each later failure can just return: the destructor releases whichever of
    // window and context was already stored.
    std::unique_ptr<GlContext> context(new GlContext());
    const char* driver = SDL_GetCurrentVideoDriver();
    // No driver name counts as no display too.
    context->m_HasDisplay = driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.hidden || !context->m_HasDisplay) flags |= SDL_WINDOW_HIDDEN;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    SDL_Window* window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          settings.width, settings.height, flags);
    if (!window) {
        error = fmt::format("No window on the display: {}", SDL_GetError());
        return nullptr;
    }
    context->m_Window = window;
    SDL_GLContext gl = SDL_GL_CreateContext(window);
    if (!gl) {
        error = fmt::format("No OpenGL ES 3 on this display: {}", SDL_GetError());
        return nullptr;
    }
    context->m_Context = gl;
    // Stays 0 if the context does not know this query, as before ES 3, so the check below refuses
    // that context as well.
    int major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    if (major < 3) {
        error = "No OpenGL ES 3 on this display";
        return nullptr;
    }
    // Makes Swap wait for the display's refresh. The result is not checked: a driver that refuses
    // still gives a usable context.
    SDL_GL_SetSwapInterval(1);
    return context;
}

GlContext::~GlContext() {
    // The context goes before the window it draws to; either may be null after a Create that
    // failed halfway.
    if (m_Context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_Context));
    if (m_Window) SDL_DestroyWindow(static_cast<SDL_Window*>(m_Window));
}

// Can differ from WindowSize: where one screen unit is two pixels, a 648 x 1152 window has 1296 x
// 2304 here. Host::ToScreen uses the ratio to place pointer events.
glm::ivec2 GlContext::DrawableSize() const {
    glm::ivec2 size{0};
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(m_Window), &size.x, &size.y);
    return size;
}

glm::ivec2 GlContext::WindowSize() const {
    glm::ivec2 size{0};
    SDL_GetWindowSize(static_cast<SDL_Window*>(m_Window), &size.x, &size.y);
    return size;
}

// Takes screen units, as WindowSize returns, not pixels.
void GlContext::SetWindowSize(glm::ivec2 size) {
    SDL_SetWindowSize(static_cast<SDL_Window*>(m_Window), size.x, size.y);
}

// The back buffer's content is undefined after a swap, so the whole window has to be drawn before
// the next one.
void GlContext::Swap() {
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(m_Window));
}

namespace {

// Copying parts of the back buffer to the window, where the context is GLX's and the display offers it: a frame that
// changed a small part of the screen then sends only that part. The calls come from the GL library SDL loaded, so
// that it is not linked; GL's own look-up answers every name, known or not, so it is not asked.
struct SubBufferCopy {
    using Current = void* (*)();
    using Drawable = unsigned long (*)();
    using Strings = const char* (*)(void*, int);
    using Copy = void (*)(void*, unsigned long, int, int, int, int);
    Current display = nullptr;
    Drawable drawable = nullptr;
    // Null means parts cannot be shown; when it is set, the other two are set as well, so callers
    // test only this one.
    Copy copy = nullptr;

    // The look-up runs once, on the first call, and its answer holds for the rest of the process.
    // The context must therefore be current by then.
    static const SubBufferCopy& Get() {
        static const SubBufferCopy calls = [] {
            SubBufferCopy found;
            // RTLD_NOLOAD gives a handle only if the library is in the process already, and null
            // otherwise.
            void* library = dlopen("libGL.so.1", RTLD_LAZY | RTLD_NOLOAD);
            if (!library) return found;
            const auto context = reinterpret_cast<Current>(dlsym(library, "glXGetCurrentContext"));
            const auto display = reinterpret_cast<Current>(dlsym(library, "glXGetCurrentDisplay"));
            const auto strings = reinterpret_cast<Strings>(dlsym(library, "glXQueryExtensionsString"));
            // The library can be loaded while the context was made another way, through EGL for
            // instance; GLX then reports no current context.
            if (!context || !display || !strings || !context() || !display()) return found;
            const char* list = strings(display(), 0);
            const std::string_view extensions = list ? list : "";
            constexpr std::string_view kName = "GLX_MESA_copy_sub_buffer";
            bool has = false;
            // Accepts the name only as a whole word of the space-separated list. In "GLX_A
            // GLX_MESA_copy_sub_buffer" it is found at 6, after a space, and ends at 30, the
            // list's length. A longer name that merely contains it is passed over and the search
            // goes on one character later.
            for (std::size_t at = extensions.find(kName); at != std::string_view::npos && !has;
                 at = extensions.find(kName, at + 1))
                has = (at == 0 || extensions[at - 1] == ' ') &&
                      (at + kName.size() == extensions.size() || extensions[at + kName.size()] == ' ');
            if (!has) return found;
            found.display = display;
            found.drawable = reinterpret_cast<Drawable>(dlsym(library, "glXGetCurrentDrawable"));
            found.copy = reinterpret_cast<Copy>(dlsym(library, "glXCopySubBufferMESA"));
            // All or nothing: one missing function clears the others.
            if (!found.drawable || !found.copy) found = {};
            return found;
        }();
        return calls;
    }
};

} // namespace

bool GlContext::CanShowParts() const {
    // The display is tested first, so an offscreen run never starts the GLX look-up.
    return m_HasDisplay && SubBufferCopy::Get().copy;
}

void GlContext::ShowParts(std::span<const glm::ivec4> parts) {
    const SubBufferCopy& calls = SubBufferCopy::Get();
    if (!calls.copy) return;
    // Asked for on each call, since both belong to whatever context is current now.
    void* display = calls.display();
    const unsigned long drawable = calls.drawable();
    // Empty or negative areas are skipped. No swap takes place, so the back buffer keeps its
    // content.
    for (const glm::ivec4& part : parts)
        if (part.z > 0 && part.w > 0) calls.copy(display, drawable, part.x, part.y, part.z, part.w);
}

} // namespace engine
