#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EnumNames.h"
#include "engine/core/JsonFwd.h"

namespace pv::velmora {

ENGINE_ENUM(VLDataChannelType, std::int32_t, FACEBOOK = 1, THINKINGGAME = 2, BI = 4, RUM = 8, ADJUST = 16,
            GOOGLE_ANALYTICS = 32, SELF_ATTRIBUTION_BI = 64, BYTEDANCE = 128, KUAISHOU = 256, TENCENT = 512,
            ALL_NOINCLUDE_ADJUST = -1);
ENGINE_ENUM(VLUserTraceType, std::int32_t, USER_SET = 0, USER_SETONCE = 1, USER_ADD = 2);
ENGINE_ENUM(VLAccountType, std::int32_t, EXPRESS = 0, CACHED = 11);
ENGINE_ENUM(VLNotificationAuthorizationStatus, std::int32_t, Unkown = 0, NotDetermined = 1, Denied = 2, Authorized = 3);
ENGINE_ENUM(GraphicAPIVersion, std::int32_t, OpenGLES3_0 = 0, OpenGLES3_1 = 1, OpenGLES3_2 = 2, OpenGLES3_Unknown = 3,
            Vulkan1_0 = 4, Vulkan1_1 = 5, Vulkan1_2 = 6, Vulkan1_3 = 7, Vulkan1_4 = 8, Vulkan1_5 = 9,
            Vulkan_Unknown = 10, OpenGLES2_0 = 11, Metal = 12, DirectX9 = 13, DirectX11_0 = 14, DirectX11_1 = 15,
            OpenGL = 16, Other = 17);

/// The graphics API of a device type and its version text.
GraphicAPIVersion GetGraphicAPIVersion(std::string_view deviceType, std::string_view version);

/// A login session, read from the session JSON of a login.
class VLSession {
public:
    /// None (and a log line) for text that is not a session.
    static std::optional<VLSession> Parse(std::string_view json);
    const std::string& GetZkid() const { return zkid; }

    std::string zkid, session_key, accountType;
    long long expireOn = 0;
    std::string email, mobile, sns_platform, sns_id, sns_name, sns_access_token;
};

/// An error answer of the SDK.
class VLError {
public:
    /// An error that does not parse keeps its text in `extra` and the code 0.
    static VLError Parse(std::string_view json);
    long long GetErrorCode() const { return errorCode; }

    long long errorCode = 0;
    std::string extra;
};

/// One social account of a bind answer.
struct VLSocialInfo {
    std::string platform, id, name;
};

} // namespace pv::velmora
