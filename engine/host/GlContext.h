#pragma once

#include <memory>
#include <span>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

/// The window with its OpenGL ES 3.0 context, current on the thread that made it (the main thread). With
/// SDL_VIDEODRIVER=offscreen there is no display and the window is never shown, but the context is real.
class GlContext {
public:
    struct Settings {
        std::string title = "Prismvale";
        int width = 648, height = 1152;
        bool hidden = false;
        bool resizable = true;
    };

    /// Null when there is no display or no GL ES 3; `error` then holds one line that says which.
    static std::unique_ptr<GlContext> Create(const Settings& settings, std::string& error);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    /// The size of the drawable area in pixels.
    glm::ivec2 DrawableSize() const;
    /// The window's size in screen units (pointer positions come in these).
    glm::ivec2 WindowSize() const;
    void SetWindowSize(glm::ivec2 size);
    /// Shows the finished frame.
    void Swap();
    /// Whether ShowParts can show parts of the back buffer alone, leaving the rest of the window as it is.
    bool CanShowParts() const;
    /// Shows only these parts of the back buffer (x, y, width, height in pixels from its bottom-left corner); the
    /// rest of the window keeps what it showed. Only where CanShowParts says so.
    void ShowParts(std::span<const glm::ivec4> parts);
    /// False under the offscreen and dummy video drivers: nothing is shown anywhere.
    bool HasDisplay() const { return m_HasDisplay; }
    /// The SDL window, for engine/host.
    void* NativeWindow() const { return m_Window; }

private:
    GlContext() = default;
    void* m_Window = nullptr;
    void* m_Context = nullptr;
    bool m_HasDisplay = true;
};

} // namespace engine
