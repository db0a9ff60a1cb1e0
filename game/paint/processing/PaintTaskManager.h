#pragma once

#include "framework/runtime/core/BaseTaskManager.h"

namespace pv {

/// The paint engine's worker, "PT Thread": processes one picture after another. Lives on a persistent scene object.
class PaintTaskManager : public BaseTaskManager {
public:
    /// The live instance, or none before its object is made or after it is destroyed.
    static PaintTaskManager* Instance() { return s_Instance; }
    /// The live instance, made on a persistent object of its own when there is none yet. Main thread.
    static PaintTaskManager& GetOrCreate();

protected:
    void Awake() override;
    void OnDestroy() override;
    std::string GetThreadName() const override { return "PT Thread"; }

private:
    static inline PaintTaskManager* s_Instance = nullptr;
};

} // namespace pv
