#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Bytes.h"
#include "engine/core/Handle.h"

namespace engine {

class GlContext;
class Renderer;
class RenderTarget;

/// What the host needs to start; app/ fills it from the flags.
struct HostSettings {
    std::string title = "Prismvale";
    /// The window's size; a smaller one of the same shape when the display is smaller.
    glm::ivec2 size{648, 1152};
    /// The data folder: `prefs.json` is read from and written to it. Must exist.
    std::string dataDir;
    /// Folders with the shader sources, searched in order.
    std::vector<std::string> shaderFolders;
    /// Never shown (the driver, tests).
    bool hidden = false;
    /// A PNG that the window shows as its icon (in the title bar, the task bar and the window switcher); none when
    /// empty or unreadable.
    std::string iconFile;
    int frameRate = 60;
};

/// Shows a message box with an error, for a failure that would otherwise reach only a terminal that a menu launch
/// does not have. Returns when the box is closed, at once when there is no display. Main thread.
void ShowErrorBox(const std::string& title, const std::string& message);

/// Where a screen of `screen`'s shape is shown in a drawable area of size `drawable`: as large as fits, centred, in
/// pixels from the top-left corner (x, y, width, height). Fullscreen leaves bars beside or above the screen.
glm::ivec4 LetterboxRect(glm::ivec2 screen, glm::ivec2 drawable);

/// The window size for a wanted size on a display of that usable size: the same, or smaller with the same shape
/// when the display (less room for the window's frame) is smaller.
glm::ivec2 FitWindowToDisplay(glm::ivec2 wanted, glm::ivec2 display);

/// The application: the window with its GL context, the renderer, the frame's screen target, input, preferences and
/// the native message queue. It runs frames through the scene's FrameLoop, in whose input phase it turns queued
/// events into the touch list and delivers native messages; cameras draw into Screen::Target(), which is shown when
/// the frame ends. A frame with nothing new to show (Redraw) draws and shows nothing, and Run then sleeps until the
/// next frame is due or an event arrives.
///
/// On a desktop the window behaves as the phone does: minimising pauses and restoring resumes; losing focus does not
/// pause. Closing the window, SIGTERM, SIGINT and SIGHUP (the terminal was closed) deliver a pause (unless paused
/// already), then write the preferences, then send the quit, and Run returns. F11 switches between the window and
/// fullscreen, where the screen keeps its shape between black bars. Main thread only; one Host at a time.
class Host : public Tracked {
public:
    /// Null when there is no display or no GL ES 3; `error` then holds one line saying which.
    static std::unique_ptr<Host> Create(HostSettings settings, std::string& error);
    ~Host() override;

    static Host* Instance() { return s_Instance; }

    /// Runs frames at the frame rate until the window is closed or a signal arrives; returns the exit code.
    int Run();
    /// One frame of `step` seconds: events, the FrameLoop, showing the frame.
    void Frame(float step);
    /// Handles the window's waiting events (also done by Frame).
    void PumpEvents();

    /// Pauses or resumes as minimising and restoring do: the pause reaches every component, then the preferences
    /// are written. Nothing happens when the state does not change.
    /// While paused a frame runs the game but draws nothing; while also minimised, Run sleeps between a few frames a
    /// second.
    void SetPaused(bool paused);
    bool IsPaused() const { return m_Paused; }
    bool IsMinimised() const;
    /// Sends the game to the background, as a phone's home key does. A shown window is minimised: the pause follows
    /// from that, and restoring the window resumes; where the desktop cannot minimise it (no window manager), the
    /// game runs on. Without a shown window (hidden, offscreen) the game pauses until SetPaused(false).
    void MoveToBack();
    /// Closes as the window's close button does: pause, preferences, quit. Run returns after the current frame.
    void Close();
    bool IsClosed() const { return m_Closed; }
    /// Fills the display (keeping the screen's shape) or goes back to the window, as F11 does.
    void SetFullscreen(bool fullscreen);
    bool IsFullscreen() const { return m_Fullscreen; }

    /// The frame as drawn so far, RGBA8 with row 0 at the bottom.
    Bytes ReadScreen() const;
    glm::ivec2 ScreenSize() const;
    GlContext& Context() const { return *m_Context; }

private:
    Host() = default;
    void OnInputPhase();
    /// One change of the window's (an SDL window event id) with the size it carries.
    void OnWindowEvent(int change, glm::ivec2 size);
    void ResizeScreen(glm::ivec2 drawable);
    void SetIcon(const std::string& file);
    void ShowScreen();
    /// Shows only the parts of the screen the last frame drew, when it drew parts and the window can show them
    /// alone; false when the whole screen is to be shown.
    bool ShowChangedParts();
    void KeepShape(glm::ivec2 windowSize);
    glm::vec2 ToScreen(float windowX, float windowY) const;
    int FingerFor(long long touchFinger);

    static inline Host* s_Instance = nullptr;

    HostSettings m_Settings;
    std::unique_ptr<GlContext> m_Context;
    std::unique_ptr<Renderer> m_Renderer;
    std::unique_ptr<RenderTarget> m_Screen, m_Window;
    glm::ivec2 m_WindowSize{0, 0};
    /// Where the screen lies in the drawable area, from its top-left corner: all of it but in fullscreen.
    glm::ivec4 m_View{0, 0, 1, 1};
    glm::ivec2 m_Drawable{1, 1};
    bool m_Paused = false, m_Closed = false, m_MouseDown = false, m_Fullscreen = false;
    /// Finger ids of the touch screen's fingers, by SDL finger.
    std::vector<std::pair<long long, int>> m_Fingers;
};

} // namespace engine
