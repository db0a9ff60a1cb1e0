#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {
class Host;
class Object;
} // namespace engine

namespace tools {

class NetFaults;

/// Plays the game from commands, one a line, each answered with one line of JSON (the commands and their answers are
/// in tools/drive/README.md). Frames run only inside commands, 1/60 s of game time each, as fast as they can, but no
/// faster than real time while a transfer outlasts the wait for the work beside each frame. Fingers go into the same
/// input queue as the window's. Positions are window pixels from the top-left corner. Main thread.
class Driver {
public:
    static constexpr float kStep = 1.0f / 60;

    using CommandWords = std::vector<std::string_view>;
    /// One command: its name, the forms its arguments take ("X Y | NAME" is two forms; "off|flaky|down" one word of
    /// three choices), what runs it (given the command's words, its name first) and one line of what it does.
    struct Command {
        std::string_view name;
        std::string_view arguments;
        std::string (Driver::*run)(const CommandWords& words);
        std::string_view help;
    };
    /// Every command, in the order of tools/drive/README.md.
    static std::span<const Command> Commands();
    /// A command's forms as written out in full: "tap X Y", "tap NAME", ...
    static std::vector<std::string> Forms(const Command& command);

    /// `faults`: the tap on the game's own content server that `net` switches; none when the game serves nothing.
    /// While it lives, the game's elapsed and wall clocks follow its frames.
    explicit Driver(engine::Host& host, std::shared_ptr<NetFaults> faults = nullptr);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    /// Runs one command; returns its answer without the line end. An empty or blank line is an error answer too.
    std::string Execute(std::string_view line);
    /// After `quit` (or once the game has closed): the caller stops reading and exits with 0.
    bool Finished() const { return m_Finished; }

    /// One frame, paced as above.
    void Frame();
    /// What a frame came to: its time from its start until its drawing finished (pacing and the wait for the work it
    /// set going beside it left out), the main thread's and the whole process's processor time in that, and whether
    /// it presented a picture and, if so, whether only parts of the screen.
    struct FrameRecord {
        double ms = 0, cpuMs = 0, processCpuMs = 0;
        bool presented = false, partial = false;
    };
    /// Called after each frame, once it is counted and before the next starts: outside every frame's time, with the
    /// work the frame set going beside it ended, and the frame's render counts still readable. A benchmark draws its
    /// own frames between the game's there. Empty: none.
    void ObserveFrames(std::function<void(const FrameRecord&)> observer) { m_Observer = std::move(observer); }
    /// The window's size in pixels.
    glm::ivec2 ScreenSize() const;
    /// The poor connection that `net` switches; none when the game serves nothing.
    const NetFaults* Faults() const { return m_NetFaults.get(); }

    /// The object's box on the screen: x, y, width, height in window pixels from the top-left corner. A UI object's
    /// is its rectangle's; any other object is a point where its position shows through the main camera, and none
    /// when there is no camera.
    static std::optional<glm::vec4> ScreenRect(const engine::Object& object);
    /// The first active object, in tree order, with that name or a component of that class.
    static engine::Object* FindActive(std::string_view nameOrClass);

private:
    struct FrameStats {
        int frames = 0;
        /// Frames that drew and showed a picture, and frames with nothing new to show, which drew nothing.
        int presented = 0, skipped = 0;
        /// Of the frames presented, those that drew only the part of the screen that changed, and the screens'
        /// worth of pixels that all presented frames drew.
        int partial = 0;
        double screensDrawn = 0;
        std::vector<double> frameMs;
        /// The main thread's processor time in each frame: the game's own work, rasterising threads left out.
        std::vector<double> cpuMs;
        /// The most draw calls of a frame, and all of them.
        int drawCalls = 0;
        std::int64_t allDrawCalls = 0;
        std::size_t uploadedBytes = 0;
        /// Pixels covered by the drawn triangles, and draws that an opaque rectangle hid, in all the frames.
        double coveredPixels = 0;
        std::int64_t hiddenDraws = 0;
    };

    enum class PictureList { Gallery, Daily };

    /// The commands; each answers one line, and a failure when its words do not fit its forms.
    std::string Step(const CommandWords& words);
    std::string Wait(const CommandWords& words);
    std::string Tap(const CommandWords& words);
    std::string Finger(const CommandWords& words);
    std::string AppKey(const CommandWords& words);
    std::string Tree(const CommandWords& words);
    std::string State(const CommandWords& words);
    std::string Open(const CommandWords& words);
    std::string Rooms(const CommandWords& words);
    std::string Numbers(const CommandWords& words);
    std::string Paint(const CommandWords& words);
    std::string Bucket(const CommandWords& words);
    std::string Where(const CommandWords& words);
    std::string Stats(const CommandWords& words);
    std::string Shot(const CommandWords& words);
    std::string Net(const CommandWords& words);
    std::string RunMonkey(const CommandWords& words);
    std::string LogLine(const CommandWords& words);
    std::string Help(const CommandWords& words);
    std::string Quit(const CommandWords& words);
    /// "usage: " and the named command's forms.
    static std::string Usage(std::string_view name);

    /// A finger down at a point of the input, a frame, up, a frame.
    void TapAt(glm::vec2 input);
    /// Asks for the first or the next page of a picture list and runs frames until it comes; false when it did not.
    bool AskListPage(PictureList list, bool first);
    glm::vec2 ToInput(glm::vec2 window) const;
    /// Runs frames while the paint view zooms or pans by itself, a few seconds at most.
    void SettleView();
    bool RunUntil(std::string_view name, bool present, float seconds);
    std::optional<glm::vec2> TargetCentre(std::string_view target, std::string& error) const;

    engine::Host& m_Host;
    std::shared_ptr<NetFaults> m_NetFaults;
    FrameStats m_Stats;
    std::optional<std::chrono::steady_clock::time_point> m_LastFrame;
    /// Whether the last frame's wait for the work beside it ran out while some still ran.
    bool m_LeftRunning = false;
    /// Game time in milliseconds, for clocks read from any thread.
    std::atomic<std::int64_t> m_GameMilliseconds = 0;
    /// Where each finger that `down` put on the screen was last queued, in the input's coordinates.
    std::unordered_map<int, glm::vec2> m_Fingers;
    std::function<void(const FrameRecord&)> m_Observer;
    bool m_Finished = false;
};

} // namespace tools
