#pragma once

// Texts that carry the ids of a shared style and colour, and the component that holds the samples those ids pick
// from. They hold data only: a screen that restyles texts reads the samples. Main thread only.

#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/Label.h"

namespace pv {

/// A text in the world (drawn by a world-space canvas) with style ids; -1: none.
class CText : public engine::ui::Label {
public:
    int fontStyleID = -1;
    int colorStyleID = -1;
    void Describe(engine::Fields& fields) override;
};

/// The same on a screen canvas.
class CTextUI : public engine::ui::Label {
public:
    int fontStyleID = -1;
    int colorStyleID = -1;
    void Describe(engine::Fields& fields) override;
};

/// The style samples; the last one made is the one in use until it is destroyed.
class CTextStyleConfig : public engine::Component {
public:
    std::vector<engine::Handle<CTextUI>> styles;
    std::vector<engine::Handle<CTextUI>> colors;

    static CTextStyleConfig* Instance();
    void Destroy();

    void Describe(engine::Fields& fields) override;

protected:
    void Awake() override;
    void OnDestroy() override;
};

} // namespace pv
