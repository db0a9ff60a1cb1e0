/*
 * Plays the game by lines of text. Execute splits a line into words, finds the command in the
 * table that Commands returns and calls its method, which answers with one line of JSON: ok and
 * its results, or an error. The game moves on in Frame, which steps the host by kStep, settles the
 * background work and adds to the figures that Stats hands out; commands that wait, tap or paint
 * call it as often as they need. While a Driver lives, the game's elapsed and wall clocks follow
 * these frames and not real time.
 */
#include "tools/drive/Driver.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <thread>
#include <unordered_map>

#include <time.h>

#include "engine/core/BackgroundWork.h"
#include "engine/core/Dates.h"
#include "engine/core/Fields.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "engine/host/Input.h"
#include "engine/media/Image.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderStats.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Redraw.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "framework/runtime/core/TimeCenter.h"
#include "framework/ui/windows/UIManager.h"
#include "game/core/catalogue/NetConfigDataLoadHelper.h"
#include "game/core/data/DataHelper.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/loading/TextureLoadAgent.h"
#include "game/core/util/GameUtil.h"
#include "game/paint/control/PaintController.h"
#include "game/paint/control/UIBridge.h"
#include "game/paint/view/NumberController.h"
#include "game/paint/view/PaintDragCtrl.h"
#include "game/paint/view/RoomNumberRule.h"
#include "tools/drive/Monkey.h"
#include "tools/drive/NetFaults.h"

namespace tools {
namespace {

// The shown windows' classes, lowest drawn first.
/// The paint controller while a picture can be painted or is finished, else none.
const pv::PaintController* OpenPicture() {
    // InstanceNotAutoCreate keeps a mere question from bringing a controller to life. A caller
    // that gets a pointer here may use its runtime data without another check, until the next
    // frame runs.
    const pv::PaintController* paint = pv::PaintController::InstanceNotAutoCreate();
    return paint && paint->GetCurrentRuntimeData() ? paint : nullptr;
}

// The class names of the shown windows, lowest drawn first; an empty list while there is no window
// manager.
engine::Json ShownWindows() {
    engine::Json names = engine::Json::array();
    pv::UIManager* manager = pv::UIManager::InstanceNotAutoCreate();
    if (!manager) return names;
    // By depth, then in the order they were shown.
    std::vector<std::tuple<int, std::size_t, pv::BaseWindow*>> shown;
    // The size before each insertion serves as the order of showing and breaks ties of depth.
    // Depths 20, 10, 10 become (20, 0), (10, 1), (10, 2) and sort to (10, 1), (10, 2), (20, 0). No
    // two orders are equal, so the pointers are never compared.
    for (pv::BaseWindow* window : manager->GetAllShownWindows().value_or(std::vector<pv::BaseWindow*>{}))
        shown.emplace_back(window->MinPanelDepth, shown.size(), window);
    std::sort(shown.begin(), shown.end());
    for (const auto& [depth, order, window] : shown)
        names.push_back(std::string(engine::TypeNameOf(*window)));
    return names;
}

using engine::Json;

// The limit of `wait` and `gone` when no seconds are given, and of the wait for one page of a
// picture list.
constexpr float kDefaultWaitSeconds = 30;
// The longest a frame waits for the work beside it (a long video, a large picture under the sanitizers).
constexpr double kSettleSeconds = 60;
// How long the paint view may take to come to rest after a zoom or a focus, as a player waits for it.
constexpr float kViewSettleSeconds = 3;

// Splits at spaces, tabs and carriage returns, and runs of them give no empty words. The words are
// views into the line, so the line has to outlive them.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const auto start = line.find_first_not_of(" \t\r", at);
        if (start == std::string_view::npos) break;
        // The last word has no blank after it: the search gives npos, which the minimum turns into
        // the line's end.
        const auto end = std::min(line.find_first_of(" \t\r", start), line.size());
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

// The words from `first` to `last` (exclusive) as they stood in the line: names may hold spaces ("Main Camera").
std::string_view Span(const std::vector<std::string_view>& words, std::size_t first, std::size_t last) {
    if (first >= last) return {};
    // Works because all the words point into the same line: from the start of the first to the end
    // of the last, with the blanks between them as typed. For "tap Main Camera" the words 1 to 3
    // give "Main Camera".
    const char* begin = words[first].data();
    const char* end = words[last - 1].data() + words[last - 1].size();
    return {begin, static_cast<std::size_t>(end - begin)};
}

// Merges the command's own fields into the line that says ok.
std::string Answer(const Json& answer = Json::object()) {
    Json line = {{"ok", true}};
    line.update(answer);
    return line.dump();
}

std::string Failure(std::string_view error) {
    return Json{{"ok", false}, {"error", error}}.dump();
}

// Infinities and NaN count as no number, so no coordinate or time limit built on this can be
// either.
std::optional<float> Number(std::string_view word) {
    const auto value = engine::ParseFloat(word);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

// The calling thread's processor time.
double CpuMs(clockid_t clock) {
    timespec now{};
    ::clock_gettime(clock, &now);
    // Seconds and nanoseconds joined as milliseconds: 2 s and 500000 ns give 2000.5.
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double ThreadCpuMs() {
    return CpuMs(CLOCK_THREAD_CPUTIME_ID);
}

// Resident memory of the process now and at its highest, in bytes (from the kernel's status lines); 0 when unknown.
std::pair<std::size_t, std::size_t> ResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::size_t now = 0, peak = 0;
    for (std::string line; std::getline(status, line);) {
        // Reads the first run of digits in the line and turns kilobytes into bytes: "VmRSS: 2048
        // kB" gives 2097152. A line without digits gives 0.
        const auto kilobytes = [&line] {
            const auto digits = line.find_first_of("0123456789");
            const auto end = line.find_first_not_of("0123456789", digits);
            const auto value = digits == std::string::npos
                                   ? std::nullopt
                                   : engine::ParseInt64(std::string_view(line).substr(digits, end - digits));
            return value ? static_cast<std::size_t>(*value) * 1024 : 0;
        };
        if (line.starts_with("VmRSS:")) now = kilobytes();
        if (line.starts_with("VmHWM:")) peak = kilobytes();
    }
    return {now, peak};
}

// Hundredths are finer than any finger.
double Rounded(double value) {
    return std::round(value * 100) / 100;
}

// The match is exact, against the object's own name first and then the class of each of its
// components.
bool HasNameOrClass(const engine::Object& object, std::string_view nameOrClass) {
    if (object.name() == nameOrClass) return true;
    return std::ranges::any_of(object.components(),
                               [&](const auto& component) { return component->ClassName() == nameOrClass; });
}

// Walks up to the root and puts each parent in front: Bar under Content under Panel gives
// "Panel/Content/Bar".
std::string PathOf(const engine::Object& object) {
    std::string path = object.name();
    for (const engine::Transform* at = object.transform().parent(); at; at = at->parent())
        path.insert(0, at->gameObject().name() + '/');
    return path;
}

// A reference field may hold an object or one of its components; both lead to the object. A null
// target matches neither cast and gives null.
const engine::Object* ObjectOf(engine::Tracked* target) {
    if (auto* object = dynamic_cast<engine::Object*>(target)) return object;
    if (auto* component = dynamic_cast<engine::Component*>(target)) return &component->gameObject();
    return nullptr;
}

// A room of the open picture and what it belongs to.
struct ChosenRoom {
    // The picture and the room are shared, so they live on through the frames that a tap runs even
    // if the game lets go of them. The controller is only borrowed, which is why StillOpen
    // compares it before it is used again.
    const pv::PaintController* paint = nullptr;
    std::shared_ptr<pv::PaintTextureData> picture;
    std::shared_ptr<pv::Room> room;
};

// The room that "COMMAND ROOM" names, with its colour chosen as the strip chooses it; `usage` is the error when the
// words do not name one.
std::optional<ChosenRoom> ChooseRoomColour(std::string usage, const std::vector<std::string_view>& words,
                                           std::string& error) {
    // Exactly one argument, a whole number; anything else is answered with the usage.
    const auto id = words.size() == 2 ? engine::ParseInt(words[1]) : std::nullopt;
    if (!id) {
        error = std::move(usage);
        return std::nullopt;
    }
    const pv::PaintController* paint = OpenPicture();
    auto picture = paint ? paint->GetCurrentPaintTextureData() : nullptr;
    auto room = picture ? picture->GetRoom(*id) : nullptr;
    if (!room) {
        error = fmt::format("no room {} in an open picture", *id);
        return std::nullopt;
    }
    // Raises the same event as a click on a colour block. isRepeat compares with the group
    // selected before this click, so it is worked out before the event goes out.
    pv::UIBridge::Raise(pv::UIBridge::onClickColorBlock,
                        pv::ClickColorBlockArgs{.isRepeat = paint->GetCurrentSelectedGroupID() == room->groupID,
                                                .groupId = room->groupID});
    return ChosenRoom{.paint = paint, .picture = std::move(picture), .room = std::move(room)};
}

// One `paint` of a chosen room: where its middle is, bringing it into view, and whether it is painted yet.
struct PaintAttempt {
    // Both are references, so an attempt must not outlive the driver or the chosen room.
    Driver& driver;
    const ChosenRoom& chosen;

    // In input coordinates, as TapAt takes them. It follows the view, so it has to be asked again
    // after any frame that may have moved it.
    glm::vec2 Middle() const {
        const pv::GridCoreData& grid = *chosen.picture->gridData;
        return chosen.paint->GridPosToScreenPos(grid.GetGX(chosen.room->centerGrid),
                                                grid.GetGY(chosen.room->centerGrid));
    }
    // As a player pans and zooms to a room that is off the canvas, under its bars or too small to hit.
    void Focus() const {
        // Fetched again because the chosen controller is const and focusing changes it. When there
        // is none, or it cannot focus now, the view stays as it is and the caller goes on with the
        // tap.
        pv::PaintController* moving = pv::PaintController::InstanceNotAutoCreate();
        bool done = false;
        if (!moving || !moving->CanFocusRoom() || !moving->FocusRoom(*chosen.room, [&done](bool) { done = true; }))
            return;
        // Runs frames until the controller reports the end of the move, at most kViewSettleSeconds
        // of game time.
        for (int frame = 0; frame < kViewSettleSeconds / Driver::kStep && !done; ++frame)
            driver.Frame();
    }
    // Reads the runtime data of the controller, so it may be asked only while StillOpen holds.
    bool IsPainted() const {
        return std::ranges::any_of(chosen.paint->GetCurrentRuntimeData()->GetFinishedRooms(false),
                                   [&](const auto& finished) { return finished->roomID == chosen.room->roomID; });
    }
    // The frames of a tap or a focus may close the picture (a finger that lands on the back button, the last room of a
    // finished one) and let go of its grid: nothing of it is read once it is no longer the open one.
    bool StillOpen() const {
        // The same controller alone is not enough: it may have moved on to another picture or
        // dropped the grid, and Middle reads both.
        return OpenPicture() == chosen.paint && chosen.paint->GetCurrentPaintTextureData() == chosen.picture &&
               chosen.picture->gridData != nullptr;
    }
    std::string Closed() const {
        return Failure(fmt::format("the picture closed before room {} was painted", chosen.room->roomID));
    }
};

// One active UI object as `tree` answers it.
Json TreeNode(engine::Object& object, const engine::ui::RectTransform& rect) {
    Json components = Json::array();
    for (const auto& component : object.components())
        components.push_back(component->ClassName());
    // x and y are the top left corner, z and w the width and the height.
    const glm::vec4 box = engine::ui::RectTransformUtility::ScreenRectFromTopLeft(rect);
    Json node = {{"path", PathOf(object)},
                 {"components", std::move(components)},
                 {"rect", {Rounded(box.x), Rounded(box.y), Rounded(box.z), Rounded(box.w)}}};
    if (const auto* label = object.GetComponent<engine::ui::Label>()) node["text"] = label->text();
    // A picture's thumbnail, once it is on screen.
    const auto* image = object.GetComponent<engine::ui::RawImage>();
    const auto* agent = object.GetComponent<pv::TextureLoadAgent>();
    // The id is given only when a texture is there, so a caller can tell a loaded thumbnail from
    // an empty place in a list.
    if (image && image->texture && agent && !agent->PicNameID().empty()) node["picture"] = agent->PicNameID();
    return node;
}

std::string Alternatives(const std::vector<std::string>& forms) {
    std::string joined;
    for (const std::string& form : forms)
        joined += (joined.empty() ? "" : " | ") + form;
    return joined;
}

} // namespace

// Runs frames while the canvas is still gliding and returns at once when it is at rest or there is
// no canvas. The controls are asked for anew before each frame, since a frame may take them away.
void Driver::SettleView() {
    const pv::PaintController* paint = pv::PaintController::InstanceNotAutoCreate();
    for (int frame = 0; frame < kViewSettleSeconds / kStep && !m_Finished; ++frame) {
        const pv::PaintDragCtrl* drag = paint ? paint->dragCtrl() : nullptr;
        if (!drag || !drag->IsInTweening()) return;
        Frame();
    }
}

// Takes over the game's clocks without a jump. Each starts at the value it has now and adds the
// game time that has passed since: with wall at 1000000 and game at 500, a game time of 700 reads
// as 1000200.
Driver::Driver(engine::Host& host, std::shared_ptr<NetFaults> faults) : m_Host(host), m_NetFaults(std::move(faults)) {
    // The game's clocks of elapsed and wall time go on from where they stand, at the pace of the stepped frames.
    const std::int64_t wall = engine::DateTime::UtcNow().ToUnixMilliseconds();
    // The monotonic clock that the game reads until now.
    const std::int64_t elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    const std::int64_t game = std::llround(engine::Time::realtimeSinceStartup() * 1e3);
    // Set before the clocks are installed, because both read it whenever they are asked.
    m_GameMilliseconds = game;
    pv::TimeCenter::SetElapsedClock([this, elapsed, game] { return elapsed + m_GameMilliseconds - game; });
    engine::SetWallClock([this, wall, game] { return wall + m_GameMilliseconds - game; });
}

// Both clocks hold a pointer to this driver, so they have to be taken out before it is gone.
Driver::~Driver() {
    pv::TimeCenter::SetElapsedClock({});
    engine::SetWallClock({});
}

glm::ivec2 Driver::ScreenSize() const {
    return m_Host.ScreenSize();
}

// Commands count y from the top of the window and input counts it from the bottom. The flip is its
// own inverse, so it also turns input positions back: at a height of 1920, 100 becomes 1820 and
// 1820 becomes 100.
glm::vec2 Driver::ToInput(glm::vec2 window) const {
    return {window.x, static_cast<float>(m_Host.ScreenSize().y) - window.y};
}

// The one place where the game is stepped. It runs a frame, measures it, lets the background work
// finish and adds to the figures for `stats`.
void Driver::Frame() {
    using Clock = std::chrono::steady_clock;
    // In the clock's own units, so that it can be added to the start of the last frame.
    const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(kStep));
    // Work that the frames go on beside (a transfer that outlasted the wait below, a job past its limit) gets the real
    // time that the game's clock claims. Whatever else ran beside the last frame has ended: no reason to wait.
    if (m_LastFrame && (m_LeftRunning || engine::BackgroundWork::AnyOutlasting()))
        std::this_thread::sleep_until(*m_LastFrame + step);
    // Taken after the sleep above, so that waiting for real time does not count as part of the
    // frame.
    const auto start = Clock::now();
    const double cpuStart = ThreadCpuMs(), processCpuStart = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
    m_LastFrame = start;
    // The counters start from zero here, so what is read from them further down belongs to this
    // frame alone.
    engine::RenderStats::Reset();
    // Set ahead to the time at which this step ends, before the host runs, so that code inside the
    // frame already reads the new time from the clocks.
    m_GameMilliseconds = static_cast<std::int64_t>(std::llround((engine::Time::realtimeSinceStartup() + kStep) * 1e3));
    m_Host.Frame(kStep);
    // Comes before the times are taken, so that they include it.
    engine::Graphics::Finish();
    // The frame as the game has it ends with its drawing: the workers go on beside it, as they would beside the next.
    const FrameRecord record{.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
                             .cpuMs = ThreadCpuMs() - cpuStart,
                             .processCpuMs = CpuMs(CLOCK_PROCESS_CPUTIME_ID) - processCpuStart,
                             .presented = engine::Redraw::LastFrameDrew(),
                             .partial =
                                 engine::Redraw::LastFrameDrew() && engine::Redraw::LastFrameAreas().has_value()};
    // What the frame set going beside it ends before anything else happens, so that the next frame finds it done
    // whatever the machine's load; only a transfer that has been running for seconds is left to go on.
    m_LeftRunning = !engine::BackgroundWork::Settle(kSettleSeconds);
    m_Stats.frames++;
    ++(record.presented ? m_Stats.presented : m_Stats.skipped);
    if (record.presented) {
        // No list of areas means that the whole screen was drawn, which counts as 1.
        const auto& areas = engine::Redraw::LastFrameAreas();
        const glm::ivec2 screen = engine::Screen::Size();
        if (areas) ++m_Stats.partial;
        // Also keeps a screen without any size out of the division below.
        if (!areas || screen.x <= 0 || screen.y <= 0) {
            m_Stats.screensDrawn += 1.0;
        } else {
            // Each area adds its share of the screen: two areas of 100 x 100 on a screen of 1000 x
            // 2000 add 0.005 each, 0.01 together.
            for (const engine::Redraw::Area& area : *areas)
                m_Stats.screensDrawn += static_cast<double>(area.Pixels()) / (static_cast<double>(screen.x) * screen.y);
        }
    }
    m_Stats.frameMs.push_back(record.ms);
    m_Stats.cpuMs.push_back(record.cpuMs);
    // The most draw calls in any one frame; the next line keeps their sum over all frames.
    m_Stats.drawCalls = std::max(m_Stats.drawCalls, engine::RenderStats::drawCalls);
    m_Stats.allDrawCalls += engine::RenderStats::drawCalls;
    m_Stats.uploadedBytes += engine::RenderStats::uploadedBytes;
    m_Stats.coveredPixels += engine::RenderStats::coveredPixels;
    m_Stats.hiddenDraws += engine::RenderStats::hiddenDraws;
    // Set for the loops that run many frames, such as Step and RunUntil, which stop once the game
    // has closed.
    if (m_Host.IsClosed()) m_Finished = true;
    // Called last, when the figures and m_Finished already include this frame.
    if (m_Observer) m_Observer(record);
}

// The first match in the order of the object list wins when several active objects share a name or
// class.
engine::Object* Driver::FindActive(std::string_view nameOrClass) {
    for (engine::Object* object : engine::Object::All(false))
        if (object->activeInHierarchy() && HasNameOrClass(*object, nameOrClass)) return object;
    return nullptr;
}

// The rectangle from the top left as x, y, width and height. An object outside the UI has no
// rectangle, so it gives the point where the main camera sees it, with a size of zero; without a
// main camera there is no answer.
std::optional<glm::vec4> Driver::ScreenRect(const engine::Object& object) {
    if (const auto* rect = dynamic_cast<const engine::ui::RectTransform*>(&object.transform()))
        return engine::ui::RectTransformUtility::ScreenRectFromTopLeft(*rect);
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return std::nullopt;
    const glm::vec3 screen = camera->WorldToScreenPoint(object.transform().position());
    return glm::vec4(screen.x, static_cast<float>(camera->pixelHeight()) - screen.y, 0, 0);
}

bool Driver::RunUntil(std::string_view name, bool present, float seconds) {
    const int frames = static_cast<int>(std::ceil(seconds / kStep));
    // Looks before each frame and once more after the last, so with 0 seconds it looks once and
    // runs no frame.
    for (int frame = 0;; ++frame) {
        if ((FindActive(name) != nullptr) == present) return true;
        if (frame >= frames || m_Finished) return false;
        Frame();
    }
}

// Finds the point to tap, in window coordinates. An active object with that name or class comes
// first; only when there is none is a target with a dot read as Class.field and followed to the
// object it refers to. Each way to fail has its own error, so the caller learns which step went
// wrong.
std::optional<glm::vec2> Driver::TargetCentre(std::string_view target, std::string& error) const {
    const engine::Object* object = FindActive(target);
    if (!object && target.find('.') != std::string_view::npos) {
        engine::FieldRef field{};
        if (!engine::Object::FindComponentField(target, field)) {
            error = fmt::format("no component field {}", target);
            return std::nullopt;
        }
        // Only a field that is a reference can lead to an object; a number or a text has no place
        // on the screen.
        if (field.type->kind != engine::FieldKind::Reference) {
            error = fmt::format("{} does not refer to an object", target);
            return std::nullopt;
        }
        object = ObjectOf(field.type->getReference(field.target));
        if (!object) {
            error = fmt::format("{} refers to nothing", target);
            return std::nullopt;
        }
        // A reference can lead to an inactive object, which FindActive would have passed over, so
        // this is checked here.
        if (!object->activeInHierarchy()) {
            error = fmt::format("{} refers to the inactive {}", target, object->name());
            return std::nullopt;
        }
    }
    if (!object) {
        error = fmt::format("no active {}", target);
        return std::nullopt;
    }
    const auto rect = ScreenRect(*object);
    if (!rect) {
        error = fmt::format("{} is not on the screen", target);
        return std::nullopt;
    }
    // For an object outside the UI the size is zero, so the centre is the point itself.
    return glm::vec2(rect->x + rect->z / 2, rect->y + rect->w / 2);
}

// The one list behind Execute, Usage and Help: a new row is run, explained and listed without
// further changes. Rows that share a method, such as `down`, `move` and `up`, are told apart by
// the first word. The table is static, so the span stays valid after the call.
std::span<const Driver::Command> Driver::Commands() {
    // In the order of tools/drive/README.md, which describes each command and its answer in full.
    static constexpr Command kCommands[] = {
        {"step", "N", &Driver::Step, "runs N frames"},
        {"wait", "NAME [SECONDS]", &Driver::Wait, "runs until an active object has that name or component class"},
        {"gone", "NAME [SECONDS]", &Driver::Wait, "runs until no active object has that name or component class"},
        {"tap", "X Y | NAME | Class.field", &Driver::Tap, "a finger down and up on a point or an object's centre"},
        {"down", "ID X Y", &Driver::Finger, "queues a finger down for the next frame"},
        {"move", "ID X Y", &Driver::Finger, "queues a finger's move for the next frame"},
        {"up", "ID", &Driver::Finger, "queues a finger's lift for the next frame"},
        {"back", "", &Driver::AppKey, "the back key, then a frame"},
        {"pause", "", &Driver::AppKey, "leaves the app, then a frame"},
        {"resume", "", &Driver::AppKey, "returns to the app, then a frame"},
        {"tree", "", &Driver::Tree, "answers every active UI object"},
        {"state", "", &Driver::State, "answers the shown windows and the open picture's progress"},
        {"open", "ID", &Driver::Open, "opens a picture as a tap on its list row does"},
        {"rooms", "", &Driver::Rooms, "answers the open picture's rooms"},
        {"numbers", "", &Driver::Numbers, "answers the room numbers placed and shown at the current view"},
        {"paint", "ROOM", &Driver::Paint, "chooses a room's colour and taps the room"},
        {"bucket", "ROOM", &Driver::Bucket, "chooses a room's colour and pours the bucket over it"},
        {"where", "GX GY", &Driver::Where, "answers where a picture pixel is on screen"},
        {"stats", "", &Driver::Stats, "answers the frames' figures since the last stats, and memory now"},
        {"shot", "FILE", &Driver::Shot, "writes the last frame as a PNG"},
        {"net", "off|flaky|down", &Driver::Net, "makes the connection to the game's own server whole or poor"},
        {"monkey", "SEED STEPS", &Driver::RunMonkey, "plays random actions from a seed, then goes home"},
        {"log", "error|warning|info TEXT", &Driver::LogLine, "writes a line to the game's log"},
        {"help", "", &Driver::Help, "answers every command with its arguments and what it does"},
        {"quit", "", &Driver::Quit, "closes the game"},
    };
    return kCommands;
}

// The words passed on are views into `line`, so a command must copy what it wants to keep after it
// returns.
std::string Driver::Execute(std::string_view line) {
    const CommandWords words = Words(line);
    if (words.empty()) return Failure("empty command");
    for (const Command& command : Commands()) {
        // The whole list goes along, the command's name included, so arguments begin at index 1.
        if (command.name == words[0]) return (this->*command.run)(words);
    }
    return Failure(fmt::format("unknown command {}", words[0]));
}

// Splits the argument text of a command into one usage per form. For `tap` it gives "tap X Y",
// "tap NAME" and "tap Class.field"; "off|flaky|down" has no blanks round its bars and stays a
// single form.
std::vector<std::string> Driver::Forms(const Command& command) {
    // Forms are parted by " | "; a bare "|" between words is one argument's choices.
    constexpr std::string_view kOr = " | ";
    std::vector<std::string> forms;
    std::string_view arguments = command.arguments;
    while (true) {
        // Without another separator the form runs to the end of the text, which is also what ends
        // the loop.
        const std::size_t end = std::min(arguments.find(kOr), arguments.size());
        std::string form(command.name);
        // A command without arguments is its bare name, with no blank after it.
        if (end > 0) form += fmt::format(" {}", arguments.substr(0, end));
        forms.push_back(std::move(form));
        if (end == arguments.size()) return forms;
        arguments.remove_prefix(end + kOr.size());
    }
}

std::string Driver::Usage(std::string_view name) {
    const auto found = std::ranges::find(Commands(), name, &Command::name);
    if (found == Commands().end()) return fmt::format("usage: {}", name);
    return "usage: " + Alternatives(Forms(*found));
}

// Zero frames is a valid request. The run ends early once the game has closed.
std::string Driver::Step(const CommandWords& words) {
    const auto frames = words.size() == 2 ? engine::ParseInt(words[1]) : std::nullopt;
    if (!frames || *frames < 0) return Failure(Usage(words[0]));
    for (int i = 0; i < *frames && !m_Finished; ++i)
        Frame();
    return Answer();
}

// Serves `wait` and `gone`, which differ only in whether the object should be there at the end.
std::string Driver::Wait(const CommandWords& words) {
    const std::string_view command = words[0];
    const std::size_t count = words.size();
    if (count < 2) return Failure(Usage(command));
    // The last word is a time only when something is left to be the name: "wait 5" waits for an
    // object called 5, while "wait Main Camera 5" waits up to 5 seconds for "Main Camera".
    std::optional<float> seconds = count > 2 ? Number(words[count - 1]) : std::nullopt;
    const std::string_view name = Span(words, 1, seconds ? count - 1 : count);
    if (seconds && *seconds < 0) return Failure("SECONDS is not negative");
    const float limit = seconds.value_or(kDefaultWaitSeconds);
    const bool present = command == "wait";
    if (RunUntil(name, present, limit)) return Answer();
    return Failure(present ? fmt::format("{} did not appear within {} s", name, limit)
                           : fmt::format("{} was still there after {} s", name, limit));
}

std::string Driver::Tap(const CommandWords& words) {
    const std::size_t count = words.size();
    if (count < 2) return Failure(Usage(words[0]));
    std::optional<glm::vec2> at;
    // Only two words that are both numbers make a point. In "tap Level 2" the first is none, so
    // the whole rest is a name.
    const auto x = count == 3 ? Number(words[1]) : std::nullopt;
    const auto y = count == 3 ? Number(words[2]) : std::nullopt;
    if (x && y) {
        at = glm::vec2(*x, *y);
    } else {
        std::string error;
        at = TargetCentre(Span(words, 1, count), error);
        if (!at) return Failure(error);
    }
    TapAt(ToInput(*at));
    // Tells where the tap went in window coordinates, which matters when the target was given by
    // name.
    return Answer({{"x", at->x}, {"y", at->y}});
}

// Takes input coordinates. The frame between the two changes lets the game see the finger down
// before it sees it lifted, and the second one lets it act on the lift.
void Driver::TapAt(glm::vec2 input) {
    engine::Input::Queue(0, engine::TouchChange::Down, input);
    Frame();
    engine::Input::Queue(0, engine::TouchChange::Up, input);
    Frame();
}

// Only queues the change and runs no frame, so several fingers can be placed before one `step`
// makes them act together.
std::string Driver::Finger(const CommandWords& words) {
    const std::string_view command = words[0];
    const std::size_t count = words.size();
    const bool up = command == "up";
    const auto id = count >= 2 ? engine::ParseInt(words[1]) : std::nullopt;
    const auto x = count == 4 ? Number(words[2]) : std::nullopt;
    const auto y = count == 4 ? Number(words[3]) : std::nullopt;
    // `up` takes the finger alone, `down` and `move` need both coordinates as well.
    if (!id || *id < 0 || (up ? count != 2 : !x || !y)) return Failure(Usage(command));
    const engine::TouchChange change = command == "down"   ? engine::TouchChange::Down
                                       : command == "move" ? engine::TouchChange::Move
                                                           : engine::TouchChange::Up;
    // A finger lifts where it last was.
    glm::vec2& position = m_Fingers[*id];
    // Remembered because `up` carries no coordinates of its own.
    if (!up) position = ToInput({*x, *y});
    engine::Input::Queue(*id, change, position);
    // Comes after the queueing, because `position` refers to the entry that is removed here.
    if (up) m_Fingers.erase(*id);
    return Answer();
}

// The key or the change of state is set first, and the frame after it is the one in which the game
// reacts.
std::string Driver::AppKey(const CommandWords& words) {
    const std::string_view command = words[0];
    if (words.size() != 1) return Failure(Usage(command));
    if (command == "back")
        engine::Input::QueueBack();
    else
        m_Host.SetPaused(command == "pause");
    Frame();
    return Answer();
}

std::string Driver::Tree(const CommandWords&) {
    Json nodes = Json::array();
    for (engine::Object* object : engine::Object::All(false)) {
        if (!object->activeInHierarchy()) continue;
        // Objects whose transform is not a RectTransform are not part of the UI and are left out.
        const auto* rect = dynamic_cast<const engine::ui::RectTransform*>(&object->transform());
        if (rect) nodes.push_back(TreeNode(*object, *rect));
    }
    return Answer({{"nodes", std::move(nodes)}});
}

// The keys are there in every answer and stay null while no picture is open, so a reader need not
// test for them.
std::string Driver::State(const CommandWords&) {
    Json state = {{"windows", ShownWindows()},
                  {"picture", nullptr},
                  {"rooms", nullptr},
                  {"painted", nullptr},
                  {"selectedGroup", nullptr}};
    if (const pv::PaintController* paint = OpenPicture()) {
        const auto progress = paint->GetCurrentRuntimeData();
        const std::size_t painted = progress->GetFinishedRooms(false).size();
        state["picture"] = paint->currentPicNameID();
        // The total is put together from both lists: 3 finished and 5 remaining rooms give 8.
        state["rooms"] = painted + progress->GetRemainRooms(false).size();
        state["painted"] = painted;
        // A group of -1 means that no colour is chosen, and the answer stays null.
        if (const int group = paint->GetCurrentSelectedGroupID(); group != -1) state["selectedGroup"] = group;
    }
    return Answer(state);
}

// Asks for one page of a list and runs frames until its answer has come. False stands for a failed
// request as well as for none within the time limit.
bool Driver::AskListPage(PictureList list, bool first) {
    // A late answer finds its flags still there.
    const auto came = std::make_shared<bool>(false);
    const auto ok = std::make_shared<bool>(false);
    const auto record = [came, ok](pv::NetLoadResponseType result) {
        *came = true;
        *ok = result == pv::NetLoadResponseType::Success;
    };
    // The gallery's callback also gets a number, which is of no use here and is dropped.
    const auto galleryAnswer = [record](pv::NetLoadResponseType result, int) { record(result); };
    // The first page is asked as a pull down on the list and each later one as a scroll up, for
    // the gallery and the daily feed alike.
    if (list == PictureList::Gallery && first)
        pv::NetConfigDataLoadHelper::LoadGalleryPictureListByPullDown(0, "All", galleryAnswer);
    else if (list == PictureList::Gallery)
        pv::NetConfigDataLoadHelper::LoadGalleryPictureListByScrollUp(0, "All", galleryAnswer);
    else if (first)
        pv::NetConfigDataLoadHelper::LoadDailyPictureListByPullDown(record);
    else
        pv::NetConfigDataLoadHelper::LoadDailyPictureListByScrollUp(record);
    for (int frame = 0; frame < kDefaultWaitSeconds / kStep && !*came; ++frame)
        Frame();
    return *came && *ok;
}

// Looks the picture up, loading pages of the lists until it is known, then raises the event of a
// click on its list item. A picture that is already known needs no request.
std::string Driver::Open(const CommandWords& words) {
    if (words.size() != 2) return Failure(Usage(words[0]));
    const std::string id(words[1]);
    // A picture of the gallery or the daily feed is known once a page of its list has come: the whole gallery's
    // pages are asked one after another, then the daily feed's, as a player scrolling down would.
    constexpr int kPages = 40;
    for (const PictureList list : {PictureList::Gallery, PictureList::Daily}) {
        // At most 40 pages of each list. A page that fails ends this list only, so the daily feed
        // is still asked after the gallery.
        for (int page = 0; page < kPages && !pv::DataHelper::GetGenericPicData(id); ++page)
            if (!AskListPage(list, page == 0)) break;
    }
    auto picture = pv::DataHelper::GetGenericPicData(id);
    if (!picture) return Failure(fmt::format("no picture {}", id));
    pv::GameEventManager::DispatchEvent(pv::GameEventType::UI_PictureItemClick_,
                                        pv::GameEventArgs::PictureItemClickArgs{std::move(picture), nullptr});
    // One frame for the game to start opening it. The answer does not mean that the picture is
    // ready, which a `wait` can find out.
    Frame();
    return Answer();
}

std::string Driver::Rooms(const CommandWords&) {
    const pv::PaintController* paint = OpenPicture();
    const auto picture = paint ? paint->GetCurrentPaintTextureData() : nullptr;
    if (!picture) return Failure("no picture is open");
    // Gathered once, so that each room below is a lookup and not a search through the finished
    // ones.
    std::unordered_map<int, bool> painted;
    for (const auto& room : paint->GetCurrentRuntimeData()->GetFinishedRooms(false))
        painted[room->roomID] = true;
    Json rooms = Json::array();
    // Goes through the groups, since that is where a room's colour group is at hand. gx and gy are
    // the room's centre in picture pixels, the form that `where` takes.
    for (const auto& group : picture->roomGroups)
        for (const auto& room : group->rooms)
            rooms.push_back({{"id", room->roomID},
                             {"group", group->groupID},
                             {"gx", picture->gridData->GetGX(room->centerGrid)},
                             {"gy", picture->gridData->GetGY(room->centerGrid)},
                             {"painted", painted.contains(room->roomID)}});
    return Answer({{"rooms", std::move(rooms)}});
}

std::string Driver::Numbers(const CommandWords&) {
    const pv::PaintController* paint = OpenPicture();
    const auto picture = paint ? paint->GetCurrentPaintTextureData() : nullptr;
    const pv::NumberController* numbers = pv::NumberController::InstanceNotAutoCreate();
    if (!picture || !numbers) return Failure("no picture is open");
    // The canvas publishes its zoom as a global of the materials: x and y are the smallest and
    // largest scale, z the present one. Until it has been set, all of them count as 1.
    const auto* found = std::get_if<glm::vec4>(engine::Material::FindGlobal(engine::PropertyId("_PaintScaleParams")));
    const glm::vec4 params = found ? *found : glm::vec4(1);
    const float zoom = pv::RoomNumberRule::ZoomProgress(params);
    int shown = 0;
    for (const auto& item : numbers->Items())
        shown += pv::RoomNumberRule::IsShown(item->GetCurrentFadeFactor(), zoom);
    // Screen pixels a picture pixel spans now, and at the deepest zoom.
    const int across = std::max(1, picture->width / 2);
    // Measured over half the picture's width and then divided, which is more exact than the
    // distance between two neighbours. With a width of 256, two points 32 screen pixels apart give
    // 32 / 128 = 0.25.
    const float pixel =
        glm::distance(ToInput(paint->GridPosToScreenPos(0, 0)), ToInput(paint->GridPosToScreenPos(across, 0))) /
        static_cast<float>(across);
    // Scales the present size up to the largest zoom: 0.25 at a scale of 1 with a maximum of 8
    // gives 2 screen pixels. A scale of zero gives 0 and no division.
    const float deepest = params.z > 0 ? pixel * params.y / params.z : 0;
    // Stays -1 for a picture without rooms, and the circle in the answer is then 0. Otherwise the
    // circle is the diameter at the deepest zoom: a radius of 5 at 2 screen pixels each gives 20.
    int smallest = -1;
    for (const auto& room : picture->rooms)
        if (smallest < 0 || room->centerGridRadius < smallest) smallest = room->centerGridRadius;
    // Ten-thousandths: a picture pixel spans a quarter of a screen pixel at the start view.
    const auto fine = [](float value) { return std::round(static_cast<double>(value) * 1e4) / 1e4; };
    return Answer({{"labels", numbers->Items().size()},
                   {"shown", shown},
                   {"zoom", fine(zoom)},
                   {"scale", fine(params.z)},
                   {"scaleMin", fine(params.x)},
                   {"scaleMax", fine(params.y)},
                   {"pixel", fine(pixel)},
                   {"deepestPixel", fine(deepest)},
                   {"smallestRadius", smallest},
                   {"smallestCircle", Rounded(2 * static_cast<float>(std::max(smallest, 0)) * deepest)}});
}

// Chooses the room's colour, brings the room into view if need be and taps it, and tries a second
// time if the first tap did not paint it. Each step that runs frames is followed by a check that
// the picture is still open, because the next step reads from it.
std::string Driver::Paint(const CommandWords& words) {
    std::string error;
    const auto chosen = ChooseRoomColour(Usage(words[0]), words, error);
    if (!chosen) return Failure(error);
    PaintAttempt attempt{*this, *chosen};
    const glm::vec2 size = m_Host.ScreenSize();
    const glm::vec2 first = attempt.Middle();
    // Input counts y from the bottom, so this leaves out the lowest quarter of the screen, the top
    // 18 percent and a thin strip at each side. On 1000 x 2000 the middle must lie between 50 and
    // 950 across and between 500 and 1640 up.
    const bool inView =
        first.x > size.x * 0.05f && first.x < size.x * 0.95f && first.y > size.y * 0.25f && first.y < size.y * 0.82f;
    if (!inView) attempt.Focus();
    if (!attempt.StillOpen()) return attempt.Closed();
    // Asked again, since focusing may have moved the view.
    glm::vec2 screen = attempt.Middle();
    TapAt(screen);
    if (!attempt.StillOpen()) return attempt.Closed();
    if (!attempt.IsPainted()) {
        // The canvas ignores taps while its view moves, as after the first colour is chosen: once it stands
        // still, the room is brought into view and tapped again.
        SettleView();
        if (!attempt.StillOpen()) return attempt.Closed();
        attempt.Focus();
        if (!attempt.StillOpen()) return attempt.Closed();
        screen = attempt.Middle();
        TapAt(screen);
        if (!attempt.StillOpen()) return attempt.Closed();
    }
    // Turned back into window coordinates, so the answer and the error can be compared with `tap`
    // and `where`.
    const glm::vec2 at = ToInput(screen);
    const int roomId = chosen->room->roomID;
    if (!attempt.IsPainted())
        return Failure(
            fmt::format("room {} is not painted: the tap at {} {} missed it", roomId, Rounded(at.x), Rounded(at.y)));
    return Answer({{"x", Rounded(at.x)}, {"y", Rounded(at.y)}});
}

// Goes through the event for using the bucket and not through touches, so the room need not be in
// view. No frame is run here; what the pour sets going moves on with the next ones.
std::string Driver::Bucket(const CommandWords& words) {
    std::string error;
    const auto chosen = ChooseRoomColour(Usage(words[0]), words, error);
    if (!chosen) return Failure(error);
    // The bucket is poured from the middle of the colour strip, at the bottom of the screen.
    const glm::vec2 size = m_Host.ScreenSize();
    std::optional<bool> used;
    pv::UIBridge::Raise(pv::UIBridge::onUseBucket,
                        pv::UseBucketArgs{.groupId = chosen->room->groupID,
                                          .position_bucket = pv::GameUtil::TransformScreenPos_To_UIWorldPos(
                                              ToInput({size.x * 0.5f, size.y * 0.9f})),
                                          .onUseResult = [&used](bool result) { used = result; }});
    // Without a result by now the answer is false, so `used` is a plain yes or no.
    return Answer({{"used", used.value_or(false)}});
}

// Takes picture pixels such as the gx and gy of `rooms` and answers with a point that `tap`
// accepts.
std::string Driver::Where(const CommandWords& words) {
    const auto gx = words.size() == 3 ? engine::ParseInt(words[1]) : std::nullopt;
    const auto gy = words.size() == 3 ? engine::ParseInt(words[2]) : std::nullopt;
    if (!gx || !gy) return Failure(Usage(words[0]));
    const pv::PaintController* paint = OpenPicture();
    if (!paint) return Failure("no picture is open");
    const glm::vec2 at = ToInput(paint->GridPosToScreenPos(*gx, *gy));
    return Answer({{"x", Rounded(at.x)}, {"y", Rounded(at.y)}});
}

std::string Driver::Stats(const CommandWords&) {
    // Takes the figures and leaves empty ones behind, so each `stats` covers the frames since the
    // one before.
    const FrameStats stats = std::exchange(m_Stats, {});
    Json frameMs = Json::array(), cpuMs = Json::array();
    for (double ms : stats.frameMs)
        frameMs.push_back(Rounded(ms));
    for (double ms : stats.cpuMs)
        cpuMs.push_back(Rounded(ms));
    // Memory, objects and textures are read at this moment and are not affected by the reset
    // above.
    const auto [resident, peakResident] = ResidentBytes();
    return Answer({{"frames", stats.frames},
                   {"presented", stats.presented},
                   {"skipped", stats.skipped},
                   {"partial", stats.partial},
                   {"screensDrawn", Rounded(stats.screensDrawn)},
                   {"frameMs", std::move(frameMs)},
                   {"cpuMs", std::move(cpuMs)},
                   {"residentBytes", resident},
                   {"peakResidentBytes", peakResident},
                   {"drawCalls", stats.drawCalls},
                   {"allDrawCalls", stats.allDrawCalls},
                   {"coveredPixels", std::llround(stats.coveredPixels)},
                   {"hiddenDraws", stats.hiddenDraws},
                   {"uploadedBytes", stats.uploadedBytes},
                   {"objects", engine::Object::All(true).size()},
                   {"textures", engine::Texture::LiveCount()},
                   {"textureBytes", engine::Texture::LiveBytes()}});
}

std::string Driver::Shot(const CommandWords& words) {
    if (words.size() < 2) return Failure(Usage(words[0]));
    // All the words after the command make up the path, so it may hold blanks.
    const std::string path(Span(words, 1, words.size()));
    const glm::ivec2 size = m_Host.ScreenSize();
    engine::Image image;
    image.width = size.x;
    image.height = size.y;
    image.pixels = m_Host.ReadScreen();
    const engine::Bytes png = engine::EncodePng(image);
    // An image that could not be encoded is reported like a file that could not be written, and
    // nothing is written for it.
    if (png.empty() || !engine::WriteFileAtomic(path, png, false)) return Failure(fmt::format("cannot write {}", path));
    return Answer({{"file", path}, {"width", size.x}, {"height", size.y}});
}

std::string Driver::Net(const CommandWords& words) {
    const auto mode = words.size() == 2 ? NetFaults::Parse(words[1]) : std::nullopt;
    if (!mode) return Failure(Usage(words[0]));
    // The driver was built without a fault switch, so there is no connection here that it could
    // disturb.
    if (!m_NetFaults) return Failure("the game does not serve its own content in this run");
    m_NetFaults->SetMode(*mode);
    return Answer({{"net", NetFaults::Name(*mode)}, {"faulted", m_NetFaults->Faulted()}});
}

// Hands the driver to a Monkey, which plays by calling back into it, and turns its report into the
// answer.
std::string Driver::RunMonkey(const CommandWords& words) {
    const auto seed = words.size() == 3 ? engine::ParseInt(words[1]) : std::nullopt;
    const auto steps = words.size() == 3 ? engine::ParseInt(words[2]) : std::nullopt;
    if (!seed || !steps || *seed < 0 || *steps < 0) return Failure(Usage(words[0]));
    const MonkeyReport report = Monkey(*this, static_cast<std::uint64_t>(*seed)).Run(*steps);
    // Turns a map of log lines and how often each came into a JSON object.
    const auto counts = [](const std::map<std::string, int>& lines) {
        Json counted = Json::object();
        for (const auto& [text, times] : lines)
            counted[text] = times;
        return counted;
    };
    Json answer = {{"steps", report.steps},
                   {"actions", report.actions},
                   {"windows", report.windows},
                   {"errors", counts(report.errors)},
                   {"faultErrors", counts(report.faultErrors)},
                   {"home", report.home},
                   {"lastWindows", report.lastWindows}};
    // The figures are in the answer either way. Not finding the way home is what makes the run a
    // failure.
    if (report.home) return Answer(answer);
    Json failure = {{"ok", false}, {"error", fmt::format("no way home after {} steps", report.steps)}};
    // The report has no "ok" or "error" key of its own, only "errors", so merging it leaves the
    // verdict as it is.
    failure.update(answer);
    return failure.dump();
}

std::string Driver::LogLine(const CommandWords& words) {
    // A line in the game's log as any of its parts would write it, for what listens to the log.
    const std::size_t count = words.size();
    // With fewer than three words the level stays empty and fails the check below, so a missing
    // text and a wrong level both end in the usage.
    const std::string_view level = count >= 3 ? words[1] : std::string_view();
    if (level != "error" && level != "warning" && level != "info") return Failure(Usage(words[0]));
    const std::string text(Span(words, 2, count));
    // The text goes in as an argument and not as the format, so braces in it are written as they
    // are.
    if (level == "error")
        engine::Log::Error("{}", text);
    else if (level == "warning")
        engine::Log::Warning("{}", text);
    else
        engine::Log::Info("{}", text);
    return Answer();
}

// Built from the same table that Execute searches, so what it lists is what can be run.
std::string Driver::Help(const CommandWords&) {
    Json commands = Json::array();
    for (const Command& command : Commands())
        commands.push_back({{"usage", Alternatives(Forms(command))}, {"does", command.help}});
    return Answer({{"commands", std::move(commands)}});
}

std::string Driver::Quit(const CommandWords& words) {
    if (words.size() != 1) return Failure(Usage(words[0]));
    m_Host.Close();
    // Set here as well because Frame is what otherwise notices that the host has closed, and no
    // frame may follow.
    m_Finished = true;
    return Answer();
}

} // namespace tools
