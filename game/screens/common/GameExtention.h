#pragma once

// Putting a translated text on a label: the label's translation agent (added when it has none) takes the key, so the
// text follows later changes of language too. Main thread only.

#include <string>
#include <vector>

namespace engine::ui {
class Label;
}

namespace pv {

struct GameExtention {
    /// Nothing for a missing label; `replaySpace` turns the agent's no-break spaces for Chinese on or off.
    static void SetLocalizationText(engine::ui::Label* text, const std::string& textKey, bool replaySpace);
    /// The same with format arguments for {0}, {1} ..., leaving the agent's space setting as it is.
    static void SetLocalizationText(engine::ui::Label* text, const std::string& textKey, std::vector<std::string> args);
};

} // namespace pv
