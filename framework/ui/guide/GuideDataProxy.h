#pragma once

// The record of finished tutorial guides: their class names, each once, in the order they were finished, written
// at once when one is added. Without a record (it could not be read) every guide counts as finished, so that nobody
// is walked through a guide again because of a broken file. Main thread only.

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/RequestToken.h"
#include "framework/runtime/data/DataProxy.h"

namespace pv {

class GuideSaveData : public BaseSaveData {
public:
    std::vector<std::string> guideSteps;
    void Describe(engine::Fields& fields) override;
};

class GuideDataProxy : public BaseDataProxy {
public:
    BaseSaveData* GetSaveData() override { return saveData.get(); }
    void AddGuideStep(const std::string& name);
    bool IsFinishedGuideStep(const std::string& step) const;

    std::unique_ptr<GuideSaveData> saveData;

protected:
    void OnInit() override;
    void OnParse(const std::string& str) override { saveData = ParseSaveData<GuideSaveData>(str); }
    void OnRemake() override { saveData = std::make_unique<GuideSaveData>(); }

private:
    void OnGuideRecord(const std::any& payload);
    // What the record handler is bound to, so that it is skipped once the proxy is gone.
    engine::RequestToken m_Token;
};

} // namespace pv
