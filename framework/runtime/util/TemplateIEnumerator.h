#pragma once

#include <functional>

#include "engine/core/Routine.h"

namespace pv {

/// A wait that a routine co_awaits until someone calls Finished. The callback given at construction receives it at
/// once (to keep a reference and finish it later); without a callback it is finished from the start. Main thread.
class TemplateIEnumerator : public engine::Wait {
public:
    using Action = std::function<void(TemplateIEnumerator&)>;

    explicit TemplateIEnumerator(const Action& action = {}) {
        if (action)
            action(*this);
        else
            mIsDone = true;
    }
    TemplateIEnumerator(const TemplateIEnumerator&) = delete;
    TemplateIEnumerator& operator=(const TemplateIEnumerator&) = delete;

    bool KeepWaiting() const override { return !mIsDone; }
    void Finished() { mIsDone = true; }
    bool IsDone() const { return mIsDone; }

private:
    bool mIsDone = false;
};

} // namespace pv
