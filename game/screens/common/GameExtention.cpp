/*
 * Hands the key to the label's LocalizationAgent instead of writing to the label, with AgentOf
 * finding or adding that agent for both overloads.
 */
#include "game/screens/common/GameExtention.h"

#include "engine/scene/Object.h"
#include "engine/ui/Label.h"
#include "framework/runtime/util/StaticTool.h"
#include "game/screens/common/LocalizationAgent.h"

namespace pv {
namespace {

LocalizationAgent* AgentOf(engine::ui::Label* text) {
    // A null or dead label yields no agent, and both callers then do nothing.
    if (!text || !text->IsAlive()) return nullptr;
    return StaticTool::GetOrAddComponent<LocalizationAgent>(&text->gameObject());
}

} // namespace

void GameExtention::SetLocalizationText(engine::ui::Label* text, const std::string& textKey, bool replaySpace) {
    LocalizationAgent* agent = AgentOf(text);
    if (!agent) return;
    // Set before SetText, which reads the flag while it builds the text.
    agent->m_replaceSpace = replaySpace;
    agent->SetText(textKey);
}

void GameExtention::SetLocalizationText(engine::ui::Label* text, const std::string& textKey,
                                        std::vector<std::string> args) {
    if (LocalizationAgent* agent = AgentOf(text)) agent->SetText(textKey, std::move(args));
}

} // namespace pv
