#include "tools/drive/Monkey.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <string_view>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/ui/EventSystem.h"
#include "tools/drive/Driver.h"
#include "tools/drive/NetFaults.h"

namespace tools {
namespace {

using engine::Json;

// The windows that never take the back key: the navigation bar and the toasts, which leave it to the window below.
constexpr std::array kBesideTheTop = {"NavigateWindow", "Panel_CommonTipView", "Panel_DeletedTipView"};

bool Contains(const std::vector<std::string>& windows, std::string_view name) {
    return std::find(windows.begin(), windows.end(), name) != windows.end();
}

// The home window with nothing over it but windows beside the top: the bar and toasts, such as the one that a back
// key there shows.
bool AtHome(const std::vector<std::string>& windows) {
    const auto home = std::find(windows.begin(), windows.end(), "GameMainWindow");
    if (home == windows.end()) return false;
    return std::all_of(home + 1, windows.end(), [](const std::string& name) {
        return std::find(kBesideTheTop.begin(), kBesideTheTop.end(), name) != kBesideTheTop.end();
    });
}

// At home with a toast up, which may be the warning that a second back key would close the game on.
bool ExitMayBeWarned(const std::vector<std::string>& windows) {
    return AtHome(windows) && Contains(windows, "Panel_CommonTipView");
}

// Pictures that every build can open: built into the game.
constexpr std::array kPictures = {"mandala_04", "fox_meadow", "quilt_08"};
// Back keys and waits before the home window counts as unreachable: a loading picture or a slow reply may take a
// few seconds to give way.
constexpr int kHomeTries = 25;
// The close button of the phone's full-screen ads, which are no windows of the game.
constexpr const char* kAdClose = "TestAdClose";
// The buttons by which windows close, in the order they are tried.
constexpr std::array kWaysOut = {"closeBtn", "btn_close", "btn_back", "btn_finished", "btn_skip", "okBtn"};

enum class Action { TapTarget, TapAnywhere, Drag, Pinch, Back, Pause, Wait, Paint, Open, Network, Count };

constexpr std::array<const char*, static_cast<int>(Action::Count)> kActionNames = {
    "tapTarget", "tapAnywhere", "drag", "pinch", "back", "pause", "wait", "paint", "open", "network"};
// How often each is taken, out of the sum.
constexpr std::array<int, static_cast<int>(Action::Count)> kWeights = {34, 12, 10, 5, 9, 3, 10, 12, 3, 2};

// The centres of everything active that a tap can click, in tree order.
std::vector<glm::vec2> Targets() {
    std::vector<glm::vec2> targets;
    for (engine::Object* object : engine::Object::All(false)) {
        if (!object->activeInHierarchy()) continue;
        bool clickable = false;
        for (const auto& component : object->components())
            clickable = clickable || dynamic_cast<engine::ui::IPointerClickHandler*>(component.get()) != nullptr;
        if (!clickable) continue;
        const auto rect = Driver::ScreenRect(*object);
        if (rect && rect->z > 0 && rect->w > 0) targets.emplace_back(rect->x + rect->z / 2, rect->y + rect->w / 2);
    }
    return targets;
}

} // namespace

std::string Monkey::Command(const std::string& line) {
    return m_Driver.Execute(line);
}

std::vector<std::string> Monkey::Windows() {
    std::vector<std::string> names;
    const auto state = engine::ParseJson(Command("state"));
    if (state && state->contains("windows"))
        for (const Json& name : (*state)["windows"])
            names.push_back(name.get<std::string>());
    return names;
}

void Monkey::Tap(float x, float y) {
    Command(fmt::format("tap {} {}", x, y));
}

void Monkey::Drag() {
    const glm::vec2 size = m_Driver.ScreenSize();
    glm::vec2 at{m_Random.Range(0.0f, size.x), m_Random.Range(0.0f, size.y)};
    const glm::vec2 by{m_Random.Range(-size.x, size.x) / 2, m_Random.Range(-size.y, size.y) / 2};
    const int moves = m_Random.Range(2, 16);
    Command(fmt::format("down 0 {} {}", at.x, at.y));
    Command("step 1");
    for (int i = 0; i < moves; ++i) {
        at += by / static_cast<float>(moves);
        Command(fmt::format("move 0 {} {}", at.x, at.y));
        Command("step 1");
    }
    Command("up 0");
    Command("step 1");
}

void Monkey::Pinch() {
    const glm::vec2 size = m_Driver.ScreenSize();
    const glm::vec2 centre{m_Random.Range(size.x * 0.2f, size.x * 0.8f), m_Random.Range(size.y * 0.3f, size.y * 0.7f)};
    float apart = m_Random.Range(20.0f, size.x * 0.3f);
    const float to = m_Random.Range(20.0f, size.x * 0.45f);
    const int moves = m_Random.Range(3, 12);
    const auto place = [&](const char* change) {
        Command(fmt::format("{} 1 {} {}", change, centre.x - apart, centre.y));
        Command(fmt::format("{} 2 {} {}", change, centre.x + apart, centre.y));
        Command("step 1");
    };
    place("down");
    for (int i = 0; i < moves; ++i) {
        apart += (to - apart) / static_cast<float>(moves - i);
        place("move");
    }
    Command("up 1");
    Command("up 2");
    Command("step 1");
}

void Monkey::Paint() {
    const auto rooms = engine::ParseJson(Command("rooms"));
    if (!rooms || !rooms->contains("rooms")) return;
    std::vector<int> open;
    for (const Json& room : (*rooms)["rooms"])
        if (room.value("painted", true) == false) open.push_back(room.value("id", -1));
    m_Random.Shuffle(open);
    // Mostly a few rooms, now and then a long stretch, so that pictures get finished too.
    const int count = m_Random.Value() < 0.15f ? 60 : m_Random.Range(1, 6);
    for (int i = 0; i < count && i < static_cast<int>(open.size()); ++i)
        Command(fmt::format("paint {}", open[static_cast<std::size_t>(i)]));
}

void Monkey::Act(MonkeyReport& report) {
    int total = 0;
    for (int weight : kWeights)
        total += weight;
    int pick = m_Random.Range(0, total);
    int index = 0;
    while (pick >= kWeights[static_cast<std::size_t>(index)])
        pick -= kWeights[static_cast<std::size_t>(index++)];
    const auto action = static_cast<Action>(index);
    report.actions[kActionNames[static_cast<std::size_t>(index)]]++;

    const glm::vec2 size = m_Driver.ScreenSize();
    switch (action) {
    case Action::TapTarget: {
        const auto targets = Targets();
        if (!targets.empty()) {
            const glm::vec2 at = targets[m_Random.Below(targets.size())];
            Tap(at.x, at.y);
        }
        break;
    }
    case Action::TapAnywhere:
        Tap(m_Random.Range(0.0f, size.x), m_Random.Range(0.0f, size.y));
        break;
    case Action::Drag:
        Drag();
        break;
    case Action::Pinch:
        Pinch();
        break;
    case Action::Back: {
        // Twice at home closes the game, which would end the run.
        if (!ExitMayBeWarned(Windows())) Command("back");
        break;
    }
    case Action::Pause:
        Command("pause");
        Command(fmt::format("step {}", m_Random.Range(1, 120)));
        Command("resume");
        break;
    case Action::Wait:
        Command(fmt::format("step {}", m_Random.Range(10, 150)));
        break;
    case Action::Paint:
        Paint();
        break;
    case Action::Open: {
        // As from a list of the home window, and only there.
        if (AtHome(Windows())) Command(fmt::format("open {}", kPictures[m_Random.Below(kPictures.size())]));
        break;
    }
    case Action::Network: {
        constexpr std::array kModes = {"off", "flaky", "down"};
        Command(fmt::format("net {}", kModes[m_Random.Below(kModes.size())]));
        break;
    }
    case Action::Count:
        break;
    }
    Command(fmt::format("step {}", m_Random.Range(1, 12)));
    for (const std::string& window : Windows())
        report.windows.insert(window);
}

void Monkey::GoHome(MonkeyReport& report) {
    Command("net off");
    for (int attempt = 0; attempt < kHomeTries && !m_Driver.Finished(); ++attempt) {
        const auto windows = Windows();
        if (AtHome(windows)) {
            report.home = true;
            break;
        }
        // A full-screen ad holds the back key, as the phone's ad does, and is closed by its own button once it may be.
        if (Driver::FindActive(kAdClose)) {
            Command(fmt::format("tap {}", kAdClose));
            Command("step 60");
            continue;
        }
        // A loading picture gives way to its paint view or to an error; only then does the key mean something.
        if (!windows.empty() && windows.back() == "Panel_Loading") {
            Command("step 60");
            continue;
        }
        // Some windows leave the back key alone (the paint view does): then their own way out, as a player taps it.
        Command("back");
        Command("step 60");
        if (Windows() != windows) continue;
        for (const char* field : kWaysOut) {
            if (!Command(fmt::format("tap {}.{}", windows.back(), field)).starts_with(R"({"ok":true)")) continue;
            Command("step 60");
            break;
        }
    }
    report.lastWindows = Windows();
}

MonkeyReport Monkey::Run(int steps) {
    MonkeyReport report;
    std::mutex errorsMutex;
    const int listener = engine::Log::AddListener([&](engine::LogLevel level, std::string_view text, std::string_view) {
        if (level < engine::LogLevel::Error) return;
        const NetFaults* faults = m_Driver.Faults();
        const bool explained = faults && faults->Explains(text);
        std::lock_guard lock(errorsMutex);
        (explained ? report.faultErrors : report.errors)[std::string(text)]++;
    });
    for (int step = 0; step < steps && !m_Driver.Finished(); ++step) {
        Act(report);
        report.steps++;
    }
    GoHome(report);
    engine::Log::RemoveListener(listener);
    return report;
}

} // namespace tools
