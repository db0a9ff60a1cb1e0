/*
 * Turns keyframed bone and slot data into triangles. Animation::Apply samples its timelines and
 * writes local bone values, slot colours, attachment names and the draw order into a Skeleton,
 * whose world transforms UpdateWorldTransform then chains from parent to child. Build reads those
 * transforms and looks up what each slot shows, so a changed pose reaches the mesh only after
 * UpdateWorldTransform has run. The setup data is shared and only read here, while everything that
 * changes lives in the Skeleton. Bone, slot and parent indices are used without range checks and
 * must fit the data.
 */
#include "engine/motion/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <glm/common.hpp>
#include <glm/trigonometric.hpp>

namespace engine {

Affine2 Affine2::FromParts(glm::vec2 position, float degrees, glm::vec2 scale) {
    float radians = glm::radians(degrees);
    float cosine = std::cos(radians);
    float sine = std::sin(radians);
    // Scales first, then rotates, then moves. With 90 degrees and scale (2, 1), the point (1, 0)
    // lands at (0, 2) plus the position.
    return {cosine * scale.x, -sine * scale.y, sine * scale.x, cosine * scale.y, position.x, position.y};
}

// Stepped gives 0 all the way, so Sample holds the earlier key's value until the time reaches the
// next key.
float KeyCurve::Apply(float t) const {
    switch (kind) {
    case Kind::Stepped:
        return 0;
    case Kind::Eased:
        return Evaluate(ease, t);
    default:
        return t;
    }
}

const Attachment* Skin::Find(int slot, std::string_view name) const {
    auto inSlot = attachments.find(slot);
    if (inSlot == attachments.end()) return nullptr;
    auto found = inSlot->second.find(name);
    return found == inSlot->second.end() ? nullptr : &found->second;
}

namespace {

template <class Named>
int IndexOf(const std::vector<Named>& list, std::string_view name) {
    // A linear search in which the first of several equal names wins; -1 means not found.
    auto found = std::find_if(list.begin(), list.end(), [&](const Named& item) { return item.name == name; });
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

// Index of the last key at or before `time`, or -1 when the first key is later.
template <class Key>
int KeyAt(const std::vector<Key>& keys, float time) {
    // The keys must be sorted by time. Of keys with equal times the last one counts: times 0, 0.5,
    // 0.5, 1 at 0.5 give index 2.
    auto after = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& key) { return t < key.time; });
    return static_cast<int>(after - keys.begin()) - 1;
}

// Needs at least one key, so callers test for an empty timeline first. Before the first key its
// value holds, and after the last key the last value does. Linear keys of 10 at 1 s and 30 at 3 s
// give t = 0.25 and the value 15 at 1.5 s.
template <class Value>
Value Sample(const std::vector<TimelineKey<Value>>& keys, float time) {
    int i = KeyAt(keys, time);
    if (i < 0) return keys.front().value;
    auto index = static_cast<std::size_t>(i);
    if (index + 1 >= keys.size()) return keys.back().value;
    const auto& from = keys[index];
    const auto& to = keys[index + 1];
    float span = to.time - from.time;
    float t = span > 0 ? from.curve.Apply((time - from.time) / span) : 1.0f;
    return from.value + (to.value - from.value) * t;
}

// Brings an angle into the range from -180 up to but not including 180: 270 becomes -90, and 180
// becomes -180.
float ShortestTurn(float degrees) {
    return degrees - 360 * std::floor((degrees + 180) / 360);
}

} // namespace

int SkeletonData::FindBone(std::string_view name) const {
    return IndexOf(bones, name);
}
int SkeletonData::FindSlot(std::string_view name) const {
    return IndexOf(slots, name);
}
const Skin* SkeletonData::FindSkin(std::string_view name) const {
    int i = IndexOf(skins, name);
    return i < 0 ? nullptr : &skins[static_cast<std::size_t>(i)];
}
const Animation* SkeletonData::FindAnimation(std::string_view name) const {
    int i = IndexOf(animations, name);
    return i < 0 ? nullptr : &animations[static_cast<std::size_t>(i)];
}
const Skin* SkeletonData::DefaultSkin() const {
    return FindSkin("default");
}

void Animation::Apply(Skeleton& skeleton, float time, bool loop, float alpha) const {
    // A zero duration takes the clamp below, as fmod by zero would give NaN. fmod keeps the sign
    // of the time, hence the added duration: -0.25 over 1 s becomes 0.75. A time equal to the
    // duration wraps to 0.
    if (loop && duration > 0) {
        time = std::fmod(time, duration);
        if (time < 0) time += duration;
    } else {
        time = std::clamp(time, 0.0f, duration);
    }
    const SkeletonData& data = skeleton.Data();
    for (const BoneTimelines& timelines : bones) {
        const BoneData& setup = data.bones[static_cast<std::size_t>(timelines.bone)];
        Skeleton::Bone& bone = skeleton.Bones()[static_cast<std::size_t>(timelines.bone)];
        // A channel without keys leaves the bone's present value, so animations applied in turn
        // can layer. For the blend below, a bone at 350 with a target of 10 and alpha 0.5 turns by
        // +10 to 360, not back to 180.
        if (!timelines.rotate.empty()) {
            float target = setup.rotation + Sample(timelines.rotate, time);
            // Whole turns of the keys stand as they are; a blend takes the shorter way.
            bone.rotation = alpha >= 1 ? target : bone.rotation + ShortestTurn(target - bone.rotation) * alpha;
        }
        if (!timelines.translate.empty()) {
            bone.position = glm::mix(bone.position, setup.position + Sample(timelines.translate, time), alpha);
        }
        if (!timelines.scale.empty()) {
            bone.scale = glm::mix(bone.scale, setup.scale * Sample(timelines.scale, time), alpha);
        }
    }
    for (const SlotTimelines& timelines : slots) {
        Skeleton::Slot& slot = skeleton.Slots()[static_cast<std::size_t>(timelines.slot)];
        // Colour keys replace the setup colour; unlike bone keys, they are not offsets from it.
        if (!timelines.color.empty()) slot.color = glm::mix(slot.color, Sample(timelines.color, time), alpha);
        // Names cannot be mixed, so they switch at half weight. Before the first key the slot
        // keeps what it shows.
        if (alpha >= 0.5f && !timelines.attachment.empty()) {
            int i = KeyAt(timelines.attachment, time);
            if (i >= 0) slot.attachment = timelines.attachment[static_cast<std::size_t>(i)].value;
        }
    }
    if (alpha >= 0.5f && !drawOrder.empty()) {
        int i = KeyAt(drawOrder, time);
        if (i >= 0) {
            // The copied list is exactly what Build walks, so a slot left out of it is not drawn.
            const std::vector<int>& order = drawOrder[static_cast<std::size_t>(i)].order;
            std::vector<int>& target = skeleton.DrawOrder();
            if (order.empty())
                std::iota(target.begin(), target.end(), 0);
            else
                target = order;
        }
    }
}

// The data must not be null. m_Data is declared first and so initialised first, which lets the
// other members take their sizes from it after the move.
Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data)
    : m_Data(std::move(data)), m_Bones(m_Data->bones.size()), m_Slots(m_Data->slots.size()),
      m_DrawOrder(m_Data->slots.size()) {
    // Points into m_Data, which this object keeps alive. It may be null, and SlotAttachment allows
    // for that.
    m_Skin = m_Data->DefaultSkin();
    SetToSetupPose();
    UpdateWorldTransform();
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

// Resets local values only; the world transforms stay as they were until UpdateWorldTransform.
void Skeleton::SetBonesToSetupPose() {
    for (std::size_t i = 0; i < m_Bones.size(); ++i) {
        const BoneData& setup = m_Data->bones[i];
        m_Bones[i].position = setup.position;
        m_Bones[i].rotation = setup.rotation;
        m_Bones[i].scale = setup.scale;
    }
}

void Skeleton::SetSlotsToSetupPose() {
    for (std::size_t i = 0; i < m_Slots.size(); ++i) {
        const SlotData& setup = m_Data->slots[i];
        m_Slots[i].color = setup.color;
        // An empty setup name becomes no value, the state SlotAttachment reads as nothing to show.
        m_Slots[i].attachment = setup.attachment.empty() ? std::nullopt : std::optional<std::string>(setup.attachment);
    }
    std::iota(m_DrawOrder.begin(), m_DrawOrder.end(), 0);
}

bool Skeleton::SetSkin(std::string_view name) {
    const Skin* skin = m_Data->FindSkin(name);
    if (!skin) return false;
    m_Skin = skin;
    return true;
}

// The current skin goes first and the default skin fills its gaps, so a skin need hold only what
// differs. The result points into the shared data.
const Attachment* Skeleton::SlotAttachment(int slot) const {
    const std::optional<std::string>& name = m_Slots[static_cast<std::size_t>(slot)].attachment;
    if (!name) return nullptr;
    const Attachment* found = m_Skin ? m_Skin->Find(slot, *name) : nullptr;
    if (!found) {
        if (const Skin* fallback = m_Data->DefaultSkin(); fallback && fallback != m_Skin)
            found = fallback->Find(slot, *name);
    }
    return found;
}

bool Skeleton::SetAttachment(std::string_view slot, std::string_view attachment) {
    int index = m_Data->FindSlot(slot);
    if (index < 0) return false;
    auto& shown = m_Slots[static_cast<std::size_t>(index)].attachment;
    if (attachment.empty()) {
        shown.reset();
        return true;
    }
    // SlotAttachment reads the name from the slot, so the new name is stored before the lookup and
    // the old one put back if neither skin has it.
    std::optional<std::string> previous = shown;
    shown = std::string(attachment);
    if (SlotAttachment(index)) return true;
    shown = std::move(previous);
    return false;
}

void Skeleton::UpdateWorldTransform() {
    // Parents come before their children in the data, so one pass suffices.
    for (std::size_t i = 0; i < m_Bones.size(); ++i) {
        Bone& bone = m_Bones[i];
        Affine2 local = Affine2::FromParts(bone.position, bone.rotation, bone.scale);
        int parent = m_Data->bones[i].parent;
        // The local transform applies first, then the parent's. A parent placed after its child
        // would lend its world transform from the previous pass.
        bone.world = parent < 0 ? local : m_Bones[static_cast<std::size_t>(parent)].world * local;
    }
}

void Skeleton::Build(Mesh& out, const Affine2& root) const {
    for (int slotIndex : m_DrawOrder) {
        const Attachment* attachment = SlotAttachment(slotIndex);
        if (!attachment) continue;
        const SlotData& slotData = m_Data->slots[static_cast<std::size_t>(slotIndex)];
        const Slot& slot = m_Slots[static_cast<std::size_t>(slotIndex)];
        // Takes a point from the slot's bone space to the skeleton's space, then through the root.
        Affine2 boneToRoot = root * m_Bones[static_cast<std::size_t>(slotData.bone)].world;

        // An image with no region gets the default one, which spans the whole texture.
        auto regionOf = [this](const std::string& image) {
            auto found = m_Data->regions.find(image);
            return found == m_Data->regions.end() ? AtlasRegion{} : found->second;
        };
        if (const auto* region = std::get_if<RegionAttachment>(attachment)) {
            glm::vec4 tint = color * slot.color * region->color;
            // A fully transparent slot adds no vertices or indices.
            if (tint.a <= 0) continue;
            Affine2 toRoot = boneToRoot * Affine2::FromParts(region->position, region->rotation, region->scale);
            // The quad is centred on the attachment's position: a size of (20, 10) reaches 10
            // either side and 5 up and down.
            glm::vec2 half = region->size * 0.5f;
            AtlasRegion uv = regionOf(region->image);
            glm::u8vec4 vertexColor = ToVertexColor(tint);
            auto corner = [&](glm::vec2 local, glm::vec2 texture) {
                return Vertex{glm::vec3(toRoot.Apply(local), 0), vertexColor, texture};
            };
            // Corners run bottom-left, top-left, top-right, bottom-right, each with the matching
            // corner of the region.
            out.AddQuad(corner({-half.x, -half.y}, uv.uv0), corner({-half.x, half.y}, {uv.uv0.x, uv.uv1.y}),
                        corner({half.x, half.y}, uv.uv1), corner({half.x, -half.y}, {uv.uv1.x, uv.uv0.y}));
            continue;
        }
        const auto& mesh = std::get<MeshAttachment>(*attachment);
        glm::vec4 tint = color * slot.color * mesh.color;
        if (tint.a <= 0) continue;
        AtlasRegion uv = regionOf(mesh.image);
        glm::u8vec4 vertexColor = ToVertexColor(tint);
        // Mesh triangles count from their own first vertex, so the offset is taken before adding
        // vertices. With 8 already present, index 2 becomes 10.
        auto base = static_cast<std::uint32_t>(out.vertices.size());
        // Runs on across vertices, because the weights lie in one flat list. Counts of 2, 1 and 3
        // give the third vertex weights 3 to 5.
        std::size_t weightIndex = 0;
        for (std::size_t v = 0; v < mesh.uvs.size(); ++v) {
            glm::vec2 position(0);
            if (mesh.Weighted()) {
                // Each weight holds the vertex in its own bone's space, so the slot's bone plays
                // no part and the root is applied once to the sum. The weights are not normalised:
                // a sum below 1 draws the vertex towards the skeleton's origin.
                for (int w = 0; w < mesh.weightCounts[v]; ++w, ++weightIndex) {
                    const MeshAttachment::Weight& weight = mesh.weights[weightIndex];
                    position +=
                        weight.weight * m_Bones[static_cast<std::size_t>(weight.bone)].world.Apply(weight.position);
                }
                position = root.Apply(position);
            } else {
                position = boneToRoot.Apply(mesh.positions[v]);
            }
            // Maps mesh coordinates into the region: 0.5 between 0.5 and 0.75 becomes 0.625.
            out.vertices.push_back({glm::vec3(position, 0), vertexColor, uv.uv0 + mesh.uvs[v] * (uv.uv1 - uv.uv0)});
        }
        for (std::uint32_t index : mesh.triangles)
            out.indices.push_back(base + index);
    }
}

} // namespace engine
