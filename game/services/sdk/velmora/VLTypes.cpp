/*
 * Turns the SDK's text into typed values: a device description into a graphics API enumerator, and
 * JSON answers into a session or an error. Both JSON parsers read their fields through one lenient
 * text helper, so a field of an unexpected type does not by itself fail a parse. They differ on
 * bad input: a session without its id is refused, while an error comes back whatever the text was.
 */
#include "game/services/sdk/velmora/VLTypes.h"

#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace pv::velmora {
namespace {

bool Has(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// A missing or null field gives an empty string, and a value that is not a string gives its JSON
// text, so an id sent as 42 reads as "42".
std::string Text(const engine::Json& json, const char* key) {
    const auto at = json.find(key);
    if (at == json.end() || at->is_null()) return {};
    return at->is_string() ? at->get<std::string>() : at->dump();
}

} // namespace

GraphicAPIVersion GetGraphicAPIVersion(std::string_view deviceType, std::string_view version) {
    if (deviceType == "OpenGLES3") {
        if (Has(version, "3.2")) return GraphicAPIVersion::OpenGLES3_2;
        if (Has(version, "3.1")) return GraphicAPIVersion::OpenGLES3_1;
        if (Has(version, "3.0")) return GraphicAPIVersion::OpenGLES3_0;
        return GraphicAPIVersion::OpenGLES3_Unknown;
    }
    if (deviceType == "OpenGLES2") return GraphicAPIVersion::OpenGLES2_0;
    if (deviceType == "Metal") return GraphicAPIVersion::Metal;
    if (deviceType == "Vulkan") {
        constexpr GraphicAPIVersion kVulkan[] = {GraphicAPIVersion::Vulkan1_0, GraphicAPIVersion::Vulkan1_1,
                                                 GraphicAPIVersion::Vulkan1_2, GraphicAPIVersion::Vulkan1_3,
                                                 GraphicAPIVersion::Vulkan1_4, GraphicAPIVersion::Vulkan1_5};
        // The minor number is also the index into kVulkan, so the bound and the array must change
        // together. The dot after it asks for a patch number: "1.3.204" gives Vulkan1_3, a bare
        // "1.3" gives Vulkan_Unknown.
        for (int minor = 0; minor <= 5; ++minor)
            if (Has(version, fmt::format("1.{}.", minor))) return kVulkan[minor];
        return GraphicAPIVersion::Vulkan_Unknown;
    }
    if (deviceType == "Direct3D11") {
        // The word "level" matters: "Direct3D 11.0 [level 11.1]" gives DirectX11_1.
        if (Has(version, "level 11.0")) return GraphicAPIVersion::DirectX11_0;
        if (Has(version, "level 11.1")) return GraphicAPIVersion::DirectX11_1;
        return GraphicAPIVersion::Other;
    }
    if (deviceType == "OpenGLCore") return GraphicAPIVersion::OpenGL;
    return GraphicAPIVersion::Other;
}

std::optional<VLSession> VLSession::Parse(std::string_view text) {
    const auto json = engine::ParseJson(text);
    if (!json || !json->is_object()) {
        engine::Log::Info(" Could not create session: the session is not a JSON object");
        return std::nullopt;
    }
    VLSession session;
    session.zkid = Text(*json, "zkid");
    session.session_key = Text(*json, "session_key");
    // A null account_type counts as present, so it leaves the field empty without a log line.
    if (json->contains("account_type"))
        session.accountType = Text(*json, "account_type");
    else
        engine::Log::Info(" Lack of the `account_type` field in session.");
    // Only a JSON integer is taken. A number in quotes is logged as lacking and leaves expireOn at
    // 0.
    if (const auto at = json->find("expire_on"); at != json->end() && at->is_number_integer())
        session.expireOn = at->get<long long>();
    else
        engine::Log::Info(" Lack of the `expire_on` field in session.");
    session.email = Text(*json, "email");
    session.mobile = Text(*json, "mobile");
    session.sns_platform = Text(*json, "sns_platform");
    session.sns_id = Text(*json, "sns_id");
    session.sns_name = Text(*json, "sns_name");
    session.sns_access_token = Text(*json, "sns_access_token");
    // The id is the one field a session cannot do without; missing, null and "" all end here.
    if (session.zkid.empty()) {
        engine::Log::Info(" Could not create session: no zkid");
        return std::nullopt;
    }
    return session;
}

VLError VLError::Parse(std::string_view text) {
    VLError error;
    const auto json = engine::ParseJson(text);
    if (!json || !json->is_object()) {
        error.extra = std::string(text);
        return error;
    }
    // An object without an integer errorCode keeps code 0, and then only its "extra" field
    // survives, not the whole text.
    if (const auto at = json->find("errorCode"); at != json->end() && at->is_number_integer())
        error.errorCode = at->get<long long>();
    error.extra = Text(*json, "extra");
    return error;
}

} // namespace pv::velmora
