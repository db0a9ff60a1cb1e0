#include "engine/host/Host.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>

#include <SDL2/SDL.h>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/host/GlContext.h"
#include "engine/host/Input.h"
#include "engine/host/NativeCalls.h"
#include "engine/host/Preferences.h"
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
// A minimised game runs a frame at least this often (ms), and each such frame steps at most this far (s).
constexpr int kMinimisedWaitMs = 250;
constexpr float kMaxMinimisedStep = 0.25f;

glm::ivec2 FitToDisplay(glm::ivec2 size) {
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) return size;
    return FitWindowToDisplay(size, {bounds.w, bounds.h});
}

} // namespace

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
    // The host handles SIGINT and SIGTERM itself, so that they close the game as its window does.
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
    host->m_Renderer = std::make_unique<Renderer>(Renderer::Settings{host->m_Settings.shaderFolders});
    host->ResizeScreen(host->m_Context->DrawableSize());
    if (!host->m_Settings.dataDir.empty()) {
        // A write cut short by a kill leaves its temporary file behind; nothing else would ever remove it.
        RemoveStaleTemporaries(host->m_Settings.dataDir);
        Preferences::Open(host->m_Settings.dataDir + "/prefs.json");
    }

    s_Signalled = false;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    s_Instance = host.get();
    FrameLoop::AddPhase(Phase::Input, FrameLoop::Callback(host.get(), &Host::OnInputPhase));
    Redraw::AddDrawHooks(Redraw::Hook(host.get(), &Host::OnDrawBegins), {});
    Redraw::Mark();
    return host;
}

Host::~Host() {
    if (!m_Closed) Preferences::Save();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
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
        // Swapping waits for the display where there is one; elsewhere the loop keeps the frame rate itself. A frame
        // that showed nothing new swapped nothing: the host sleeps until the next frame is due or the window has
        // news (a finger, a key), which then runs at once, so that a tap after a long rest answers in that frame.
        double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - last) / frequency;
        if (elapsed < frameTime) {
            const auto wait = static_cast<int>((frameTime - elapsed) * 1000.0);
            if (Redraw::LastFrameDrew())
                SDL_Delay(static_cast<Uint32>(wait));
            else if (wait > 0)
                SDL_WaitEventTimeout(nullptr, wait);
            elapsed = static_cast<double>(SDL_GetPerformanceCounter() - last) / frequency;
        }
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
    FrameLoop::Step(step);
    // A frame that drew nothing leaves the last one on the screen and in the window. Without a display nothing is
    // shown; the frame stays in the screen target for read-back.
    if (Redraw::LastFrameDrew() && m_Context->HasDisplay()) {
        Graphics::Blit(*m_Screen->ColorTexture(), *m_Window);
        m_Context->Swap();
    }
    m_Renderer->EndFrame();
    if (s_Signalled) Close();
}

void Host::OnDrawBegins() {
    if (m_Screen) m_Screen->Clear({0, 0, 0, 1});
}

void Host::OnInputPhase() {
    Input::BeginFrame();
    NativeCalls::Deliver();
}

void Host::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            Close();
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
            case SDL_WINDOWEVENT_MINIMIZED:
                SetPaused(true);
                break;
            case SDL_WINDOWEVENT_RESTORED:
                SetPaused(false);
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                KeepShape({event.window.data1, event.window.data2});
                ResizeScreen(m_Context->DrawableSize());
                break;
            case SDL_WINDOWEVENT_CLOSE:
                Close();
                break;
            default:
                break;
            }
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
            if (event.key.keysym.sym == SDLK_ESCAPE && !event.key.repeat) Input::QueueBack();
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
    const glm::vec2 scale = glm::vec2(ScreenSize()) / glm::max(glm::vec2(m_WindowSize), glm::vec2(1.0f));
    return {windowX * scale.x, static_cast<float>(ScreenSize().y) - windowY * scale.y};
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

void Host::ResizeScreen(glm::ivec2 size) {
    size = glm::max(size, glm::ivec2(1));
    if (m_Screen && m_Screen->Width() == size.x && m_Screen->Height() == size.y) return;
    m_Screen = RenderTarget::Create(size.x, size.y, "Screen");
    if (!m_Window) m_Window = RenderTarget::ForWindow(size.x, size.y);
    m_Window->SetWindowSize(size.x, size.y);
    Screen::Set(m_Screen.get(), size);
    Camera::SetScreenSize(size);
    Redraw::Mark();
}

bool Host::IsMinimised() const {
    return (SDL_GetWindowFlags(static_cast<SDL_Window*>(m_Context->NativeWindow())) & SDL_WINDOW_MINIMIZED) != 0;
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
