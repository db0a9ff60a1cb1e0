#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Bytes.h"
#include "engine/core/Dates.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Random.h"
#include "framework/runtime/util/StaticTools_parse.h"

namespace engine {
class Camera;
class Transform;
namespace ui {
class ScrollRect;
class RectTransform;
} // namespace ui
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
    /// What the test panel's buttons call: painting the whole picture, or the selected colour, without tapping.
    /// Both do nothing; the driver paints by itself.
    static void AutoPaintAll() {}
    static void AutoPaintGroupColor() {}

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

    /// The digest of a file's bytes as ComputeMD5FromBytes gives it; none for an empty path or an unreadable file.
    static std::optional<std::string> ComputeMD5FromFile(const std::filesystem::path& filePath, bool toBase64);
    /// The date and time the text reads as, else `defaultValue`.
    static engine::DateTime ParseToDateTime(std::string_view text, const engine::DateTime& defaultValue);
    /// Thousands of bytes (not 1024s), rounded to `digits` decimals.
    static float BytesCountToKB(long long bytesCount, int digits);
    static glm::vec4 Color255(float r, float g, float b, float a) { return glm::vec4(r, g, b, a) / 255.0f; }
    static bool IsEmail(std::string_view text);
    /// Spaces become no-break spaces (U+00A0).
    static std::string ReplaceBreakingSpaceToNonBreakingSpace(std::string_view text);
    static bool IsNetworkAvailable();
    /// Reachable through a local network; a desktop's connection counts as one.
    static bool IsWifi() { return IsNetworkAvailable(); }
    ENGINE_NESTED_ENUM(CustomIosDevivceType, std::int32_t, iphone11 = 0, iphone11pro = 1, iphone11proMax = 2,
                       iphoneSE2020 = 3, iphone12mini = 4, iphone12or12Pro = 5, iphone12proMax = 6, unkown = 7);
    /// The phone whose screen has this many pixels.
    static CustomIosDevivceType GetCustomIosDevivceType();
    /// Levels count from 10001 in stages of eight: stage and index from 1.
    static void GetLevelNumberInfo(int levelId, int& stage, int& index);
    /// Empties the video cache folder; false when there is none.
    static bool ClearVideoCacheFile();
    /// `randomCount` picks at uniform random places of the list (of a copy with `cloneListForRamdom`); without
    /// `includeSame` each pick leaves the list, so the picks are distinct. None for a list shorter than the count.
    template <class T>
    static std::optional<std::vector<T>> RandomFromList(std::vector<T>* list, int randomCount, bool cloneListForRamdom,
                                                        bool includeSame) {
        if (!list || randomCount < 0 || static_cast<int>(list->size()) < randomCount) return std::nullopt;
        std::vector<T> copy;
        std::vector<T>& from = cloneListForRamdom ? (copy = *list) : *list;
        std::vector<T> picks;
        for (int i = 0; i < randomCount && !from.empty(); ++i) {
            const int at = engine::SharedRandom().Range(0, static_cast<int>(from.size()));
            picks.push_back(from[static_cast<std::size_t>(at)]);
            if (!includeSame) from.erase(from.begin() + at);
        }
        return picks;
    }
    template <class T>
    static bool TryParseEnum(std::string_view value, T& result) {
        return StaticTools_parse::TryParseEnum(value, result);
    }
    /// Where the horizontal scroll position must go to show the target whole; false when the content is no wider
    /// than its viewport or the target is in view already (within a tenth of a unit).
    static bool CalcHorizontalNormalizedPositionToShowTarget(engine::ui::ScrollRect& scrollView,
                                                             const engine::ui::RectTransform& target, float& position);
    /// Lines up the active children in a row (or a column, downwards) centred on the parent with `spacing` between
    /// them, texts measured by their text when `useTextSize`; the total length, 0 for a transform without a rectangle.
    static float LayoutAllChildPos(engine::Transform* transform, bool horizontal, bool useTextSize, float spacing);
    static float LayoutAllChildWithHorizontal(engine::Transform* transform, bool useTextSize, float spacing) {
        return LayoutAllChildPos(transform, true, useTextSize, spacing);
    }
    static float LayoutAllChildWithVertical(engine::Transform* transform, bool useTextSize, float spacing) {
        return LayoutAllChildPos(transform, false, useTextSize, spacing);
    }

    /// Opens a picture for painting: announces the start (the loading screen follows it) and starts loading, from
    /// the device only for a built-in picture. Does nothing while another start is being prepared.
    static void StartPaintGame(const std::string& picName, std::shared_ptr<HVAEnterGameCustomData> customData,
                               bool autoBegin);
};

} // namespace pv
