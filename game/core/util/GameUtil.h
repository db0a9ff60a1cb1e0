#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Bytes.h"
#include "engine/core/Dates.h"

namespace engine {
class Camera;
class Transform;
} // namespace engine

namespace pv {

class HVAEnterGameCustomData;

/// Game-wide constants.
struct GameConst {
    static constexpr int kDataVersion = 0;
    static constexpr std::string_view kPicClassAll = "All";
    static constexpr int kPicClassId_All = 0;
    /// Animated-picture scene bundles are stored scrambled; frame-animation bundles are plain.
    static constexpr bool kAPSceneAssetbundleEncoded = true;
    static constexpr bool kFAFrameAnimDataAssetbundleEncoded = false;
    static constexpr float kMainListPadding = 15.0f;
    static constexpr std::string_view kAssetbundleExtension = ".aba";
};

/// Screen and canvas sizes for layout, the notch and the tablet test, conversions between world, screen and UI
/// positions, day comparisons, second-based timestamps on the local-time epoch, and digests. "The UI" is the window
/// manager, never created here; without it sizes fall back to the screen's pixels. Main thread for what reads the
/// UI or the game's clock; the rest anywhere.
class GameUtil {
public:
    /// The UI's active canvas size, else the screen's pixels.
    static glm::vec2 GetUICanvasSize();
    static glm::vec2 GetUICanvasDesignResolution();
    /// The canvas over the phone's design size (1080 x 1920), or over the tablet's (1536 x 1920).
    static glm::vec2 GetCanvasRatio();
    static glm::vec2 GetPadCanvasRatio();
    /// Design width over canvas width; 1 for a canvas narrower than a unit.
    static float GetProportion_DesignSizeAndCanvasSize();
    static float GetOriginalAspect() { return 0; }
    static float GetCurAspect();
    /// The notch's inset at the top, in canvas units (pixels without the UI); 0 without a notch.
    static float GetNotchHeight();
    /// A canvas at least 0.65 as wide as it is tall, else what the device says.
    static bool IsPad();
    static bool IsIPhoneX() { return false; }
    static glm::vec2 GetIOSDevicePT() { return {0, 0}; }

    /// The UI's camera; null without the UI or its camera.
    static engine::Camera* GetUICamera();
    /// A point of the UI's world on the screen; its x and y unchanged without a UI camera.
    static glm::vec2 TransformUIWorldPos_To_ScreenPos(glm::vec3 uiWorldPos);
    /// The point of the root canvas's plane under a screen point; zero without the UI camera or root canvas.
    static glm::vec3 TransformScreenPos_To_UIWorldPos(glm::vec2 screenPos);
    /// A world point seen by `camera` (the main camera when null) as a point of the UI's world; zero without a camera.
    static glm::vec3 TransformWorldPos_To_UIWorldPos(glm::vec3 worldPos, const engine::Camera* camera);
    static glm::vec3 UIWorldPos_To_UICanvasLocalPos(glm::vec3 p);
    static glm::vec3 UICanvasLocalPos_To_UIWorldPos(glm::vec3 p);
    /// World units that `size` screen pixels cover at the point's depth (or at a view depth); 0 without a camera.
    static float ScreenSizeToWorldSize(float size, const engine::Camera* camera, glm::vec3 worldPos);
    static float ScreenSizeToWorldSize(float size, const engine::Camera* camera, float viewDepth);
    /// The layer on the object and every descendant; nothing for an empty or unknown name.
    static void SetLayerDeep(engine::Transform* transform, std::string_view layerName);
    static void SetLayerDeep(engine::Transform* transform, int layer);

    /// Equal year, month and day; time of day and kind ignored.
    static bool IsSameDay(const engine::DateTime& a, const engine::DateTime& b);
    /// 0 on one date; else 1 when time2 is later, -1 when earlier.
    static int CompareDay(const engine::DateTime& time1, const engine::DateTime& time2);
    /// Whole calendar days between the two dates, never negative.
    static int CalculateDayInterval(const engine::DateTime& a, const engine::DateTime& b);

    /// Whole seconds from 1970-01-01 00:00 local time, truncated toward zero.
    static std::int64_t GetTimestampFromDateTime(const engine::DateTime& time);
    /// The timestamp of the game clock's current time.
    static std::int64_t GetCurrentTimestamp();
    /// The local-time epoch plus the seconds; the epoch itself for a count beyond the calendar.
    static engine::DateTime GetDateTimeFromTimestamp(std::int64_t seconds);
    /// False with the epoch for an empty text, one that is not a 64-bit integer, or a count beyond the calendar.
    static bool TryGetDateTimeFromTimestamp(std::string_view text, engine::DateTime& time);

    /// None for no bytes; else Base64 of the digest, or 32 lower-case hexadecimal digits.
    static std::optional<std::string> ComputeMD5FromBytes(engine::ByteSpan bytes, bool toBase64);
    static bool VerifyMD5(std::string_view reference, engine::ByteSpan bytes, bool toBase64);

    /// "mm:ss" below an hour without `includeZeroHour`, else "hh:mm:ss"; negative counts as 0.
    static std::string TimeSecondsToString(std::int64_t totalSeconds, bool includeZeroHour);
    static bool IsNumber(std::string_view text);

    /// Opens a picture for painting: announces the start (the loading screen follows it) and starts loading, from
    /// the device only for a built-in picture. Does nothing while another start is being prepared.
    static void StartPaintGame(const std::string& picName, std::shared_ptr<HVAEnterGameCustomData> customData,
                               bool autoBegin);
};

} // namespace pv
