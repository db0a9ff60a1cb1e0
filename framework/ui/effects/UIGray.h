#pragma once

// UIGray: draws a graphic in shades of grey (a refused button). All grey graphics share one material, so they still
// batch; the switch takes effect at once. Main thread only.

#include "engine/scene/Component.h"
#include "engine/ui/Graphic.h"

namespace pv {

class UIGray : public engine::Component {
public:
    bool useGray() const { return m_UseGray; }
    void SetUseGray(bool value);

    void Describe(engine::Fields& fields) override;

    bool m_UseGray = true;

protected:
    void Awake() override;
    void OnEnable() override { Apply(); }
    void OnDisable() override;

private:
    void Apply();
    engine::Handle<engine::ui::Graphic> m_Graphic;
};

} // namespace pv
