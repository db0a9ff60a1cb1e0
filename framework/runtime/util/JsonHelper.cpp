#include "framework/runtime/util/JsonHelper.h"

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace pv {

std::string JsonHelper::ToJson(const engine::Json& obj, JsonLib libType) {
    const int indent = libType == JsonLib::Secondary ? 4 : -1;
    return obj.dump(indent, ' ', false, engine::Json::error_handler_t::replace);
}

bool JsonHelper::ToJsonFile(const engine::Json& obj, const std::filesystem::path& fullFilePath, JsonLib libType) {
    if (fullFilePath.empty()) return false;
    const std::string text = ToJson(obj, libType);
    return !text.empty() && engine::WriteFileAtomic(fullFilePath, engine::AsBytes(text));
}

std::optional<engine::Json> JsonHelper::ToObject(std::string_view jsonString, JsonLib, std::string* error) {
    if (jsonString.empty()) return std::nullopt;
    try {
        return engine::Json::parse(jsonString);
    } catch (const std::exception& exception) {
        if (error) *error = exception.what();
        return std::nullopt;
    }
}

std::optional<engine::Json> JsonHelper::ToObjectWithPath(const std::filesystem::path& jsonFilePath, JsonLib libType) {
    if (jsonFilePath.empty()) return std::nullopt;
    const auto text = engine::ReadText(jsonFilePath);
    if (!text) return std::nullopt;
    return ToObject(*text, libType);
}

std::optional<engine::Json> JsonHelper::ToObjectWithUTF8Bytes(engine::ByteSpan utf8Bytes, JsonLib libType,
                                                              std::string* error) {
    if (utf8Bytes.empty()) return std::nullopt;
    std::string first;
    if (auto value = ToObject(engine::AsText(utf8Bytes), libType, &first)) return value;
    if (first.empty()) first = "no text";
    if (utf8Bytes.size() < 4) {
        if (error) *error = fmt::format("step1: {}", first);
        return std::nullopt;
    }
    std::string second;
    if (auto value = ToObject(engine::AsText(utf8Bytes.subspan(3)), libType, &second)) return value;
    if (error) *error = fmt::format("step1: {}\nstep2: {}", first, second);
    return std::nullopt;
}

} // namespace pv
