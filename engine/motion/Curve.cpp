/*
 * Evaluates curves and colour gradients from keys sorted by time, and reads and writes both as
 * JSON. Evaluation finds the segment around a time by binary search and interpolates between its
 * two keys. The constructors sort, but Describe exposes the raw lists, so Evaluate and AddKey
 * check the order first; even a const Evaluate may therefore reorder keys, and one curve must not
 * be evaluated on two threads at once. Reading is all or nothing: the first bad key or mode is
 * logged and gives no result.
 */
#include "engine/motion/Curve.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Brings a time outside [start, end] back into it as the wrap mode says.
float Wrap(float time, float start, float end, CurveWrap mode) {
    float length = end - start;
    // Keys that span no time have no period to divide by, so they clamp in every mode.
    if (length <= 0 || mode == CurveWrap::Clamp) return std::clamp(time, start, end);
    float offset = time - start;
    // With keys from 1 to 3, time 6 has offset 5, less two lengths is 1, giving 2. floor rounds
    // down for negative offsets too, so time 0 also gives 2.
    if (mode == CurveWrap::Loop) return start + (offset - length * std::floor(offset / length));
    float period = 2 * length;
    // With keys from 1 to 3 the period is 4: time 6 lies 1 into it and gives 2, and time 4 lies 3
    // into it and gives 1 + (4 - 3) = 2.
    float inPeriod = offset - period * std::floor(offset / period);
    return start + (inPeriod <= length ? inPeriod : period - inPeriod);
}

// Cubic Hermite interpolation between two neighbouring keys. Tangents are slopes in value per unit
// of time, so they are scaled by the span to fit `t`, which runs from 0 to 1.
float Hermite(const Keyframe& a, const Keyframe& b, float time) {
    float span = b.time - a.time;
    if (span <= 0) return b.value;
    // Holds the first value up to the next key. An infinite tangent means the same and must not
    // reach the sum, where 0 times infinity would give NaN.
    if (a.step || std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    float t = (time - a.time) / span;
    float t2 = t * t;
    float t3 = t2 * t;
    float h00 = 2 * t3 - 3 * t2 + 1;
    float h10 = t3 - 2 * t2 + t;
    float h01 = -2 * t3 + 3 * t2;
    float h11 = t3 - t2;
    // From 0 to 1 with flat tangents, a quarter of the way gives h01 = 0.15625, a slow start.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

// Names are matched exactly, in lower case. It does not log; the caller does.
std::optional<CurveWrap> WrapFromName(const Json& json) {
    if (!json.is_string()) return std::nullopt;
    const auto& name = json.get_ref<const std::string&>();
    if (name == "clamp") return CurveWrap::Clamp;
    if (name == "loop") return CurveWrap::Loop;
    if (name == "pingpong") return CurveWrap::PingPong;
    return std::nullopt;
}

const char* WrapName(CurveWrap mode) {
    switch (mode) {
    case CurveWrap::Loop:
        return "loop";
    case CurveWrap::PingPong:
        return "pingpong";
    default:
        return "clamp";
    }
}

std::optional<Keyframe> KeyFromJson(const Json& json) {
    Keyframe key;
    // Either [time, value] or [time, value, in, out]; three numbers are refused. The short form
    // keeps the tangents a Keyframe starts with.
    if (json.is_array() && (json.size() == 2 || json.size() == 4) &&
        std::all_of(json.begin(), json.end(), [](const Json& v) { return v.is_number(); })) {
        key.time = ToFloat(json[0]);
        key.value = ToFloat(json[1]);
        if (json.size() == 4) {
            key.inTangent = ToFloat(json[2]);
            key.outTangent = ToFloat(json[3]);
        }
        return key;
    }
    if (json.is_object() && json.contains("time") && json["time"].is_number() && json.contains("value") &&
        json["value"].is_number()) {
        key.time = ToFloat(json["time"]);
        key.value = ToFloat(json["value"]);
        // The optional fields are lenient: one of the wrong type is passed over and the default
        // stays, where a bad time or value refuses the key.
        if (auto in = json.find("in"); in != json.end() && in->is_number()) key.inTangent = ToFloat(*in);
        if (auto out = json.find("out"); out != json.end() && out->is_number()) key.outTangent = ToFloat(*out);
        if (auto step = json.find("step"); step != json.end() && step->is_boolean()) key.step = step->get<bool>();
        return key;
    }
    return std::nullopt;
}

// Sorted by time, keys of equal time in their given order. Key lists are short.
template <class Key>
void SortByTime(std::vector<Key>& keys) {
    std::vector<Key> sorted;
    sorted.reserve(keys.size());
    for (Key& key : keys) {
        // upper_bound places a key after those of equal time, which keeps their given order. The
        // constructor of Curve relies on that to know which came last.
        auto at =
            std::upper_bound(sorted.begin(), sorted.end(), key.time, [](float t, const Key& k) { return t < k.time; });
        sorted.insert(at, std::move(key));
    }
    keys = std::move(sorted);
}

template <class Key>
void SortIfNeeded(std::vector<Key>& keys) {
    // The usual case costs one pass over the keys and moves nothing.
    if (!std::is_sorted(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; })) {
        SortByTime(keys);
    }
}

// Index of the last key at or before `time`; keys sorted, at least one key.
template <class Key>
std::size_t SegmentOf(const std::vector<Key>& keys, float time) {
    // With keys at 0, 1 and 2, time 1 gives index 1. Of keys at one time it gives the last, and a
    // time before the first key gives 0.
    auto after = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    return after == keys.begin() ? 0 : static_cast<std::size_t>(after - keys.begin()) - 1;
}

} // namespace

Curve::Curve(std::vector<Keyframe> keys, CurveWrap pre, CurveWrap post)
    : preWrap(pre), postWrap(post), m_Keys(std::move(keys)) {
    SortByTime(m_Keys);
    // Of keys at one time only the last counts.
    auto last = std::unique(m_Keys.rbegin(), m_Keys.rend(),
                            [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; });
    // unique runs from the back, so it keeps the last given key of each time and packs the kept
    // ones at the end of the list; base() is where they begin, and what lies before is dropped.
    // Times 0, 1, 1, 2 lose the first of the two at 1.
    m_Keys.erase(m_Keys.begin(), last.base());
}

Curve Curve::Linear(float time0, float value0, float time1, float value1) {
    // Both keys get the line's slope, which makes the cubic a straight line. With equal times the
    // constructor keeps only the second key, so the curve is `value1` throughout.
    float slope = time1 != time0 ? (value1 - value0) / (time1 - time0) : 0;
    return Curve({{time0, value0, slope, slope}, {time1, value1, slope, slope}});
}

Curve Curve::Constant(float value) {
    // Two flat keys rather than one give it a Duration of 1.
    return Curve({{0, value, 0, 0}, {1, value, 0, 0}});
}

std::size_t Curve::AddKey(Keyframe key) {
    // The search below needs sorted keys.
    SortIfNeeded(m_Keys);
    auto at =
        std::lower_bound(m_Keys.begin(), m_Keys.end(), key.time, [](const Keyframe& k, float t) { return k.time < t; });
    // A key at the same time is replaced, not doubled. The index returned holds until another key
    // is put in before it.
    if (at != m_Keys.end() && at->time == key.time) {
        *at = key;
    } else {
        at = m_Keys.insert(at, key);
    }
    return static_cast<std::size_t>(at - m_Keys.begin());
}

float Curve::Duration() const {
    return m_Keys.size() < 2 ? 0.0f : m_Keys.back().time - m_Keys.front().time;
}

void Curve::Describe(Fields& fields) {
    fields("keys", m_Keys)("pre", preWrap)("post", postWrap);
}

float Curve::Evaluate(float time) const {
    if (m_Keys.empty()) return 0;
    SortIfNeeded(m_Keys);
    if (m_Keys.size() == 1) return m_Keys.front().value;
    float start = m_Keys.front().time;
    float end = m_Keys.back().time;
    // Only times strictly outside are wrapped, so at exactly the last key a looping curve shows
    // that key's value, not the first one's.
    if (time < start)
        time = Wrap(time, start, end, preWrap);
    else if (time > end)
        time = Wrap(time, start, end, postWrap);
    std::size_t i = SegmentOf(m_Keys, time);
    // At the last key there is no segment left to interpolate.
    if (i + 1 >= m_Keys.size()) return m_Keys.back().value;
    return Hermite(m_Keys[i], m_Keys[i + 1], time);
}

std::optional<Curve> Curve::FromJson(const Json& json) {
    // Three forms are read: a bare number for a constant, a list of keys, and an object with
    // "keys" and optional wrap modes. The first two leave the modes at clamp.
    if (json.is_number()) return Constant(ToFloat(json));
    const Json* keys = &json;
    CurveWrap pre = CurveWrap::Clamp;
    CurveWrap post = CurveWrap::Clamp;
    if (json.is_object()) {
        auto found = json.find("keys");
        if (found == json.end()) {
            Log::Error("curve without keys");
            return std::nullopt;
        }
        keys = &*found;
        // Each field name is paired with the local it fills, so both modes share one check. A
        // missing field keeps clamp.
        for (auto [field, mode] : {std::pair{"pre", &pre}, std::pair{"post", &post}}) {
            auto value = json.find(field);
            if (value == json.end()) continue;
            auto wrap = WrapFromName(*value);
            if (!wrap) {
                Log::Error("curve: unknown wrap mode {}", value->dump());
                return std::nullopt;
            }
            *mode = *wrap;
        }
    }
    if (!keys->is_array()) {
        Log::Error("curve: keys must be a list");
        return std::nullopt;
    }
    std::vector<Keyframe> list;
    list.reserve(keys->size());
    for (const Json& item : *keys) {
        auto key = KeyFromJson(item);
        if (!key) {
            Log::Error("curve: bad key {}", item.dump());
            return std::nullopt;
        }
        list.push_back(*key);
    }
    // An empty list is accepted; such a curve evaluates to 0.
    return Curve(std::move(list), pre, post);
}

Json Curve::ToJson() const {
    Json keys = Json::array();
    for (const Keyframe& k : m_Keys) {
        Json key = Json::array({k.time, k.value, k.inTangent, k.outTangent});
        if (k.step) key = Json{{"time", k.time}, {"value", k.value}, {"step", true}};
        keys.push_back(std::move(key));
    }
    Json json = Json::object();
    json["keys"] = std::move(keys);
    // Clamp is left out because FromJson assumes it.
    if (preWrap != CurveWrap::Clamp) json["pre"] = WrapName(preWrap);
    if (postWrap != CurveWrap::Clamp) json["post"] = WrapName(postWrap);
    return json;
}

Gradient::Gradient(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas, Mode mode)
    : mode(mode), m_Colors(std::move(colors)), m_Alphas(std::move(alphas)) {
    // Colours and alphas are separate lists with their own times. Unlike in a curve, keys of equal
    // time are all kept, which makes a hard edge: with two colours at 0.5, times just below
    // approach the first and 0.5 itself shows the second.
    SortByTime(m_Colors);
    SortByTime(m_Alphas);
}

Gradient Gradient::Solid(glm::vec4 color) {
    // One key is enough, as Sample shows the end keys' values beyond them.
    return Gradient({{0, glm::vec3(color)}}, {{0, color.a}});
}

Gradient Gradient::Between(glm::vec4 from, glm::vec4 to) {
    return Gradient({{0, glm::vec3(from)}, {1, glm::vec3(to)}}, {{0, from.a}, {1, to.a}});
}

namespace {

// Looks up one list, colours or alphas alike: `field` says which member of the key holds the
// value, and `fallback` serves an empty list.
template <class Key, class Value>
Value Sample(const std::vector<Key>& keys, float time, Gradient::Mode mode, Value Key::* field, Value fallback) {
    if (keys.empty()) return fallback;
    if (time <= keys.front().time) return keys.front().*field;
    if (time >= keys.back().time) return keys.back().*field;
    // The two tests above leave only times before the last key, so a key i + 1 exists. In Fixed
    // mode, keys at 0, 0.5 and 1 show the second value at 0.2 and at 0.5, and the third at 0.6.
    std::size_t i = SegmentOf(keys, time);
    const Key& a = keys[i];
    const Key& b = keys[i + 1];
    // Fixed mode shows each key's value from the key before it up to the key itself.
    if (mode == Gradient::Mode::Fixed) return time == a.time ? a.*field : b.*field;
    float span = b.time - a.time;
    float t = span > 0 ? (time - a.time) / span : 1.0f;
    return a.*field + (b.*field - a.*field) * t;
}

} // namespace

void Gradient::Describe(Fields& fields) {
    fields("colors", m_Colors)("alphas", m_Alphas)("mode", mode);
}

glm::vec4 Gradient::Evaluate(float time) const {
    // Gradients do not wrap: times beyond 0 to 1 show the value at the nearer end.
    time = std::clamp(time, 0.0f, 1.0f);
    SortIfNeeded(m_Colors);
    SortIfNeeded(m_Alphas);
    // Without colour keys the gradient is white, and without alpha keys it is opaque.
    glm::vec3 color = Sample(m_Colors, time, mode, &ColorKey::color, glm::vec3(1));
    float alpha = Sample(m_Alphas, time, mode, &AlphaKey::alpha, 1.0f);
    return {color, alpha};
}

// Reads "#rrggbb", "#rrggbbaa" or a list of three or four numbers. It gives none without logging,
// so that the caller can name what it was reading.
std::optional<glm::vec4> ColorFromJson(const Json& json) {
    if (json.is_string()) {
        const auto& text = json.get_ref<const std::string&>();
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
        // Fills all four components with 1, so a colour given without alpha is opaque.
        glm::vec4 color{1};
        // Seven characters give three rounds and nine give four, one per pair of digits.
        for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
            unsigned value = 0;
            for (char c : text.substr(1 + i * 2, 2)) {
                int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                            : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                            : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                        : -1;
                if (digit < 0) return std::nullopt;
                // "80" gives 8 * 16 + 0 = 128, which becomes 128 / 255, about 0.502.
                value = value * 16 + static_cast<unsigned>(digit);
            }
            color[static_cast<int>(i)] = static_cast<float>(value) / 255.0f;
        }
        return color;
    }
    if (json.is_array() && (json.size() == 3 || json.size() == 4) &&
        std::all_of(json.begin(), json.end(), [](const Json& v) { return v.is_number(); })) {
        // Listed numbers are taken as they are, neither scaled nor clamped, so components above 1
        // are kept.
        glm::vec4 color{1};
        for (std::size_t i = 0; i < json.size(); ++i)
            color[static_cast<int>(i)] = ToFloat(json[i]);
        return color;
    }
    return std::nullopt;
}

std::optional<Gradient> Gradient::FromJson(const Json& json) {
    if (!json.is_object()) {
        Log::Error("gradient must be an object");
        return std::nullopt;
    }
    std::vector<ColorKey> colors;
    std::vector<AlphaKey> alphas;
    Mode mode = Mode::Blend;
    if (auto found = json.find("mode"); found != json.end()) {
        // The value is compared as JSON, so one that is no string matches neither name and is
        // refused as unknown.
        if (*found == "fixed")
            mode = Mode::Fixed;
        else if (*found != "blend") {
            Log::Error("gradient: unknown mode {}", found->dump());
            return std::nullopt;
        }
    }
    if (auto found = json.find("colors"); found != json.end()) {
        if (!found->is_array()) {
            Log::Error("gradient: colors must be a list");
            return std::nullopt;
        }
        for (const Json& item : *found) {
            std::optional<glm::vec4> color;
            // A key is [time, colour], the colour in any form ColorFromJson reads, or [time, r, g,
            // b]. Any other shape leaves `color` empty and is refused below.
            if (item.is_array() && item.size() == 2 && item[0].is_number())
                color = ColorFromJson(item[1]);
            else if (item.is_array() && item.size() == 4 && item[0].is_number())
                color = ColorFromJson(Json::array({item[1], item[2], item[3]}));
            if (!color) {
                Log::Error("gradient: bad colour key {}", item.dump());
                return std::nullopt;
            }
            // An alpha given with the colour is dropped; alpha comes from "alphas" alone.
            colors.push_back({ToFloat(item[0]), glm::vec3(*color)});
        }
    }
    if (auto found = json.find("alphas"); found != json.end()) {
        if (!found->is_array()) {
            Log::Error("gradient: alphas must be a list");
            return std::nullopt;
        }
        for (const Json& item : *found) {
            if (!item.is_array() || item.size() != 2 || !item[0].is_number() || !item[1].is_number()) {
                Log::Error("gradient: bad alpha key {}", item.dump());
                return std::nullopt;
            }
            alphas.push_back({ToFloat(item[0]), ToFloat(item[1])});
        }
    }
    // Either list may be missing or empty, and Evaluate then uses white or full alpha for it.
    return Gradient(std::move(colors), std::move(alphas), mode);
}

Json Gradient::ToJson() const {
    Json colors = Json::array();
    // Written in the four-number form, which keeps components outside 0 to 1 that a hex string
    // could not hold.
    for (const ColorKey& k : m_Colors)
        colors.push_back({k.time, k.color.r, k.color.g, k.color.b});
    Json alphas = Json::array();
    for (const AlphaKey& k : m_Alphas)
        alphas.push_back({k.time, k.alpha});
    Json json = Json::object();
    json["colors"] = std::move(colors);
    json["alphas"] = std::move(alphas);
    // Blend is left out because it is what FromJson starts from.
    if (mode == Mode::Fixed) json["mode"] = "fixed";
    return json;
}

} // namespace engine
