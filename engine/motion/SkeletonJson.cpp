// Reading skeleton files. Whatever the file says is checked before it is used: names resolve, parents come first,
// indices stay inside their arrays, and a draw order names every slot once.

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/motion/Curve.h"
#include "engine/motion/Skeleton.h"

namespace engine {
namespace {

// Thrown for any broken rule in the file. It has no std::exception base, so Parse needs a catch
// clause of its own for it.
struct Invalid {
    std::string reason;
};

// Never returns, so a reader can go on after a failed check as if the condition held, with no else
// branch and no error value to pass back. The message should already name the place, since Parse
// passes it on as it stands.
[[noreturn]] void Fail(std::string reason) {
    throw Invalid{std::move(reason)};
}

// Hands back a reference to one shared null when the key is absent, so callers treat a missing key
// and an explicit null alike. Otherwise the reference points into the parsed JSON and is good only
// as long as that lives.
const Json& Field(const Json& object, const char* key) {
    static const Json None;
    auto found = object.find(key);
    return found == object.end() ? None : *found;
}

// A missing or null value gives the fallback, which skips the checks below. A value of the wrong
// type is an error and never falls back.
float Number(const Json& object, const char* key, float fallback, std::string_view where) {
    const Json& value = Field(object, key);
    if (value.is_null()) return fallback;
    if (!value.is_number()) Fail(fmt::format("{}: '{}' must be a number", where, key));
    auto number = ToFloat(value);
    // Comparisons with NaN are false, so without this test a later check such as `time < 0` would
    // let one through.
    if (!std::isfinite(number)) Fail(fmt::format("{}: '{}' is not finite", where, key));
    return number;
}

// Reads through Number, so the type check and the fallback work the same way. 3.0 is taken as 3
// and 2.5 is refused. The size limit comes before the cast because casting a float that int cannot
// hold is undefined.
int Integer(const Json& object, const char* key, int fallback, std::string_view where) {
    float number = Number(object, key, static_cast<float>(fallback), where);
    if (number != std::floor(number) || std::abs(number) > 1e9f) {
        Fail(fmt::format("{}: '{}' must be a whole number of at most nine digits", where, key));
    }
    return static_cast<int>(number);
}

// A missing or null value reads as empty text unless `required` is set. Callers therefore use
// `empty()` to mean that nothing was given, for example for a bone's parent or an attachment's
// type.
std::string Text(const Json& object, const char* key, std::string_view where, bool required = false) {
    const Json& value = Field(object, key);
    if (value.is_null()) {
        if (required) Fail(fmt::format("{}: '{}' is missing", where, key));
        return {};
    }
    if (!value.is_string()) Fail(fmt::format("{}: '{}' must be text", where, key));
    return value.get<std::string>();
}

// With no colour given, all four channels are 1.
glm::vec4 ColorField(const Json& object, const char* key, std::string_view where) {
    const Json& value = Field(object, key);
    if (value.is_null()) return glm::vec4(1);
    auto color = ColorFromJson(value);
    if (!color) Fail(fmt::format("{}: '{}' is not a colour", where, key));
    return *color;
}

// Returns a reference to the JSON itself or to a static empty object, never to a temporary, so
// callers can loop over `.items()` of the result directly. A missing section then simply makes the
// loop run zero times.
const Json& ObjectOrEmpty(const Json& object, const char* key, std::string_view where) {
    static const Json Empty = Json::object();
    const Json& value = Field(object, key);
    if (value.is_null()) return Empty;
    if (!value.is_object()) Fail(fmt::format("{}: '{}' must be an object", where, key));
    return value;
}

// A missing list reads as an empty one. Whether empty is acceptable is left to the caller:
// ReadBones refuses it, ReadSlots does not.
const Json& ListOrEmpty(const Json& object, const char* key, std::string_view where) {
    static const Json Empty = Json::array();
    const Json& value = Field(object, key);
    if (value.is_null()) return Empty;
    if (!value.is_array()) Fail(fmt::format("{}: '{}' must be a list", where, key));
    return value;
}

// One bad entry rejects the whole list instead of being skipped. ReadMesh finds its values by
// position, so a dropped number would shift everything after it.
std::vector<float> Numbers(const Json& object, const char* key, std::string_view where) {
    std::vector<float> numbers;
    for (const Json& value : ListOrEmpty(object, key, where)) {
        if (!value.is_number()) Fail(fmt::format("{}: '{}' must hold numbers only", where, key));
        numbers.push_back(ToFloat(value));
        if (!std::isfinite(numbers.back())) Fail(fmt::format("{}: '{}' holds a number that is not finite", where, key));
    }
    return numbers;
}

// The atlas is optional: when it is missing or empty, the image and regions are left as they were.
// Once there is one, its image and size are required.
void ReadAtlas(const Json& root, SkeletonData& data) {
    const Json& atlas = ObjectOrEmpty(root, "atlas", "atlas");
    if (atlas.empty()) return;
    data.atlasImage = Text(atlas, "image", "atlas", true);
    float width = Number(atlas, "width", 0, "atlas");
    float height = Number(atlas, "height", 0, "atlas");
    // A size left out reads as 0 and fails here as well, before it is used as a divisor.
    if (width <= 0 || height <= 0) Fail("atlas: width and height must be above 0");
    for (const auto& [name, rect] : ObjectOrEmpty(atlas, "regions", "atlas").items()) {
        if (!rect.is_array() || rect.size() != 4 ||
            !std::all_of(rect.begin(), rect.end(), [](const Json& v) { return v.is_number(); })) {
            Fail(fmt::format("atlas region '{}' must be [x, y, width, height]", name));
        }
        glm::vec2 at(ToFloat(rect[0]), ToFloat(rect[1]));
        glm::vec2 size(ToFloat(rect[2]), ToFloat(rect[3]));
        glm::vec2 scale(1 / width, 1 / height);
        // Stores two opposite corners as fractions of the image, not a corner and a size. In an
        // image of 200 by 100, [50, 20, 100, 40] becomes (0.25, 0.2) and (0.75, 0.6).
        data.regions[name] = {at * scale, (at + size) * scale};
    }
}

// Keeps the bones in file order, and a bone's place in that list is the index that slots, mesh
// weights and timelines store. A parent is looked up among the bones already added, so its index
// is lower than the child's, and a bone can be neither its own parent nor part of a cycle.
void ReadBones(const Json& root, SkeletonData& data) {
    for (const Json& bone : ListOrEmpty(root, "bones", "bones")) {
        if (!bone.is_object()) Fail("bones: every bone must be an object");
        BoneData read;
        read.name = Text(bone, "name", "bone", true);
        std::string where = "bone " + read.name;
        // FindBone gives an index, or a negative number when nothing matches. Everything else in
        // the file refers to bones by name, so a repeated name would be ambiguous.
        if (data.FindBone(read.name) >= 0) Fail(where + ": the name is used twice");
        std::string parent = Text(bone, "parent", where);
        // A bone without a parent keeps the value that BoneData starts with. More than one such
        // bone is accepted.
        if (!parent.empty()) {
            read.parent = data.FindBone(parent);
            if (read.parent < 0) Fail(fmt::format("{}: parent '{}' must be listed before it", where, parent));
        }
        read.position = {Number(bone, "x", 0, where), Number(bone, "y", 0, where)};
        read.rotation = Number(bone, "rotation", 0, where);
        // Scale falls back to 1, not 0, so an axis that is left out keeps its size.
        read.scale = {Number(bone, "scaleX", 1, where), Number(bone, "scaleY", 1, where)};
        data.bones.push_back(std::move(read));
    }
    if (data.bones.empty()) Fail("a skeleton needs at least one bone");
}

// Needs the bones to be read already, since each slot stores the index of its bone. The place in
// this list becomes the slot index used by skins, slot timelines and draw orders.
void ReadSlots(const Json& root, SkeletonData& data) {
    for (const Json& slot : ListOrEmpty(root, "slots", "slots")) {
        if (!slot.is_object()) Fail("slots: every slot must be an object");
        SlotData read;
        read.name = Text(slot, "name", "slot", true);
        std::string where = "slot " + read.name;
        if (data.FindSlot(read.name) >= 0) Fail(where + ": the name is used twice");
        std::string bone = Text(slot, "bone", where, true);
        read.bone = data.FindBone(bone);
        if (read.bone < 0) Fail(fmt::format("{}: no bone '{}'", where, bone));
        // Kept as a name and not looked up, because the skins that hold the attachments are read
        // after the slots.
        read.attachment = Text(slot, "attachment", where);
        read.color = ColorField(slot, "color", where);
        data.slots.push_back(std::move(read));
    }
}

// Turns 1, 2, 3, 4 into (1, 2) and (3, 4). An odd count is refused, as the last x would have no y.
// `what` is used only in the message.
std::vector<glm::vec2> Pairs(const std::vector<float>& numbers, std::string_view where, const char* what) {
    if (numbers.size() % 2 != 0) Fail(fmt::format("{}: '{}' must hold x, y pairs", where, what));
    std::vector<glm::vec2> pairs(numbers.size() / 2);
    for (std::size_t i = 0; i < pairs.size(); ++i)
        pairs[i] = {numbers[2 * i], numbers[2 * i + 1]};
    return pairs;
}

// The uvs are read first because their number sets the vertex count that everything else is
// checked against. The result takes one of two forms: a plain mesh fills `positions`, a weighted
// one fills `weightCounts` and `weights` and leaves `positions` empty.
MeshAttachment ReadMesh(const Json& json, const SkeletonData& data, std::string_view where) {
    MeshAttachment mesh;
    mesh.image = Text(json, "image", where);
    mesh.color = ColorField(json, "color", where);
    mesh.uvs = Pairs(Numbers(json, "uvs", where), where, "uvs");
    std::size_t count = mesh.uvs.size();
    for (float index : Numbers(json, "triangles", where)) {
        // Only whole numbers from 0 to count - 1 pass, which also makes the cast below exact. With
        // four uvs, 3 is accepted while 4 and 1.5 are not; with no uvs, every index fails.
        if (index < 0 || index >= static_cast<float>(count) || index != std::floor(index)) {
            Fail(fmt::format("{}: triangle index {} is not a vertex", where, index));
        }
        mesh.triangles.push_back(static_cast<std::uint32_t>(index));
    }
    if (mesh.triangles.size() % 3 != 0) Fail(fmt::format("{}: triangles must come in threes", where));
    std::vector<float> vertices = Numbers(json, "vertices", where);
    const Json& weighted = Field(json, "weighted");
    if (!weighted.is_null() && !weighted.is_boolean()) Fail(fmt::format("{}: 'weighted' must be true or false", where));
    // Only an explicit true selects the weighted layout; a missing flag means plain x, y pairs.
    if (!weighted.is_boolean() || !weighted.get<bool>()) {
        mesh.positions = Pairs(vertices, where, "vertices");
        if (mesh.positions.size() != count) Fail(fmt::format("{}: as many vertices as uvs are needed", where));
        return mesh;
    }
    // In the weighted layout each vertex is a count followed by that many groups of four: bone
    // index, x, y, weight. Take one vertex written as 2, 0, 5, 1, 0.5, 3, -2, 4, 0.5. Reading the
    // count moves `at` to 1, and 1 + 2 * 4 = 9 is exactly the list's size, so both groups fit.
    std::size_t at = 0;
    for (std::size_t v = 0; v < count; ++v) {
        if (at >= vertices.size()) Fail(fmt::format("{}: fewer weighted vertices than uvs", where));
        float weights = vertices[at++];
        // The count is compared with the list's size before it is cast, so a huge value never
        // reaches the cast or the multiplication. A count of 0 is refused, so every vertex has at
        // least one bone.
        if (weights < 1 || weights != std::floor(weights) || weights > static_cast<float>(vertices.size()) ||
            at + static_cast<std::size_t>(weights) * 4 > vertices.size()) {
            Fail(fmt::format("{}: weighted vertex {} is cut short", where, v));
        }
        mesh.weightCounts.push_back(static_cast<int>(weights));
        for (int w = 0; w < static_cast<int>(weights); ++w, at += 4) {
            float bone = vertices[at];
            // Bones are given here by index, not by name, so the bone list must be complete before
            // any mesh is read.
            if (bone < 0 || bone >= static_cast<float>(data.bones.size()) || bone != std::floor(bone)) {
                Fail(fmt::format("{}: weighted vertex {} names bone {}, which does not exist", where, v, bone));
            }
            mesh.weights.push_back({static_cast<int>(bone), {vertices[at + 1], vertices[at + 2]}, vertices[at + 3]});
        }
    }
    // Numbers left over mean more vertices than uvs. Together with the test at the top of the
    // loop, this makes the two counts equal.
    if (at != vertices.size()) Fail(fmt::format("{}: more weighted vertices than uvs", where));
    return mesh;
}

// Files each attachment under its slot's index and then under its name. That needs the slots, and
// meshes also need the bones, so both are read earlier. A slot that the skin does not mention gets
// no entry.
void ReadSkins(const Json& root, SkeletonData& data) {
    for (const auto& [skinName, slots] : ObjectOrEmpty(root, "skins", "skins").items()) {
        if (!slots.is_object()) Fail(fmt::format("skin {} must be an object", skinName));
        Skin skin;
        skin.name = skinName;
        for (const auto& [slotName, attachments] : slots.items()) {
            int slot = data.FindSlot(slotName);
            if (slot < 0) Fail(fmt::format("skin {}: no slot '{}'", skinName, slotName));
            if (!attachments.is_object()) Fail(fmt::format("skin {}: slot '{}' must be an object", skinName, slotName));
            for (const auto& [name, json] : attachments.items()) {
                std::string where = fmt::format("attachment {}/{}/{}", skinName, slotName, name);
                if (!json.is_object()) Fail(where + " must be an object");
                std::string type = Text(json, "type", where);
                if (type.empty() || type == "region") {
                    RegionAttachment region;
                    region.image = Text(json, "image", where);
                    // The image defaults to the attachment's own name, so a file has to give one
                    // only where the two differ. Meshes follow the same rule below.
                    if (region.image.empty()) region.image = name;
                    region.position = {Number(json, "x", 0, where), Number(json, "y", 0, where)};
                    region.rotation = Number(json, "rotation", 0, where);
                    region.scale = {Number(json, "scaleX", 1, where), Number(json, "scaleY", 1, where)};
                    region.size = {Number(json, "width", 0, where), Number(json, "height", 0, where)};
                    region.color = ColorField(json, "color", where);
                    skin.attachments[slot].emplace(name, std::move(region));
                } else if (type == "mesh") {
                    MeshAttachment mesh = ReadMesh(json, data, where);
                    if (mesh.image.empty()) mesh.image = name;
                    skin.attachments[slot].emplace(name, std::move(mesh));
                } else {
                    Fail(fmt::format("{}: unknown type '{}'", where, type));
                }
            }
        }
        data.skins.push_back(std::move(skin));
    }
}

// The values read here are defaults: ReadEventKeys uses them for whatever a key leaves out.
void ReadEvents(const Json& root, SkeletonData& data) {
    for (const auto& [name, json] : ObjectOrEmpty(root, "events", "events").items()) {
        if (!json.is_object()) Fail(fmt::format("event {} must be an object", name));
        std::string where = "event " + name;
        data.events.push_back(
            {name, Integer(json, "int", 0, where), Number(json, "float", 0, where), Text(json, "string", where)});
    }
}

// No curve and "linear" both give a default KeyCurve. "linear" and "stepped" are settled before
// the ease names are searched, and an unknown name is refused rather than replaced by a default.
KeyCurve ReadCurve(const Json& key, std::string_view where) {
    std::string name = Text(key, "curve", where);
    if (name.empty() || name == "linear") return {};
    if (name == "stepped") return {KeyCurve::Kind::Stepped};
    auto ease = EaseFromName(name);
    if (!ease) Fail(fmt::format("{}: unknown curve '{}'", where, name));
    return {KeyCurve::Kind::Eased, *ease};
}

// Reads a list of keys, each through `value`, sorted by time; keeps track of the latest key time.
template <class Value, class Read>
std::vector<TimelineKey<Value>> ReadKeys(const Json& list, std::string_view where, float& end, Read value) {
    // Callers pass the value straight from `items()`, so it has not been through ListOrEmpty. A
    // timeline set to null is therefore an error here, not an empty list.
    if (!list.is_array()) Fail(fmt::format("{}: keys must be a list", where));
    std::vector<TimelineKey<Value>> keys;
    for (const Json& key : list) {
        if (!key.is_object()) Fail(fmt::format("{}: every key must be an object", where));
        float time = Number(key, "time", 0, where);
        if (time < 0) Fail(fmt::format("{}: key time {} is before 0", where, time));
        // One `end` is shared by all the timelines of an animation and only ever grows, so it
        // finishes at the latest key of them all.
        end = std::max(end, time);
        TimelineKey<Value> read{time, value(key), ReadCurve(key, where)};
        // Inserts after any keys with the same time, so equal times keep their order in the file.
        // Keys at 0, 2, 1, 2 end up as 0, 1, 2, 2 with the later-listed 2 last. Each insert leaves
        // the list sorted, which the next search relies on.
        auto at = std::upper_bound(keys.begin(), keys.end(), time,
                                   [](float t, const TimelineKey<Value>& k) { return t < k.time; });
        keys.insert(at, std::move(read));
    }
    return keys;
}

// The steps below read one part of an animation each into `animation`, and move `end` to its latest key time.
void ReadBoneTimelines(const Json& json, const SkeletonData& data, const std::string& where, Animation& animation,
                       float& end) {
    for (const auto& [boneName, timelines] : ObjectOrEmpty(json, "bones", where).items()) {
        std::string at = fmt::format("{} bone {}", where, boneName);
        // Only bones that the animation names get an entry, and the entry refers to its bone by
        // index.
        BoneTimelines read;
        read.bone = data.FindBone(boneName);
        if (read.bone < 0) Fail(at + ": no such bone");
        if (!timelines.is_object()) Fail(at + " must be an object");
        for (const auto& [kind, keys] : timelines.items()) {
            std::string of = fmt::format("{} {}", at, kind);
            if (kind == "rotate") {
                read.rotate = ReadKeys<float>(keys, of, end, [&](const Json& k) { return Number(k, "angle", 0, of); });
            } else if (kind == "translate" || kind == "scale") {
                // An axis left out of a key must change nothing: a key with only x = 2 reads as
                // (2, 1) for scale and as (2, 0) for translate.
                float fallback = kind == "scale" ? 1.0f : 0.0f;
                auto list = ReadKeys<glm::vec2>(keys, of, end, [&](const Json& k) {
                    return glm::vec2(Number(k, "x", fallback, of), Number(k, "y", fallback, of));
                });
                (kind == "scale" ? read.scale : read.translate) = std::move(list);
            } else {
                // Refused rather than skipped, so that a misspelt timeline name does not silently
                // lose its keys.
                Fail(fmt::format("{}: unknown timeline", of));
            }
        }
        animation.bones.push_back(std::move(read));
    }
}

void ReadSlotTimelines(const Json& json, const SkeletonData& data, const std::string& where, Animation& animation,
                       float& end) {
    for (const auto& [slotName, timelines] : ObjectOrEmpty(json, "slots", where).items()) {
        std::string at = fmt::format("{} slot {}", where, slotName);
        SlotTimelines read;
        read.slot = data.FindSlot(slotName);
        if (read.slot < 0) Fail(at + ": no such slot");
        if (!timelines.is_object()) Fail(at + " must be an object");
        for (const auto& [kind, keys] : timelines.items()) {
            std::string of = fmt::format("{} {}", at, kind);
            if (kind == "color") {
                read.color =
                    ReadKeys<glm::vec4>(keys, of, end, [&](const Json& k) { return ColorField(k, "color", of); });
            } else if (kind == "attachment") {
                read.attachment = ReadKeys<std::optional<std::string>>(keys, of, end, [&](const Json& k) {
                    const Json& shown = Field(k, "name");
                    // A null or missing name gives an empty optional, which stays distinct from a
                    // key that names an attachment.
                    if (shown.is_null()) return std::optional<std::string>();
                    if (!shown.is_string()) Fail(of + ": 'name' must be text or null");
                    return std::optional<std::string>(shown.get<std::string>());
                });
            } else {
                Fail(fmt::format("{}: unknown timeline", of));
            }
        }
        animation.slots.push_back(std::move(read));
    }
}

void ReadDrawOrder(const Json& json, const SkeletonData& data, const std::string& where, Animation& animation,
                   float& end) {
    for (const Json& key : ListOrEmpty(json, "drawOrder", where)) {
        std::string at = where + " drawOrder";
        if (!key.is_object()) Fail(at + ": every key must be an object");
        DrawOrderKey read{Number(key, "time", 0, at), {}};
        end = std::max(end, read.time);
        std::set<int> seen;
        for (const Json& slot : ListOrEmpty(key, "order", at)) {
            // An entry that is not text gets -1 and so fails the same test as an unknown name. A
            // repeated slot fails because the set reports that nothing was inserted.
            int index = slot.is_string() ? data.FindSlot(slot.get<std::string>()) : -1;
            if (index < 0 || !seen.insert(index).second) Fail(fmt::format("{}: bad slot {}", at, slot.dump()));
            read.order.push_back(index);
        }
        // The indices are valid and distinct by now, so comparing counts is enough to prove that
        // no slot is missing: with three slots, three distinct indices can only be 0, 1 and 2. An
        // empty order is accepted as well.
        if (!read.order.empty() && read.order.size() != data.slots.size()) Fail(at + ": an order must name every slot");
        auto place = std::upper_bound(animation.drawOrder.begin(), animation.drawOrder.end(), read.time,
                                      [](float t, const DrawOrderKey& k) { return t < k.time; });
        animation.drawOrder.insert(place, std::move(read));
    }
}

void ReadEventKeys(const Json& json, const SkeletonData& data, const std::string& where, Animation& animation,
                   float& end) {
    for (const Json& key : ListOrEmpty(json, "events", where)) {
        std::string at = where + " events";
        if (!key.is_object()) Fail(at + ": every key must be an object");
        std::string eventName = Text(key, "name", at, true);
        auto found = std::find_if(data.events.begin(), data.events.end(),
                                  [&](const EventData& e) { return e.name == eventName; });
        if (found == data.events.end()) Fail(fmt::format("{}: no event '{}'", at, eventName));
        EventKey read;
        read.time = Number(key, "time", 0, at);
        end = std::max(end, read.time);
        // Keeps a pointer to the definition inside `data.events`, and takes from it each value
        // that the key leaves out. If the definition has int 3 and float 0.5, a key with only int
        // 7 gives 7 and 0.5.
        read.event = {&*found, read.time, Integer(key, "int", found->intValue, at),
                      Number(key, "float", found->floatValue, at), found->stringValue};
        // The definition's text is already in place and gives way only to a string in the key,
        // even an empty one.
        if (Field(key, "string").is_string()) read.event.stringValue = Text(key, "string", at);
        auto place = std::upper_bound(animation.events.begin(), animation.events.end(), read.time,
                                      [](float t, const EventKey& k) { return t < k.time; });
        animation.events.insert(place, std::move(read));
    }
}

// The four readers do not depend on each other, but all of them must run before the duration is
// read, because `end` is its fallback. With no keys and no duration given, the animation lasts 0
// seconds.
Animation ReadAnimation(const std::string& name, const Json& json, const SkeletonData& data) {
    std::string where = "animation " + name;
    if (!json.is_object()) Fail(where + " must be an object");
    Animation animation;
    animation.name = name;
    float end = 0;
    ReadBoneTimelines(json, data, where, animation, end);
    ReadSlotTimelines(json, data, where, animation, end);
    ReadDrawOrder(json, data, where, animation, end);
    ReadEventKeys(json, data, where, animation, end);
    // A duration in the file wins over the latest key, whether longer or shorter. With keys up to
    // 1.5 and a duration of 2, half a second follows the last key.
    animation.duration = Number(json, "duration", end, where);
    if (animation.duration < 0) Fail(where + ": the duration is below 0");
    return animation;
}

} // namespace

// Fills a fresh object and returns it only once every reader has passed, so a half-read skeleton
// never gets out. On failure the reason is logged, copied to `error` if one was given, and the
// result is null; on success `error` is left untouched. The readers run in order of need: slots
// look up bones, skins look up both, and animations look up bones, slots and events.
std::shared_ptr<const SkeletonData> SkeletonData::Parse(std::string_view text, std::string_view name,
                                                        std::string* error) {
    auto json = ParseJson(text);
    std::string reason;
    if (!json || !json->is_object()) {
        reason = "not a JSON object";
    } else {
        try {
            auto data = std::make_shared<SkeletonData>();
            // Events before animations, which point at them: the list must not move once they do.
            ReadAtlas(*json, *data);
            ReadBones(*json, *data);
            ReadSlots(*json, *data);
            ReadSkins(*json, *data);
            ReadEvents(*json, *data);
            for (const auto& [animationName, animation] : ObjectOrEmpty(*json, "animations", "animations").items()) {
                data->animations.push_back(ReadAnimation(animationName, animation, *data));
            }
            return data;
        } catch (const Invalid& invalid) {
            reason = invalid.reason;
        } catch (const std::exception& e) {
            // Standard exceptions thrown while reading end the same way as a broken rule, with a
            // reason and a null result.
            reason = e.what();
        }
    }
    Log::Error("skeleton {}: {}", name, reason);
    if (error) *error = reason;
    return nullptr;
}

} // namespace engine
