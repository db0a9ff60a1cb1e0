#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"

namespace tools {

class Driver;

/// What a random run did and how it ended.
struct MonkeyReport {
    int steps = 0;
    /// How often each kind of action was taken.
    std::map<std::string, int> actions;
    /// Every window class that was shown at some point.
    std::set<std::string> windows;
    /// The error lines that the game logged during the run, each once, with how often; but for those that name a
    /// file whose reply the network faults cut short or changed, which are in `faultErrors`.
    std::map<std::string, int> errors;
    std::map<std::string, int> faultErrors;
    /// Whether the home window was on top at the end, after the network had come back and a player's back key.
    bool home = false;
    /// The shown windows at the end, lowest first.
    std::vector<std::string> lastWindows;
};

/// Plays at random through the driver's own commands, as a restless player would: taps on whatever can be tapped
/// and anywhere else, drags, pinches, back keys, leaving and returning to the app, painting rooms, opening pictures
/// from the home window, waiting, and (when the driver has network faults) the connection failing and coming back.
/// The same seed takes the same actions from the same screens. Main thread.
class Monkey {
public:
    Monkey(Driver& driver, std::uint64_t seed) : m_Driver(driver), m_Random(seed) {}

    /// Takes `steps` actions, then makes the network whole and goes home with the back key.
    MonkeyReport Run(int steps);

private:
    std::vector<std::string> Windows();
    void Act(MonkeyReport& report);
    void GoHome(MonkeyReport& report);
    void Tap(float x, float y);
    void Drag();
    void Pinch();
    void Paint();
    std::string Command(const std::string& line);

    Driver& m_Driver;
    engine::Random m_Random;
};

} // namespace tools
