/*
 * Registers the styled texts and the holder of their samples with the engine and lists the fields
 * of each. The holder keeps a handle to itself in s_Instance: Awake sets it, a later Awake
 * replaces it, and Destroy, which OnDestroy also runs, clears it.
 */
#include "framework/ui/text/CText.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, CText);
ENGINE_REGISTER_CLASS(engine::Component, CTextUI);
ENGINE_REGISTER_CLASS(engine::Component, CTextStyleConfig);

namespace {
engine::Handle<CTextStyleConfig> s_Instance;
} // namespace

void CText::Describe(engine::Fields& fields) {
    Label::Describe(fields);
    fields("fontStyleID", fontStyleID)("colorStyleID", colorStyleID);
}

void CTextUI::Describe(engine::Fields& fields) {
    Label::Describe(fields);
    fields("fontStyleID", fontStyleID)("colorStyleID", colorStyleID);
}

CTextStyleConfig* CTextStyleConfig::Instance() {
    return s_Instance.Get();
}

void CTextStyleConfig::Awake() {
    s_Instance = engine::Handle<CTextStyleConfig>(this);
}

void CTextStyleConfig::Destroy() {
    // After a newer holder's Awake, destroying the older one must leave the newer handle in place.
    if (s_Instance.Get() == this) s_Instance = {};
}

void CTextStyleConfig::OnDestroy() {
    Destroy();
}

void CTextStyleConfig::Describe(engine::Fields& fields) {
    fields("styles", styles)("colors", colors);
}

} // namespace pv
