#pragma once

// Records to and from JSON through their field lists (Fields.h). Numbers, text and booleans are themselves; glm
// vectors and quaternions are arrays (objects with x, y, z, w are read too); enumerations are written as their
// number and read from a number or a name; records and maps are objects, lists are arrays. References are not
// written (null) and are left as they are when read: templates resolve them. Reading never throws: a missing key
// keeps the field's value, a wrong type, a number out of range or (when strict) an unknown key is an error that
// names the field, and the other fields are still read.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Fields.h"
#include "engine/core/JsonFwd.h"

namespace engine {

/// Any field or record as JSON: ToJson(RecordRef(record)).
Json ToJson(FieldRef field);
/// Reads into a field or record. False (and `error`, when given, says where) when anything did not fit.
bool FromJson(FieldRef field, const Json& json, std::string* error = nullptr, bool strict = false);

template <Describable T>
bool RecordFromJson(T& record, const Json& json, std::string* error = nullptr, bool strict = false) {
    return FromJson(RecordRef(record), json, error, strict);
}

/// Hands each reference field met while reading, with its JSON and its path, to `onReference`, which resolves it
/// (templates: a path to an object).
using ReferenceReader = std::function<void(FieldRef field, const Json& json, std::string_view path)>;
bool FromJson(FieldRef field, const Json& json, std::string* error, bool strict, const ReferenceReader& onReference);

/// The same as text, for callers that do not include the JSON library. `indent` < 0: one line.
std::string ToJsonText(FieldRef field, int indent = -1);
bool FromJsonText(FieldRef field, std::string_view text, std::string* error = nullptr);

/// The field at a dotted path of field names inside a record ("progress.rooms"); none when there is no such field.
std::optional<FieldRef> FindField(FieldRef record, std::string_view path);

} // namespace engine
