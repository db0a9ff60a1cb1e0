/*
 * Keeps a list of running entries, oldest first, and a separate record of the value each name
 * started from. UpdateMaterialProperty adds to both; OnUpdate ages the entries, drops those that
 * ran out, and lets ApplyProperties write the result to the material. Each write is computed
 * afresh from the recorded start and the target, never from the value last written, so rounding
 * does not build up.
 */
#include "framework/ui/animation/MatPropertyAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, MatPropertyAnimation);

// `like` only tells which type is wanted. A missing name and a value of the other type both give
// nullopt, so a float is never blended with a vector.
std::optional<MatPropertyAnimation::Value> MatPropertyAnimation::Read(const engine::Material& material,
                                                                      const std::string& name, const Value& like) {
    const engine::MaterialValue* found = material.Find(name);
    if (!found) return std::nullopt;
    if (std::holds_alternative<float>(like)) {
        if (const float* f = std::get_if<float>(found)) return Value(*f);
        return std::nullopt;
    }
    if (const glm::vec4* v = std::get_if<glm::vec4>(found)) return Value(*v);
    return std::nullopt;
}

void MatPropertyAnimation::Write(engine::Material& material, const std::string& name, const Value& value) {
    if (const float* f = std::get_if<float>(&value))
        material.SetFloat(name, *f);
    else
        material.SetVector(name, std::get<glm::vec4>(value));
}

void MatPropertyAnimation::UpdateMaterialProperty(int id, const std::string& name, Value value, float duration,
                                                  bool loop, bool pingpong, std::optional<engine::Curve> curve) {
    engine::Material* material = m_Material.Get(*this);
    auto initial = std::find_if(initPropertys.begin(), initPropertys.end(),
                                [&](const auto& entry) { return entry.first == name; });
    // Recorded once per name and kept, even through Clear. If a name began at 0.2 and was animated
    // to 1, a later entry towards 0.5 again starts from 0.2, not from the value showing.
    if (initial == initPropertys.end()) {
        MatProperty start;
        start.name = name;
        if (material) start.value = Read(*material, name, value);
        initPropertys.emplace_back(name, std::vector<MatProperty>{start});
    }
    // An entry with the same id and name is replaced, and the new one goes to the back as the
    // newest. The same id under another name stays.
    std::erase_if(cachePropertys, [&](const MatProperty& p) { return p.id == id && p.name == name; });
    cachePropertys.push_back({.id = id,
                              .name = name,
                              .value = value,
                              .duration = duration,
                              .loop = loop,
                              .pingpong = pingpong,
                              .curve = std::move(curve)});
    ApplyProperties();
    _isPlaying = true;
}

void MatPropertyAnimation::ApplyProperties() {
    engine::Material* material = m_Material.Get(*this);
    setRecord.clear();
    // Walks from newest to oldest; the first entry met claims its name in setRecord, and older
    // ones of that name are skipped but keep ageing.
    for (auto it = cachePropertys.rbegin(); it != cachePropertys.rend(); ++it) {
        MatProperty& entry = *it;
        if (!setRecord.insert(entry.name).second) continue;
        if (!material || !entry.value) continue;
        const engine::Curve& curve = entry.curve ? *entry.curve : animationCurve;
        // A zero duration is at its target at once.
        float time = 1;
        if (entry.duration > 0) {
            // With duration 2 and 2.5 passed, r is 0.5, time 0.25 and one cycle is complete;
            // pingpong turns that odd cycle round to 0.75. The rounding absorbs float error in the
            // division.
            const float r = std::fmod(entry.passed, entry.duration);
            time = r / entry.duration;
            const auto cycles = static_cast<long long>(std::llround((entry.passed - r) / entry.duration));
            if (entry.pingpong && cycles % 2 == 1) time = 1 - time;
        }
        // The clamp keeps a curve that overshoots from pushing the value beyond start or target.
        const float c = std::clamp(curve.Evaluate(time), 0.0f, 1.0f);
        const auto initial = std::find_if(initPropertys.begin(), initPropertys.end(),
                                          [&](const auto& p) { return p.first == entry.name; });
        if (initial == initPropertys.end()) continue;
        for (const MatProperty& slot : initial->second) {
            if (!slot.value || !material->Has(entry.name)) continue;
            if (slot.value->index() != entry.value->index()) continue;
            if (const float* from = std::get_if<float>(&*slot.value))
                Write(*material, entry.name, Value(*from + (std::get<float>(*entry.value) - *from) * c));
            else {
                const glm::vec4 from4 = std::get<glm::vec4>(*slot.value);
                Write(*material, entry.name, Value(from4 + (std::get<glm::vec4>(*entry.value) - from4) * c));
            }
        }
    }
    // Uses setRecord as filled by the loop above: a name still held by a remaining entry is not
    // reset.
    for (const std::string& name : expireKeys) {
        if (setRecord.contains(name) || !material) continue;
        const auto initial =
            std::find_if(initPropertys.begin(), initPropertys.end(), [&](const auto& p) { return p.first == name; });
        if (initial == initPropertys.end()) continue;
        for (const MatProperty& slot : initial->second)
            if (slot.value && material->Has(name)) Write(*material, name, *slot.value);
    }
}

void MatPropertyAnimation::OnUpdate(float step) {
    if (!_isPlaying) return;
    for (MatProperty& entry : cachePropertys)
        entry.passed += step;
    expireKeys.clear();
    // Goes backwards by index, so an erase shifts only entries already visited.
    for (std::size_t i = cachePropertys.size(); i-- > 0;) {
        const MatProperty& entry = cachePropertys[i];
        // An entry without loop goes after a single duration, so pingpong shows its way back only
        // together with loop.
        if (!entry.loop && entry.passed >= entry.duration) {
            expireKeys.push_back(entry.name);
            cachePropertys.erase(cachePropertys.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    ApplyProperties();
    // Playing ends after ApplyProperties, which still has to put back the initial values of the
    // last entries.
    if (cachePropertys.empty()) _isPlaying = false;
}

void MatPropertyAnimation::Clear() {
    cachePropertys.clear();
    _isPlaying = false;
}

// Drops every entry with this id, whatever its name. The names are not marked as expired, so no
// initial value is written back; an older entry takes over at the next update.
void MatPropertyAnimation::Remove(int id) {
    std::erase_if(cachePropertys, [id](const MatProperty& p) { return p.id == id; });
    if (cachePropertys.empty()) _isPlaying = false;
}

void MatPropertyAnimation::OnDestroy() {
    FrameAnimation::OnDestroy();
    m_Material.Release();
}

void MatPropertyAnimation::Describe(engine::Fields& fields) {
    FrameAnimation::Describe(fields);
    fields("animationCurve", animationCurve)("useMpb", useMpb);
}

} // namespace pv
