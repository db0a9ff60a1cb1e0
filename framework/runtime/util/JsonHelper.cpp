/*
 * Moves JSON values to and from text, files and raw bytes. The file functions wrap the text ones,
 * and byte input goes through a two-attempt reader that the header's record templates share.
 */
#include "framework/runtime/util/JsonHelper.h"

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace pv {

std::string JsonHelper::ToJson(const engine::Json& obj, JsonLib libType) {
    // An indent of -1 makes the library write everything on one line.
    const int indent = libType == JsonLib::Secondary ? 4 : -1;
    return obj.dump(indent, ' ', false, engine::Json::error_handler_t::replace);
}

bool JsonHelper::WriteText(const std::string& text, const std::filesystem::path& path) {
    // Empty text is refused before the write, so it cannot replace an existing file with an empty
    // one.
    return !path.empty() && !text.empty() && engine::WriteFileAtomic(path, engine::AsBytes(text));
}

std::optional<std::string> JsonHelper::ReadText(const std::filesystem::path& path) {
    return path.empty() ? std::nullopt : engine::ReadText(path);
}

void JsonHelper::TwoSteps(engine::ByteSpan bytes, std::string* error,
                          const std::function<bool(std::string_view text, std::string* reason)>& parse) {
    // Returns without calling parse or touching the error, so the caller's result stays empty.
    if (bytes.empty()) return;
    std::string first;
    if (parse(engine::AsText(bytes), &first)) return;
    if (first.empty()) first = "no text";
    // With three bytes or fewer, nothing would remain after skipping three, so only the first
    // reason is reported.
    if (bytes.size() < 4) {
        if (error) *error = fmt::format("step1: {}", first);
        return;
    }
    std::string second;
    if (parse(engine::AsText(bytes.subspan(3)), &second)) return;
    // Reached only when both attempts fail; a successful second attempt leaves the caller's error
    // unchanged.
    if (error) *error = fmt::format("step1: {}\nstep2: {}", first, second);
}

bool JsonHelper::ToJsonFile(const engine::Json& obj, const std::filesystem::path& fullFilePath, JsonLib libType) {
    return WriteText(ToJson(obj, libType), fullFilePath);
}

std::optional<engine::Json> JsonHelper::ToObject(std::string_view jsonString, JsonLib, std::string* error) {
    if (jsonString.empty()) return std::nullopt;
    auto parsed = engine::ParseJson(jsonString);
    if (!parsed && error) *error = "not JSON, or nested too deep";
    return parsed;
}

std::optional<engine::Json> JsonHelper::ToObjectWithPath(const std::filesystem::path& jsonFilePath, JsonLib libType) {
    const auto text = ReadText(jsonFilePath);
    return text ? ToObject(*text, libType) : std::nullopt;
}

std::optional<engine::Json> JsonHelper::ToObjectWithUTF8Bytes(engine::ByteSpan utf8Bytes, JsonLib libType,
                                                              std::string* error) {
    std::optional<engine::Json> value;
    TwoSteps(utf8Bytes, error, [&](std::string_view text, std::string* reason) {
        // Each attempt overwrites the value, so a failed first one leaves nothing behind for the
        // second.
        value = ToObject(text, libType, reason);
        return value.has_value();
    });
    return value;
}

} // namespace pv
