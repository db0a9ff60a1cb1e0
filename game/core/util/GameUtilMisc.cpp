/*
 * Answers small questions about files, text, the device, level ids and UI layout, each from its
 * arguments and what the engine reports at that moment. Failure comes back as a plain value (none,
 * the caller's default, false or 0). Two functions have lasting effects: one deletes cached files,
 * the other moves child rectangles. The scroll calculation only works out a position, which the
 * caller has to apply.
 */
#include <cmath>
#include <filesystem>

#include "engine/core/Files.h"
#include "engine/core/Regex.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/core/storage/GamePathDefine.h"
#include "game/core/util/GameUtil.h"

namespace pv {

// An empty file also gives none, since ComputeMD5FromBytes returns none for no bytes.
std::optional<std::string> GameUtil::ComputeMD5FromFile(const std::filesystem::path& filePath, bool toBase64) {
    if (filePath.empty()) return std::nullopt;
    const auto bytes = engine::ReadFile(filePath);
    return bytes ? ComputeMD5FromBytes(*bytes, toBase64) : std::nullopt;
}

engine::DateTime GameUtil::ParseToDateTime(std::string_view text, const engine::DateTime& defaultValue) {
    if (text.empty()) return defaultValue;
    return engine::ParseDateTime(text).value_or(defaultValue);
}

// Works in double and narrows to float last. 1234567 bytes with one digit: 1234.567 * 10 rounds to
// 12346, giving 1234.6. Negative digits count as 0.
float GameUtil::BytesCountToKB(long long bytesCount, int digits) {
    const double scale = std::pow(10.0, std::max(0, digits));
    return static_cast<float>(std::round(static_cast<double>(bytesCount) / 1000.0 * scale) / scale);
}

bool GameUtil::IsEmail(std::string_view text) {
    // Compiled once, on the first call. The ^ and $ make Search test the whole text, with white
    // space allowed around the address; a pattern that failed to compile makes every text false.
    static const auto pattern = engine::Regex::Compile(R"(^\s*([A-Za-z0-9_-]+(\.\w+)*@(\w+\.)+\w{2,5})\s*$)");
    return pattern && pattern->Search(text);
}

std::string GameUtil::ReplaceBreakingSpaceToNonBreakingSpace(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Going byte by byte is sound for UTF-8, where a space byte never occurs inside a longer
    // character.
    for (char c : text)
        if (c == ' ')
            out += "\u00A0";
        else
            out += c;
    return out;
}

bool GameUtil::IsNetworkAvailable() {
    return !engine::HttpClient::IsOffline();
}

GameUtil::CustomIosDevivceType GameUtil::GetCustomIosDevivceType() {
    struct Model {
        glm::ivec2 size;
        CustomIosDevivceType type;
    };
    // Both sides must match exactly, width first, so a screen reported in landscape is `unkown`.
    static constexpr Model kModels[] = {
        {{828, 1792}, CustomIosDevivceType::iphone11},        {{1125, 2436}, CustomIosDevivceType::iphone11pro},
        {{1242, 2688}, CustomIosDevivceType::iphone11proMax}, {{750, 1334}, CustomIosDevivceType::iphoneSE2020},
        {{1080, 2340}, CustomIosDevivceType::iphone12mini},   {{1170, 2532}, CustomIosDevivceType::iphone12or12Pro},
        {{1284, 2778}, CustomIosDevivceType::iphone12proMax}};
    const glm::ivec2 screen = engine::Camera::ScreenSize();
    for (const Model& model : kModels)
        if (model.size == screen) return model.type;
    return CustomIosDevivceType::unkown;
}

void GameUtil::GetLevelNumberInfo(int levelId, int& stage, int& index) {
    // 10001 gives stage 1, index 1; 10008 gives 1, 8; 10009 gives 2, 1. Ids must be 10001 or more
    // for both results to start from 1.
    const int i = levelId - 10001;
    stage = i / 8 + 1;
    index = i % 8 + 1;
}

bool GameUtil::ClearVideoCacheFile() {
    const std::string folder = GamePathDefine::VideoCacheFolderPath();
    std::error_code failure;
    if (folder.empty() || !std::filesystem::is_directory(folder, failure)) return false;
    // Removes what is in the folder, subfolders included, and keeps the folder. True means that
    // the folder was there, even if an entry could not be removed.
    for (const auto& entry : std::filesystem::directory_iterator(folder, failure))
        std::filesystem::remove_all(entry.path(), failure);
    return true;
}

bool GameUtil::CalcHorizontalNormalizedPositionToShowTarget(engine::ui::ScrollRect& scrollView,
                                                            const engine::ui::RectTransform& target, float& position) {
    const engine::ui::RectTransform* content = scrollView.content.Get();
    if (!content) return false;
    const engine::ui::RectTransform& viewport = scrollView.viewRect();
    const float contentWidth = content->rect().width, viewWidth = viewport.rect().width;
    // Also keeps the divisor below above zero. `position` is left untouched whenever the result is
    // false.
    if (contentWidth <= viewWidth) return false;
    // The target's edges and the viewport's, both in the content's space.
    const auto corners = target.GetWorldCorners();
    // Subtracting rect().x, the content's left edge in its own space, turns the value into a
    // distance from that edge whatever the pivot.
    const float left = content->InverseTransformPoint(corners[0]).x - content->rect().x;
    const float right = content->InverseTransformPoint(corners[2]).x - content->rect().x;
    const float scrolled = scrollView.horizontalNormalizedPosition() * (contentWidth - viewWidth);
    constexpr float kTolerance = 0.1f;
    const bool cutLeft = left < scrolled - kTolerance;
    if (!cutLeft && right <= scrolled + viewWidth + kTolerance) return false;
    // Scrolls no further than needed: a target cut on the left lines up with the left edge,
    // otherwise with the right one. Content 1000, view 400, position 0.5 shows 300 to 700; a
    // target from 800 to 900 starts the view at 500, so position is 500 / 600 = 0.83.
    const float start = cutLeft ? left : right - viewWidth;
    position = std::clamp(start / (contentWidth - viewWidth), 0.0f, 1.0f);
    return true;
}

float GameUtil::LayoutAllChildPos(engine::Transform* transform, bool horizontal, bool useTextSize, float spacing) {
    // A null transform fails this cast too and gives 0.
    if (!dynamic_cast<engine::ui::RectTransform*>(transform)) return 0;
    std::vector<engine::ui::RectTransform*> children;
    for (engine::Transform* child : transform->children())
        if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(child); rect && rect->gameObject().activeSelf())
            children.push_back(rect);
    const auto lengthOf = [&](engine::ui::RectTransform* rect) {
        if (useTextSize)
            if (const auto* label = rect->gameObject().GetComponent<engine::ui::Label>())
                return horizontal ? label->preferredWidth() : label->preferredHeight();
        return horizontal ? rect->rect().width : rect->rect().height;
    };
    float total = 0;
    for (std::size_t i = 0; i < children.size(); ++i)
        total += lengthOf(children[i]) + (i > 0 ? spacing : 0);
    // A running edge from one end, each child placed by its pivot.
    float edge = horizontal ? -total / 2 : total / 2;
    // Widths 100 and 50 with spacing 10 total 160: the edge starts at -80, and centre pivots land
    // at -30 and 55. A column starts at the top and measures from there, hence 1 - pivot.y. The
    // other coordinate keeps its value.
    for (engine::ui::RectTransform* child : children) {
        const float length = lengthOf(child);
        glm::vec2 at = child->anchoredPosition();
        if (horizontal) {
            at.x = edge + length * child->pivot().x;
            edge += length + spacing;
        } else {
            at.y = edge - length * (1 - child->pivot().y);
            edge -= length + spacing;
        }
        child->SetAnchoredPosition(at);
    }
    return total;
}

} // namespace pv
