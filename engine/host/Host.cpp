#include "engine/host/Host.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <optional>

#include <SDL2/SDL.h>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/host/GlContext.h"
#include "engine/host/Input.h"
#include "engine/host/NativeCalls.h"
#include "engine/host/Preferences.h"
#include "engine/media/Image.h"
#include "engine/render/Gl.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/Camera.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Redraw.h"

namespace engine {

namespace {

std::atomic<bool> s_Signalled{false};

void OnSignal(int) {
    s_Signalled = true;
}

// Room left on the display for the window's frame and the desktop's panels.
constexpr int kDisplayMargin = 48;
// The longest step a frame takes, however long the last one took (a debugger stop, a dragged window).
constexpr float kMaxStep = 0.1f;
// Frames that draw nothing run at least this often (s): the game's timers, tweens and transfers go on meanwhile.
constexpr double kIdleFrame = 0.05;
// A minimised game runs a frame at least this often (ms), and each such frame steps at most this far (s).
constexpr int kMinimisedWaitMs = 250;
constexpr float kMaxMinimisedStep = 0.25f;

glm::ivec2 FitToDisplay(glm::ivec2 size) {
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) return size;
    return FitWindowToDisplay(size, {bounds.w, bounds.h});
}

// The signals that close the game as its window does.
constexpr int kCloseSignals[] = {SIGINT, SIGTERM, SIGHUP};

} // namespace

void ShowErrorBox(const std::string& title, const std::string& message) {
    // Needs no initialised video: the box opens its own connection to the display. Without a display (or, on X11,
    // without the server's core fonts) it fails, and the caller's line on standard error is all there is.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) != 0)
        Log::Warning("No message box: {}", SDL_GetError());
}

glm::ivec4 LetterboxRect(glm::ivec2 screen, glm::ivec2 drawable) {
    screen = glm::max(screen, glm::ivec2(1));
    drawable = glm::max(drawable, glm::ivec2(1));
    const double scale =
        std::min(static_cast<double>(drawable.x) / screen.x, static_cast<double>(drawable.y) / screen.y);
    const glm::ivec2 size = glm::clamp(
        glm::ivec2(static_cast<int>(std::lround(screen.x * scale)), static_cast<int>(std::lround(screen.y * scale))),
        glm::ivec2(1), drawable);
    return {(drawable.x - size.x) / 2, (drawable.y - size.y) / 2, size.x, size.y};
}

glm::ivec2 FitWindowToDisplay(glm::ivec2 wanted, glm::ivec2 display) {
    wanted = glm::max(wanted, glm::ivec2(1));
    const glm::vec2 room = glm::vec2(display - kDisplayMargin);
    const float scale = std::min({1.0f, room.x / static_cast<float>(wanted.x), room.y / static_cast<float>(wanted.y)});
    if (scale >= 1.0f || scale <= 0.0f) return wanted;
    return {std::max(1, static_cast<int>(std::lround(static_cast<float>(wanted.x) * scale))),
            std::max(1, static_cast<int>(std::lround(static_cast<float>(wanted.y) * scale)))};
}

std::unique_ptr<Host> Host::Create(HostSettings settings, std::string& error) {
    if (s_Instance) {
        error = "A host is running already";
        return nullptr;
    }
    // The host handles SIGINT, SIGTERM and SIGHUP itself, so that they close the game as its window does.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = fmt::format("No display: {}", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<Host> host(new Host());
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool offscreen = driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy");
    const glm::ivec2 size = offscreen ? settings.size : FitToDisplay(settings.size);
    host->m_Context = GlContext::Create(
        {.title = settings.title, .width = size.x, .height = size.y, .hidden = settings.hidden}, error);
    if (!host->m_Context) return nullptr;
    host->m_Settings = std::move(settings);
    host->m_WindowSize = host->m_Context->WindowSize();
    if (!host->m_Settings.iconFile.empty()) host->SetIcon(host->m_Settings.iconFile);
    host->m_Renderer = std::make_unique<Renderer>(Renderer::Settings{host->m_Settings.shaderFolders});
    host->ResizeScreen(host->m_Context->DrawableSize());
    if (!host->m_Settings.dataDir.empty()) {
        // A write cut short by a kill leaves its temporary file behind; nothing else would ever remove it.
        RemoveStaleTemporaries(host->m_Settings.dataDir);
        Preferences::Open(host->m_Settings.dataDir + "/prefs.json");
    }

    s_Signalled = false;
    for (const int signal : kCloseSignals)
        std::signal(signal, OnSignal);
    s_Instance = host.get();
    FrameLoop::AddPhase(Phase::Input, FrameLoop::Callback(host.get(), &Host::OnInputPhase));
    Redraw::Mark();
    return host;
}

Host::~Host() {
    if (!m_Closed) Preferences::Save();
    for (const int signal : kCloseSignals)
        std::signal(signal, SIG_DFL);
    Screen::Set(nullptr, {0, 0});
    m_Screen.reset();
    m_Window.reset();
    m_Renderer.reset();
    m_Context.reset();
    Input::Reset();
    if (s_Instance == this) s_Instance = nullptr;
}

int Host::Run() {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const double frameTime = 1.0 / std::max(1, m_Settings.frameRate);
    Uint64 last = SDL_GetPerformanceCounter();
    float step = static_cast<float>(frameTime);
    while (!m_Closed) {
        if (m_Paused && IsMinimised()) {
            // Minimised, the game runs a few frames a second, which draw nothing, and otherwise sleeps until the
            // window has news; a signal still ends it within one wait.
            SDL_WaitEventTimeout(nullptr, kMinimisedWaitMs);
            const double waited = static_cast<double>(SDL_GetPerformanceCounter() - last) / frequency;
            last = SDL_GetPerformanceCounter();
            Frame(std::min(static_cast<float>(waited), kMaxMinimisedStep));
            step = static_cast<float>(frameTime);
            continue;
        }
        Frame(step);
        const std::optional<double> nextChange = Redraw::TakeNextChange();
        // Swapping waits for the display where there is one; elsewhere the loop keeps the frame rate itself.
        double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - last) / frequency;
        if (Redraw::LastFrameDrew()) {
            if (elapsed < frameTime) SDL_Delay(static_cast<Uint32>((frameTime - elapsed) * 1000.0));
        } else {
            // A frame that showed nothing new swapped nothing. The next one runs when the window has news (a finger,
            // a key), at once, so that a tap after a long rest answers in that frame; or when a slow loop next changes
            // what is drawn; or at the latest after an idle frame's time, for the game's timers and transfers.
            double wait = kIdleFrame - elapsed;
            if (nextChange) wait = std::min(wait, *nextChange - Time::unscaledTime() - elapsed);
            wait = std::max(wait, frameTime - elapsed);
            if (wait > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(wait * 1000.0)));
        }
        elapsed = static_cast<double>(SDL_GetPerformanceCounter() - last) / frequency;
        last = SDL_GetPerformanceCounter();
        step = std::min(static_cast<float>(elapsed), kMaxStep);
    }
    return 0;
}

void Host::Frame(float step) {
    PumpEvents();
    if (m_Closed) return;
    if (m_Paused) {
        // In the background the game goes on but draws nothing; the window and the screen keep the last frame.
        FrameLoop::Step(step, false);
        m_Renderer->EndFrame();
        if (s_Signalled) Close();
        return;
    }
    // The cameras' drawer clears the screen once, with the first camera or overlay that draws.
    FrameLoop::Step(step);
    // A frame that drew nothing leaves the last one on the screen and in the window. Without a display nothing is
    // shown; the frame stays in the screen target for read-back.
    if (Redraw::LastFrameDrew() && m_Context->HasDisplay() && !ShowChangedParts()) {
        ShowScreen();
        m_Context->Swap();
    }
    m_Renderer->EndFrame();
    if (s_Signalled) Close();
}

void Host::OnInputPhase() {
    Input::BeginFrame();
    NativeCalls::Deliver();
}

void Host::OnWindowEvent(int change, glm::ivec2 size) {
    switch (change) {
    case SDL_WINDOWEVENT_MINIMIZED:
        SetPaused(true);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        SetPaused(false);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (m_Fullscreen)
            m_WindowSize = size;
        else
            KeepShape(size);
        ResizeScreen(m_Context->DrawableSize());
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        // The window lost what it showed (uncovered without a compositor): the next frame shows all of it.
        Redraw::Mark();
        break;
    case SDL_WINDOWEVENT_CLOSE:
        Close();
        break;
    default:
        break;
    }
}

void Host::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            Close();
            break;
        case SDL_WINDOWEVENT:
            OnWindowEvent(event.window.event, {event.window.data1, event.window.data2});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID) break;
            m_MouseDown = event.type == SDL_MOUSEBUTTONDOWN;
            Input::Queue(0, m_MouseDown ? TouchChange::Down : TouchChange::Up,
                         ToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            break;
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            const glm::vec2 position = ToScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            Input::SetPointer(position);
            if (m_MouseDown) Input::Queue(0, TouchChange::Move, position);
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
            const float direction = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            Input::QueueScroll(glm::vec2(event.wheel.preciseX, event.wheel.preciseY) * direction,
                               Input::PointerPosition());
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const glm::vec2 position = ToScreen(event.tfinger.x * static_cast<float>(m_WindowSize.x),
                                                event.tfinger.y * static_cast<float>(m_WindowSize.y));
            const int finger = FingerFor(event.tfinger.fingerId);
            const TouchChange change = event.type == SDL_FINGERDOWN ? TouchChange::Down
                                       : event.type == SDL_FINGERUP ? TouchChange::Up
                                                                    : TouchChange::Move;
            Input::Queue(finger, change, position);
            if (change == TouchChange::Up)
                std::erase_if(m_Fingers, [&](const auto& pair) { return pair.first == event.tfinger.fingerId; });
            break;
        }
        case SDL_KEYDOWN:
            if (event.key.repeat) break;
            if (event.key.keysym.sym == SDLK_ESCAPE) Input::QueueBack();
            if (event.key.keysym.sym == SDLK_F11) SetFullscreen(!m_Fullscreen);
            break;
        default:
            break;
        }
    }
    if (s_Signalled && !m_Closed) Close();
}

int Host::FingerFor(long long touchFinger) {
    for (const auto& [finger, id] : m_Fingers)
        if (finger == touchFinger) return id;
    // The lowest id that neither the mouse (0) nor another finger holds.
    int id = 1;
    while (std::any_of(m_Fingers.begin(), m_Fingers.end(), [&](const auto& pair) { return pair.second == id; }))
        ++id;
    m_Fingers.emplace_back(touchFinger, id);
    return id;
}

glm::vec2 Host::ToScreen(float windowX, float windowY) const {
    // Window units to drawable pixels, then into the screen's rectangle there.
    const glm::vec2 pixels =
        glm::vec2(windowX, windowY) * glm::vec2(m_Drawable) / glm::max(glm::vec2(m_WindowSize), glm::vec2(1.0f));
    const glm::vec2 scale = glm::vec2(ScreenSize()) / glm::max(glm::vec2(m_View.z, m_View.w), glm::vec2(1.0f));
    return {(pixels.x - static_cast<float>(m_View.x)) * scale.x,
            static_cast<float>(ScreenSize().y) - (pixels.y - static_cast<float>(m_View.y)) * scale.y};
}

void Host::SetFullscreen(bool fullscreen) {
    if (fullscreen == m_Fullscreen || !m_Context->HasDisplay()) return;
    auto* window = static_cast<SDL_Window*>(m_Context->NativeWindow());
    if (SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning("Cannot switch to {}: {}", fullscreen ? "fullscreen" : "the window", SDL_GetError());
        return;
    }
    m_Fullscreen = fullscreen;
    m_WindowSize = m_Context->WindowSize();
    ResizeScreen(m_Context->DrawableSize());
}

void Host::SetIcon(const std::string& file) {
    const auto bytes = ReadFile(file);
    auto image = bytes ? DecodeImage(*bytes, file) : std::nullopt;
    if (!image) return;
    // SDL wants the top row first.
    const std::size_t row = static_cast<std::size_t>(image->width) * 4;
    std::vector<std::uint8_t> topDown(image->pixels.size());
    for (int y = 0; y < image->height; ++y)
        std::copy_n(image->pixels.data() + static_cast<std::size_t>(image->height - 1 - y) * row, row,
                    topDown.data() + static_cast<std::size_t>(y) * row);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(topDown.data(), image->width, image->height, 32,
                                                              static_cast<int>(row), SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(static_cast<SDL_Window*>(m_Context->NativeWindow()), surface);
    SDL_FreeSurface(surface);
}

void Host::KeepShape(glm::ivec2 windowSize) {
    const float aspect = static_cast<float>(m_Settings.size.x) / static_cast<float>(m_Settings.size.y);
    glm::ivec2 kept = windowSize;
    // The side the user dragged more leads; the other follows it.
    if (std::abs(windowSize.x - m_WindowSize.x) >= std::abs(windowSize.y - m_WindowSize.y))
        kept.y = static_cast<int>(std::lround(windowSize.x / aspect));
    else
        kept.x = static_cast<int>(std::lround(windowSize.y * aspect));
    kept = glm::max(kept, glm::ivec2(1));
    m_WindowSize = kept;
    if (kept != windowSize) m_Context->SetWindowSize(kept);
}

void Host::ResizeScreen(glm::ivec2 drawable) {
    drawable = glm::max(drawable, glm::ivec2(1));
    m_Drawable = drawable;
    // In a window the screen is the whole drawable area, whose shape KeepShape holds; fullscreen shows the screen in
    // the game's own shape, as large as the display allows.
    m_View = m_Fullscreen ? LetterboxRect(m_Settings.size, drawable) : glm::ivec4(0, 0, drawable.x, drawable.y);
    if (!m_Window) m_Window = RenderTarget::ForWindow(drawable.x, drawable.y);
    m_Window->SetWindowSize(drawable.x, drawable.y);
    const glm::ivec2 size(m_View.z, m_View.w);
    // The window's new area shows nothing until a frame is drawn into it.
    Redraw::Mark();
    if (m_Screen && m_Screen->Width() == size.x && m_Screen->Height() == size.y) return;
    m_Screen = RenderTarget::Create(size.x, size.y, "Screen");
    Screen::Set(m_Screen.get(), size);
    Camera::SetScreenSize(size);
}

bool Host::ShowChangedParts() {
    // A frame that drew parts of the screen copies just those into the window, where the display can show parts
    // alone: the rest of the window keeps the last frame, which the screen holds there too.
    const std::optional<Redraw::Areas>& areas = Redraw::LastFrameAreas();
    if (!areas || m_View != glm::ivec4(0, 0, m_Drawable.x, m_Drawable.y) || !m_Context->CanShowParts()) return false;
    std::vector<IntRect> parts;
    std::vector<glm::ivec4> shown;
    for (const Redraw::Area& area : *areas) {
        parts.push_back({area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0});
        shown.emplace_back(area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0);
    }
    m_Window->SetDrawAreas(std::move(parts));
    Graphics::Blit(*m_Screen->ColorTexture(), *m_Window);
    m_Window->SetDrawArea(std::nullopt);
    m_Context->ShowParts(shown);
    return true;
}

void Host::ShowScreen() {
    if (m_View == glm::ivec4(0, 0, m_Drawable.x, m_Drawable.y)) {
        Graphics::Blit(*m_Screen->ColorTexture(), *m_Window);
        return;
    }
    // Fullscreen: black bars, and the screen copied into its rectangle (rows count from the bottom here).
    m_Window->Clear({0, 0, 0, 1});
    m_Screen->Bind();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const int bottom = m_Drawable.y - m_View.y - m_View.w;
    glBlitFramebuffer(0, 0, m_Screen->Width(), m_Screen->Height(), m_View.x, bottom, m_View.x + m_View.z,
                      bottom + m_View.w, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool Host::IsMinimised() const {
    return (SDL_GetWindowFlags(static_cast<SDL_Window*>(m_Context->NativeWindow())) & SDL_WINDOW_MINIMIZED) != 0;
}

void Host::MoveToBack() {
    SDL_Window* window = static_cast<SDL_Window*>(m_Context->NativeWindow());
    const bool shown =
        m_Context->HasDisplay() && !m_Settings.hidden && window && (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) != 0;
    if (!shown) {
        SetPaused(true);
        return;
    }
    // The minimise arrives as a window event; pausing before it would leave a window that draws nothing and answers
    // nothing while it is still on the screen.
    SDL_MinimizeWindow(window);
}

glm::ivec2 Host::ScreenSize() const {
    return m_Screen ? glm::ivec2(m_Screen->Width(), m_Screen->Height()) : glm::ivec2(0);
}

void Host::SetPaused(bool paused) {
    if (paused == m_Paused || m_Closed) return;
    m_Paused = paused;
    // Back in front, the window shows the game as it is now.
    if (!paused) Redraw::Mark();
    FrameLoop::SendApplicationPause(paused);
    if (paused) Preferences::Save();
}

void Host::Close() {
    if (m_Closed) return;
    SetPaused(true);
    Preferences::Save();
    m_Closed = true;
    FrameLoop::SendApplicationQuit();
}

Bytes Host::ReadScreen() const {
    return m_Screen->ReadPixels();
}

} // namespace engine
