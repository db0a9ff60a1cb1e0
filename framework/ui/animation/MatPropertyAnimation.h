#pragma once

// MatPropertyAnimation: timed animations of shader values on its graphic's own material, each from the value the
// material had when that name was first animated towards a target, along a curve. The newest entry of a name wins;
// an entry that runs out (without loop) lets the older one of its name take over, or, when none is left, puts the
// initial value back. Clear and Remove leave the material as it is. Plays while it has entries. Main thread only.

#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/motion/Curve.h"
#include "framework/ui/animation/AnimationKinds.h"

namespace pv {

class MatPropertyAnimation : public FrameAnimation {
public:
    /// A float, or a colour or 4-vector.
    using Value = std::variant<float, glm::vec4>;

    struct MatProperty {
        int id = 0;
        std::string name;
        /// The target; for an initial entry the material's value (none where the material lacked the name).
        std::optional<Value> value;
        float duration = 0;
        float passed = 0;
        bool loop = false;
        bool pingpong = false;
        std::optional<engine::Curve> curve;
    };

    /// A constant 1: an entry without a curve of its own is at its target at once.
    engine::Curve animationCurve = engine::Curve::Constant(1);
    /// Kept for templates: our materials have no separate property blocks, so both ways write the own material.
    bool useMpb = false;

    void UpdateMaterialProperty(int id, const std::string& name, Value value, float duration, bool loop, bool pingpong,
                                std::optional<engine::Curve> curve = std::nullopt);
    void Clear();
    void Remove(int id);
    const std::vector<MatProperty>& entries() const { return cachePropertys; }
    engine::Material* material() { return m_Material.Get(*this); }

    void Describe(engine::Fields& fields) override;

protected:
    void OnDestroy() override;
    void OnUpdate(float step) override;

private:
    void ApplyProperties();
    static std::optional<Value> Read(const engine::Material& material, const std::string& name, const Value& like);
    static void Write(engine::Material& material, const std::string& name, const Value& value);

    std::vector<std::pair<std::string, std::vector<MatProperty>>> initPropertys;
    std::vector<MatProperty> cachePropertys;
    std::set<std::string> setRecord;
    std::vector<std::string> expireKeys;
    OwnGraphicMaterial m_Material;
};

} // namespace pv
