/*
 * Keeps the names of finished guides in the save data: a GUIDE_RECORD_ event travels through
 * OnGuideRecord to AddGuideStep, which stores the name, and IsFinishedGuideStep searches that same
 * list.
 */
#include "framework/ui/guide/GuideDataProxy.h"

#include <algorithm>
#include <any>

#include "engine/core/Fields.h"
#include "framework/runtime/core/AppEventManager.h"

namespace pv {

void GuideSaveData::Describe(engine::Fields& fields) {
    BaseSaveData::Describe(fields);
    fields("guideSteps", guideSteps);
}

void GuideDataProxy::OnInit() {
    BaseDataProxy::OnInit();
    AppEventManager::RegistEvent(AppEventType::GUIDE_RECORD_,
                                 engine::Delegate<void(const std::any&)>::Bind(
                                     m_Token, [this](const std::any& payload) { OnGuideRecord(payload); }));
}

void GuideDataProxy::OnGuideRecord(const std::any& payload) {
    // The pointer form of any_cast gives null instead of throwing when the payload holds another
    // type, so a const char* payload is ignored: it has to be a std::string.
    if (const auto* name = std::any_cast<std::string>(&payload)) AddGuideStep(*name);
}

void GuideDataProxy::AddGuideStep(const std::string& name) {
    if (!saveData) return;
    auto& steps = saveData->guideSteps;
    if (std::find(steps.begin(), steps.end(), name) != steps.end()) return;
    steps.push_back(name);
    WriteToFile();
}

bool GuideDataProxy::IsFinishedGuideStep(const std::string& step) const {
    if (!saveData) return true;
    const auto& steps = saveData->guideSteps;
    return std::find(steps.begin(), steps.end(), step) != steps.end();
}

} // namespace pv
