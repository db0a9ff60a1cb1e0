#pragma once

// The two-dimensional skeleton runtime: shared, immutable SkeletonData read from our JSON format; a Skeleton (one
// posed instance with bones, slots and a skin); animations that pose it at a time; geometry for the batch drawer.
//
// Format (all lengths in pixels, angles in degrees counter-clockwise, y up, colours "#rrggbb(aa)"):
//   {"atlas":  {"image": "hero", "width": 256, "height": 256, "regions": {"head": [x, y, w, h], ...}},
//    "bones":  [{"name": "root"}, {"name": "arm", "parent": "root", "x", "y", "rotation", "scaleX", "scaleY"}],
//    "slots":  [{"name": "body", "bone": "root", "attachment": "body", "color": "#ffffff"}],   (setup draw order)
//    "skins":  {"default": {"body": {"body": {"type": "region", "image": "head", "x", "y", "rotation", "scaleX",
//                                              "scaleY", "width", "height", "color"},
//                                    "cape": {"type": "mesh", "image": "cape", "uvs": [u, v, ...],
//                                             "triangles": [i, ...], "vertices": [x, y, ...]}}}},
//    "events": {"step": {"int": 0, "float": 0, "string": ""}},
//    "animations": {"walk": {"duration": 1,
//        "bones": {"arm": {"rotate": [{"time": 0, "angle": 10, "curve": "inOutSine"}],
//                          "translate": [{"time": 0, "x": 0, "y": 0}], "scale": [{"time": 0, "x": 1, "y": 1}]}},
//        "slots": {"body": {"color": [{"time": 0, "color": "#ff0000"}], "attachment": [{"time": 0.5, "name": null}]}},
//        "drawOrder": [{"time": 0.2, "order": ["cape", "body"]}],
//        "events": [{"time": 0.5, "name": "step", "int": 1}]}}}
// A weighted mesh gives, per vertex, [count, bone, x, y, weight, bone, x, y, weight, ...] in "vertices" with
// "weighted": true; x and y are then in each bone's space. Mesh uvs are in [0, 1] over the mesh's region. Bone
// timelines are offsets from the setup pose (rotate and translate add, scale multiplies); a key's "curve" is "linear"
// (default), "stepped" or an ease name and shapes the way to the next key. The duration defaults to the last key's
// time.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/motion/Ease.h"
#include "engine/render/Mesh.h"

namespace engine {

/// A 2D affine transform: x' = a x + b y + tx, y' = c x + d y + ty.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    glm::vec2 Apply(glm::vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + b * o.c, a * o.b + b * o.d,        c * o.a + d * o.c,
                c * o.b + d * o.d, a * o.tx + b * o.ty + tx, c * o.tx + d * o.ty + ty};
    }
    static Affine2 FromParts(glm::vec2 position, float degrees, glm::vec2 scale);
};

struct BoneData {
    std::string name;
    int parent = -1;
    glm::vec2 position{0};
    float rotation = 0;
    glm::vec2 scale{1};
};

struct SlotData {
    std::string name;
    int bone = 0;
    std::string attachment; // empty: nothing shown in the setup pose
    glm::vec4 color{1};
};

/// A texture rectangle in the atlas, as texture coordinates (u0, v0) bottom-left to (u1, v1) top-right.
struct AtlasRegion {
    glm::vec2 uv0{0};
    glm::vec2 uv1{1};
};

struct RegionAttachment {
    std::string image;
    glm::vec2 position{0};
    float rotation = 0;
    glm::vec2 scale{1};
    glm::vec2 size{0};
    glm::vec4 color{1};
};

struct MeshAttachment {
    struct Weight {
        int bone = 0;
        glm::vec2 position{0};
        float weight = 0;
    };
    std::string image;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> triangles;
    /// Unweighted: one position per vertex, in the slot's bone space.
    std::vector<glm::vec2> positions;
    /// Weighted: per vertex the number of its weights, then all weights in vertex order.
    std::vector<int> weightCounts;
    std::vector<Weight> weights;
    glm::vec4 color{1};

    bool Weighted() const { return !weightCounts.empty(); }
};

using Attachment = std::variant<RegionAttachment, MeshAttachment>;

struct Skin {
    std::string name;
    /// By slot index, then attachment name.
    std::map<int, std::map<std::string, Attachment, std::less<>>> attachments;
    const Attachment* Find(int slot, std::string_view name) const;
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

/// A named event as it fires: the data's defaults, overridden by the key.
struct SkeletonEvent {
    const EventData* data = nullptr;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    const std::string& Name() const { return data->name; }
};

/// The way from one key to the next.
struct KeyCurve {
    enum class Kind { Linear, Stepped, Eased } kind = Kind::Linear;
    Ease ease = Ease::Linear;
    float Apply(float t) const;
};

template <class Value>
struct TimelineKey {
    float time = 0;
    Value value{};
    KeyCurve curve;
};

struct BoneTimelines {
    int bone = 0;
    std::vector<TimelineKey<float>> rotate;
    std::vector<TimelineKey<glm::vec2>> translate;
    std::vector<TimelineKey<glm::vec2>> scale;
};

struct SlotTimelines {
    int slot = 0;
    std::vector<TimelineKey<glm::vec4>> color;
    /// None hides the slot's attachment.
    std::vector<TimelineKey<std::optional<std::string>>> attachment;
};

struct DrawOrderKey {
    float time = 0;
    std::vector<int> order; // slot indices, back to front; empty: the setup order
};

struct EventKey {
    float time = 0;
    SkeletonEvent event;
};

class Skeleton;

struct Animation {
    std::string name;
    float duration = 0;
    std::vector<BoneTimelines> bones;
    std::vector<SlotTimelines> slots;
    std::vector<DrawOrderKey> drawOrder;
    std::vector<EventKey> events; // by time

    /// Poses the skeleton at `time` seconds, blending by `alpha` from its present pose (1: replace). A looping
    /// animation wraps the time over its duration; otherwise it is clamped to it. Attachments and the draw order
    /// change only where `alpha` is at least one half.
    void Apply(Skeleton& skeleton, float time, bool loop, float alpha = 1) const;
};

/// Everything one skeleton file holds. Immutable once read; shared by every Skeleton made from it.
class SkeletonData {
public:
    /// None when the text is not a valid skeleton (the reason is logged, with `name`, and given in `error`).
    static std::shared_ptr<const SkeletonData> Parse(std::string_view json, std::string_view name = {},
                                                     std::string* error = nullptr);

    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<Skin> skins;
    std::vector<EventData> events;
    std::vector<Animation> animations;
    std::string atlasImage;
    std::map<std::string, AtlasRegion, std::less<>> regions;

    int FindBone(std::string_view name) const;
    int FindSlot(std::string_view name) const;
    const Skin* FindSkin(std::string_view name) const;
    const Animation* FindAnimation(std::string_view name) const;
    /// The skin named "default", or none.
    const Skin* DefaultSkin() const;
};

/// One posed instance of a skeleton: its bones' local and world transforms, slot colours and attachments, draw
/// order, skin and tint. Main thread, or any one thread at a time.
class Skeleton {
public:
    struct Bone {
        glm::vec2 position{0};
        float rotation = 0;
        glm::vec2 scale{1};
        Affine2 world;
    };
    struct Slot {
        glm::vec4 color{1};
        std::optional<std::string> attachment;
    };

    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& Data() const { return *m_Data; }

    void SetToSetupPose();
    void SetBonesToSetupPose();
    /// Slot colours, attachments and the draw order back to the setup pose.
    void SetSlotsToSetupPose();
    /// False (and no change) for a name that is not a skin. Attachments are looked up by name, so slots keep
    /// showing the attachment of that name in the new skin.
    bool SetSkin(std::string_view name);
    /// Shows the named attachment in a slot (empty: none); false when either is unknown in the skin.
    bool SetAttachment(std::string_view slot, std::string_view attachment);

    /// World transforms from local ones, parents first. Call after posing and before Build.
    void UpdateWorldTransform();
    /// Appends the slots' triangles in draw order, positions in the skeleton's space through `root`.
    void Build(Mesh& out, const Affine2& root = {}) const;

    std::vector<Bone>& Bones() { return m_Bones; }
    const std::vector<Bone>& Bones() const { return m_Bones; }
    std::vector<Slot>& Slots() { return m_Slots; }
    const std::vector<Slot>& Slots() const { return m_Slots; }
    std::vector<int>& DrawOrder() { return m_DrawOrder; }
    const std::vector<int>& DrawOrder() const { return m_DrawOrder; }
    /// The attachment a slot shows in the current skin (or the default skin), or none.
    const Attachment* SlotAttachment(int slot) const;

    /// Multiplies every slot's colour.
    glm::vec4 color{1};

private:
    std::shared_ptr<const SkeletonData> m_Data;
    std::vector<Bone> m_Bones;
    std::vector<Slot> m_Slots;
    std::vector<int> m_DrawOrder;
    const Skin* m_Skin = nullptr;
};

} // namespace engine
