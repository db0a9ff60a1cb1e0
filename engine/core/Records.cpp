/*
 * Converts described values to and from JSON and finds a field by its dotted path. The work is
 * done on a FieldRef, a target address paired with a FieldType, by switching on the type's kind;
 * records, lists and maps recurse through the functions their type supplies. ToJson builds a new
 * value, while Reader writes straight into the target and goes on after a mismatch, gathering
 * messages. A failed read can therefore leave some fields changed and others not.
 */
#include "engine/core/Records.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <fmt/format.h>

#include "engine/core/Json.h"

namespace engine {
namespace {

struct Collect : Fields {
    std::vector<std::pair<std::string, FieldRef>> fields;
    void Field(std::string_view name, FieldRef field) override { fields.emplace_back(std::string(name), field); }
};

// Runs the type's describe on each call and keeps the order in which it names the fields. The
// results refer to the record itself, so reading into them fills it.
std::vector<std::pair<std::string, FieldRef>> FieldsOf(FieldRef record) {
    Collect collect;
    record.type->describe(record.target, collect);
    return std::move(collect.fields);
}

template <int N, class V>
Json VectorJson(const V& value) {
    Json array = Json::array();
    for (int i = 0; i < N; ++i)
        array.push_back(value[i]);
    return array;
}

// Reads an enumeration's integer as signed, whatever its declared type: a single byte 0xFF gives
// -1, which StoreInteger turns back into 0xFF.
std::int64_t LoadInteger(const void* target, std::size_t size) {
    switch (size) {
    case 1:
        return *static_cast<const std::int8_t*>(target);
    case 2:
        return *static_cast<const std::int16_t*>(target);
    case 4:
        return *static_cast<const std::int32_t*>(target);
    default:
        return *static_cast<const std::int64_t*>(target);
    }
}

// Writes only as many bytes as the target has; a wider store would overwrite what lies next to it.
void StoreInteger(void* target, std::size_t size, std::int64_t value) {
    switch (size) {
    case 1:
        *static_cast<std::int8_t*>(target) = static_cast<std::int8_t>(value);
        break;
    case 2:
        *static_cast<std::int16_t*>(target) = static_cast<std::int16_t>(value);
        break;
    case 4:
        *static_cast<std::int32_t*>(target) = static_cast<std::int32_t>(value);
        break;
    default:
        *static_cast<std::int64_t*>(target) = value;
        break;
    }
}

// Reads one field; on a mismatch adds a message to `errors` under `path`.
class Reader {
public:
    Reader(bool strict, const ReferenceReader* onReference) : m_Strict(strict), m_OnReference(onReference) {}

    // Chooses the conversion by the field's kind, not by the JSON's type. A scalar that does not
    // match keeps its old value.
    void Read(FieldRef field, const Json& json, const std::string& path) {
        const FieldType& type = *field.type;
        switch (type.kind) {
        case FieldKind::Bool:
            if (json.is_boolean())
                *static_cast<bool*>(field.target) = json.get<bool>();
            else
                Fail(path, "a boolean");
            break;
        case FieldKind::Byte:
            Integer<std::uint8_t>(field, json, path);
            break;
        case FieldKind::Int32:
            Integer<std::int32_t>(field, json, path);
            break;
        case FieldKind::UInt32:
            Integer<std::uint32_t>(field, json, path);
            break;
        case FieldKind::Int64:
            Integer<std::int64_t>(field, json, path);
            break;
        case FieldKind::Float:
            if (json.is_number())
                *static_cast<float*>(field.target) = json.get<float>();
            else
                Fail(path, "a number");
            break;
        case FieldKind::Double:
            if (json.is_number())
                *static_cast<double*>(field.target) = json.get<double>();
            else
                Fail(path, "a number");
            break;
        case FieldKind::String:
            if (json.is_string())
                *static_cast<std::string*>(field.target) = json.get<std::string>();
            else
                Fail(path, "text");
            break;
        case FieldKind::Vec2:
            Vector<2>(static_cast<float*>(field.target), json, path);
            break;
        case FieldKind::Vec3:
            Vector<3>(static_cast<float*>(field.target), json, path);
            break;
        case FieldKind::Vec4:
            Vector<4>(static_cast<float*>(field.target), json, path);
            break;
        case FieldKind::Quat:
            Quaternion(*static_cast<glm::quat*>(field.target), json, path);
            break;
        case FieldKind::Enum:
            Enum(field, json, path);
            break;
        case FieldKind::Reference:
            // Without a callback a reference is passed over: its target stays as it was and no
            // error is added.
            if (m_OnReference) (*m_OnReference)(field, json, path);
            break;
        case FieldKind::Record:
            Record(field, json, path);
            break;
        case FieldKind::List:
            List(field, json, path);
            break;
        case FieldKind::Map:
            Map(field, json, path);
            break;
        }
    }

    // Mismatch messages joined by "; "; empty means that the whole read succeeded.
    std::string errors;

private:
    void Fail(const std::string& path, std::string_view expected) {
        if (!errors.empty()) errors += "; ";
        errors += fmt::format("{}: expected {}", path.empty() ? "value" : path, expected);
    }

    // Stores the number only when T can hold it, so nothing wraps: for a Byte, 255 is stored,
    // while 300 and -1 are reported with the range 0 to 255.
    template <class T>
    void Integer(FieldRef field, const Json& json, const std::string& path) {
        if (json.is_number_integer()) {
            // The library keeps parsed non-negative integers as unsigned, and reading those as
            // signed could turn large ones negative. In the signed branch the upper bound is
            // compared only from zero up, since -5 cast to unsigned would be huge.
            bool fits = json.is_number_unsigned()
                            ? json.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())
                            : json.get<std::int64_t>() >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
                                  (json.get<std::int64_t>() < 0 ||
                                   static_cast<std::uint64_t>(json.get<std::int64_t>()) <=
                                       static_cast<std::uint64_t>(std::numeric_limits<T>::max()));
            if (fits) {
                *static_cast<T*>(field.target) = json.get<T>();
                return;
            }
        } else if (json.is_number_float()) {
            double value = json.get<double>();
            // A whole number written with a point or exponent counts as an integer: 3.0 stores 3
            // and 1e3 stores 1000, but 3.5 differs from its floor and fails.
            if (value == std::floor(value) && value >= static_cast<double>(std::numeric_limits<T>::min()) &&
                value <= static_cast<double>(std::numeric_limits<T>::max())) {
                *static_cast<T*>(field.target) = static_cast<T>(value);
                return;
            }
        }
        Fail(path,
             fmt::format("an integer from {} to {}", std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    }

    // Accepts an array of exactly N numbers, or an object holding the first N of x, y, z and w.
    template <int N>
    void Vector(float* out, const Json& json, const std::string& path) {
        static constexpr const char* Names[] = {"x", "y", "z", "w"};
        // Collected here first, so that [1, 2, "a"] for three components fails without changing
        // the target's first two.
        float values[N];
        for (int i = 0; i < N; ++i) {
            const Json* item = nullptr;
            if (json.is_array() && json.size() == N)
                item = &json[i];
            else if (json.is_object() && json.contains(Names[i]))
                item = &json[Names[i]];
            if (!item || !item->is_number()) return Fail(path, fmt::format("{} numbers", N));
            values[i] = item->get<float>();
        }
        std::memcpy(out, values, sizeof(values));
    }

    void Quaternion(glm::quat& out, const Json& json, const std::string& path) {
        float values[4] = {};
        Vector<4>(values, json, path);
        // The constructor takes w first, whereas the JSON order is x, y, z, w: [0, 0, 0, 1]
        // becomes the identity.
        if (errors.empty()) out = glm::quat(values[3], values[0], values[1], values[2]);
    }

    // Takes a number, as ToJson writes it, or a name, which is looked up in the table.
    void Enum(FieldRef field, const Json& json, const std::string& path) {
        const EnumTable& table = *field.type->enumTable();
        std::optional<std::int64_t> value;
        if (json.is_number_integer())
            value = json.get<std::int64_t>();
        else if (json.is_string())
            value = table.ValueOf(json.get<std::string>());
        if (value)
            StoreInteger(field.target, field.type->size, *value);
        else
            Fail(path, "a name or number of the enumeration");
    }

    // Fields missing from the JSON keep their current values, so a partial object updates a record
    // in place.
    void Record(FieldRef field, const Json& json, const std::string& path) {
        if (!json.is_object()) return Fail(path, "an object");
        auto fields = FieldsOf(field);
        for (auto& [name, inner] : fields) {
            auto found = json.find(name);
            if (found != json.end()) Read(inner, *found, Join(path, name));
        }
        if (!m_Strict) return;
        for (const auto& [key, value] : json.items()) {
            bool known = std::ranges::any_of(fields, [&key](const auto& entry) { return entry.first == key; });
            if (!known) Fail(Join(path, key), "no such field");
        }
    }

    void List(FieldRef field, const Json& json, const std::string& path) {
        if (!json.is_array()) return Fail(path, "an array");
        const FieldType& type = *field.type;
        // Sized up front so that each index below has an element to read into.
        type.listResize(field.target, json.size());
        for (std::size_t i = 0; i < json.size(); ++i) {
            Read({type.listElement(field.target, i), type.element()}, json[i], fmt::format("{}[{}]", path, i));
        }
    }

    void Map(FieldRef field, const Json& json, const std::string& path) {
        if (!json.is_object()) return Fail(path, "an object");
        const FieldType& type = *field.type;
        // Unlike a record, a map is replaced: old keys absent from the JSON are gone. mapElement
        // therefore has to supply an element for a key not yet present.
        type.mapClear(field.target);
        for (const auto& [key, value] : json.items()) {
            Read({type.mapElement(field.target, key), type.element()}, value, Join(path, key));
        }
    }

    // Builds paths such as "stats.hp"; at the root the name stands alone, without a leading dot.
    static std::string Join(const std::string& path, std::string_view name) {
        return path.empty() ? std::string(name) : fmt::format("{}.{}", path, name);
    }

    bool m_Strict;
    // Borrowed from the caller, who must keep it alive while reading; null skips references.
    const ReferenceReader* m_OnReference;
};

} // namespace

Json ToJson(FieldRef field) {
    const FieldType& type = *field.type;
    const void* target = field.target;
    switch (type.kind) {
    case FieldKind::Bool:
        return *static_cast<const bool*>(target);
    case FieldKind::Byte:
        return *static_cast<const std::uint8_t*>(target);
    case FieldKind::Int32:
        return *static_cast<const std::int32_t*>(target);
    case FieldKind::UInt32:
        return *static_cast<const std::uint32_t*>(target);
    case FieldKind::Int64:
        return *static_cast<const std::int64_t*>(target);
    case FieldKind::Float:
        return *static_cast<const float*>(target);
    case FieldKind::Double:
        return *static_cast<const double*>(target);
    case FieldKind::String:
        return *static_cast<const std::string*>(target);
    case FieldKind::Vec2:
        return VectorJson<2>(*static_cast<const glm::vec2*>(target));
    case FieldKind::Vec3:
        return VectorJson<3>(*static_cast<const glm::vec3*>(target));
    case FieldKind::Vec4:
        return VectorJson<4>(*static_cast<const glm::vec4*>(target));
    case FieldKind::Quat: {
        const auto& q = *static_cast<const glm::quat*>(target);
        // Listed by name in the order Reader expects, independent of how the quaternion lies in
        // memory.
        return Json::array({q.x, q.y, q.z, q.w});
    }
    case FieldKind::Enum:
        return LoadInteger(target, type.size);
    case FieldKind::Reference:
        // References are not followed; the null only marks the field's place.
        return nullptr;
    case FieldKind::Record: {
        Json object = Json::object();
        for (auto& [name, inner] : FieldsOf(field))
            object[name] = ToJson(inner);
        return object;
    }
    case FieldKind::List: {
        Json array = Json::array();
        void* list = field.target;
        for (std::size_t i = 0; i < type.listSize(list); ++i)
            array.push_back(ToJson({type.listElement(list, i), type.element()}));
        return array;
    }
    case FieldKind::Map: {
        Json object = Json::object();
        // The order of mapKeys becomes the order of the object's keys, which Json preserves.
        for (const std::string& key : type.mapKeys(target))
            object[key] = ToJson({type.mapElement(field.target, key), type.element()});
        return object;
    }
    }
    return nullptr;
}

bool FromJson(FieldRef field, const Json& json, std::string* error, bool strict) {
    return FromJson(field, json, error, strict, nullptr);
}

bool FromJson(FieldRef field, const Json& json, std::string* error, bool strict, const ReferenceReader& onReference) {
    // An empty callback becomes a null pointer here, because Reader tests only the pointer before
    // calling through it.
    Reader reader(strict, onReference ? &onReference : nullptr);
    reader.Read(field, json, "");
    if (error) *error = reader.errors;
    return reader.errors.empty();
}

// A negative indent gives a single line. Strings must be valid UTF-8, or dump throws.
std::string ToJsonText(FieldRef field, int indent) {
    return ToJson(field).dump(indent);
}

// Text that does not parse leaves the target untouched, as reading starts only once the whole text
// is accepted.
bool FromJsonText(FieldRef field, std::string_view text, std::string* error) {
    auto json = ParseJson(text);
    if (!json) {
        if (error) *error = "not valid JSON";
        return false;
    }
    return FromJson(field, *json, error);
}

// Takes one name per round: "stats.hp" finds "stats", then looks for "hp" among its fields. An
// empty path gives the record itself. Only records can be stepped into, so a path through a list
// or map gives none.
std::optional<FieldRef> FindField(FieldRef record, std::string_view path) {
    FieldRef at = record;
    while (!path.empty()) {
        if (at.type->kind != FieldKind::Record) return std::nullopt;
        auto dot = path.find('.');
        std::string_view name = path.substr(0, dot);
        // The test is needed because npos + 1 wraps to 0, which would leave the path unshortened
        // and look up the last name again.
        path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
        auto fields = FieldsOf(at);
        auto found = std::ranges::find_if(fields, [name](const auto& entry) { return entry.first == name; });
        if (found == fields.end()) return std::nullopt;
        at = found->second;
    }
    return at;
}

} // namespace engine
